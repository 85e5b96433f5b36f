#pragma once

#include <QString>

class SecretStore;
struct StoredSettings;

// What became of the SMTP password.
struct SmtpPasswordOutcome {
    // The secret store could not be used: the password lives in memory only
    // and is gone when the program ends. `message` says so for the user.
    bool sessionOnly = false;
    // "kVox.ini" still holds the password in clear and should be written
    // again (the writer leaves the password out).
    bool rewriteSettings = false;
    QString message;
};

// Keeps the SMTP password in the desktop's secret store instead of
// "kVox.ini". The report account of "kVoxAdmin.ini" needs no entry.
class SmtpPasswordKeeper {
public:
    explicit SmtpPasswordKeeper(SecretStore &store);

    // After both settings files are read: moves a password found in the
    // general file into the store, otherwise fetches it from the store.
    SmtpPasswordOutcome Restore(StoredSettings &values);
    // After the settings were changed: stores the current password (an
    // empty one removes the entry).
    SmtpPasswordOutcome Keep(const StoredSettings &values);

    static QString UnavailableMessage(const QString &detail);

private:
    SecretStore &m_store;
};
