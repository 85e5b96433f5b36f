#pragma once

#include <QString>

// Outcome of one secret store operation.
struct SecretResult {
    enum class Status { Ok, NotFound, Unavailable };
    Status status = Status::Unavailable;
    QString secret; // what Read found
    QString detail; // the store's own error text, for the log or a message
};

// A place for secrets outside the settings files: the desktop's secret store
// in the program, a stand-in in tests.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual SecretResult Read(const QString &key) = 0;
    virtual SecretResult Write(const QString &key, const QString &secret) = 0;
    // Removing a key that is not there is Ok.
    virtual SecretResult Remove(const QString &key) = 0;
};
