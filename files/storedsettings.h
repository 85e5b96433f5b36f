#pragma once

#include "files/appsettings.h"

// Everything "kVox.ini" and "kVoxAdmin.ini" hold. The file store fills it;
// the controller hands each part to its owner (the language table, user
// administration). The member initialisers are the start values used when
// no file gives a key.
struct StoredSettings {
    AppSettings settings;
    AdminSettings admin;
    int language = 0;          // 0-6; a value outside that range reads as 0
    int firstStart = 1;        // 1 until the settings dialog was closed with OK
    int logoutMinutes = 3;     // inactivity time of user administration
    bool autoScanMode = true;  // read and written back, steers nothing
    // An SMTP_PASSWORD line was read. Such a password (from a file of an
    // older version) belongs in the secret store; the writer never writes it.
    bool smtpPasswordInFile = false;
    // The last SMTP_PASSWORD line came after the last SMTP_USER_NAME line, so
    // it overrides the report account's password.
    bool smtpPasswordAfterUserName = false;
};
