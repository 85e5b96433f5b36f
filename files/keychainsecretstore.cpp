#include "files/keychainsecretstore.h"

#include <qt5keychain/keychain.h>

#include <QEventLoop>

namespace {

const QString kProgramService = QStringLiteral("VentraPlus");

// Runs a job to its end and maps its error.
SecretResult Run(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();

    SecretResult result;
    switch (job.error()) {
    case QKeychain::NoError:
        result.status = SecretResult::Status::Ok;
        break;
    case QKeychain::EntryNotFound:
        result.status = SecretResult::Status::NotFound;
        break;
    default:
        result.status = SecretResult::Status::Unavailable;
        result.detail = job.errorString();
        break;
    }
    return result;
}

} // namespace

KeychainSecretStore::KeychainSecretStore() : KeychainSecretStore(kProgramService) {}

KeychainSecretStore::KeychainSecretStore(const QString &service) : m_service(service) {}

SecretResult KeychainSecretStore::Read(const QString &key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    SecretResult result = Run(job);
    if (result.status == SecretResult::Status::Ok)
        result.secret = job.textData();
    return result;
}

SecretResult KeychainSecretStore::Write(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    return Run(job);
}

SecretResult KeychainSecretStore::Remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    SecretResult result = Run(job);
    if (result.status == SecretResult::Status::NotFound)
        result.status = SecretResult::Status::Ok;
    return result;
}
