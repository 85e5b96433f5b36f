#pragma once

#include "link/linkhost.h"

#include <QString>
#include <QStringList>

#include <optional>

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

    // Every notice waiting, in the order the window would show them.
    QStringList TakeNotices()
    {
        QStringList texts;
        while (const std::optional<QString> text = TakeNotice())
            texts << *text;
        return texts;
    }

    bool loggedIn = true;
    bool canDownload = true;
    bool canConfigure = true;
    int employeeNumber = 0;
    QString userName;
    QString userShortName;
};
