#pragma once

#include <QMessageBox>
#include <QString>

// What the users tab needs of the window around it: boxes, the folder
// chooser, the settings file, the host's identity for the audit trail and
// the end of the program. The window gives itself; tests give a fake.
class UsersTabHost {
public:
    virtual ~UsersTabHost() = default;

    // A box with one Ok button and the window's title.
    virtual void ShowBox(QMessageBox::Icon icon, const QString &text) = 0;
    // The folder chooser with the caption; empty when the user cancelled.
    virtual QString ChooseFolder(const QString &caption) = 0;
    // Writes the settings file (the inactivity time-out is one of its
    // values); false when it could not be written.
    virtual bool WriteSettings() = 0;
    virtual QString SettingsPath() const = 0;
    // The MAC address of the host's network interface, read now.
    virtual QString HostMac() = 0;
    // Ends the program: the accounts in memory no longer match the users
    // file.
    virtual void EndProgram() = 0;
};
