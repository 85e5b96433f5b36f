#pragma once

#include "files/secretstore.h"

// The desktop's secret store (Secret Service, KWallet) through QtKeychain.
// Each call waits for its answer in a local event loop. Secrets never fall
// back to a plain file: without a store every call is Unavailable.
class KeychainSecretStore : public SecretStore {
public:
    // The program's entries live under the service "VentraPlus"; tests use
    // a service of their own.
    KeychainSecretStore();
    explicit KeychainSecretStore(const QString &service);

    SecretResult Read(const QString &key) override;
    SecretResult Write(const QString &key, const QString &secret) override;
    SecretResult Remove(const QString &key) override;

private:
    QString m_service;
};
