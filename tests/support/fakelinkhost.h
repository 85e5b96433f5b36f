#pragma once

#include "link/linkhost.h"

// A link host for tests that need no user administration: the user answers
// are plain fields a test may change.
class FakeLinkHost : public LinkHost {
public:
    bool LoggedIn() const override { return loggedIn; }
    bool CanDownload() const override { return canDownload; }
    bool CanConfigure() const override { return canConfigure; }
    int CurrentEmployeeNumber() const override { return employeeNumber; }
    QString CurrentUserName() const override { return userName; }
    QString CurrentUserShortName() const override { return userShortName; }

    bool loggedIn = true;
    bool canDownload = true;
    bool canConfigure = true;
    int employeeNumber = 0;
    QString userName;
    QString userShortName;
};
