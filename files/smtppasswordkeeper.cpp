#include "files/smtppasswordkeeper.h"

#include "files/cfilestore.h"
#include "files/secretstore.h"
#include "files/storedsettings.h"

#include <QCoreApplication>

namespace {

const QString kPasswordKey = QStringLiteral("SMTP_PASSWORD");

SmtpPasswordOutcome SessionOnly(const SecretResult &result)
{
    SmtpPasswordOutcome outcome;
    outcome.sessionOnly = true;
    outcome.message = SmtpPasswordKeeper::UnavailableMessage(result.detail);
    return outcome;
}

} // namespace

SmtpPasswordKeeper::SmtpPasswordKeeper(SecretStore &store) : m_store(store) {}

QString SmtpPasswordKeeper::UnavailableMessage(const QString &detail)
{
    QString text = QCoreApplication::translate(
        "SmtpPasswordKeeper",
        "Warning!\n\nNo secret store is available on this desktop. The SMTP password is kept "
        "for this session only and has to be entered again after a restart.");
    if (!detail.isEmpty())
        text += QStringLiteral("\n(") + detail + QLatin1Char(')');
    return text;
}

SmtpPasswordOutcome SmtpPasswordKeeper::Restore(StoredSettings &values)
{
    if (CFileStore::IsReportAccount(values) && !values.smtpPasswordAfterUserName) {
        SmtpPasswordOutcome outcome;
        outcome.rewriteSettings = values.smtpPasswordInFile;
        return outcome;
    }
    if (values.smtpPasswordInFile) {
        // A file of an older version: move the password into the store. When
        // that fails the file is left as it is, so nothing is lost yet.
        const SecretResult stored = m_store.Write(kPasswordKey, values.settings.smtpPassword);
        if (stored.status != SecretResult::Status::Ok)
            return SessionOnly(stored);
        SmtpPasswordOutcome outcome;
        outcome.rewriteSettings = true;
        return outcome;
    }
    // No mail account, no password to fetch: the store is not asked. Asking
    // starts the desktop's secret service (and a session bus where there is
    // none), which held a new user's first start for a second or more.
    if (values.settings.smtpUserName.isEmpty() && values.settings.smtpServerAddress.isEmpty())
        return {};
    const SecretResult read = m_store.Read(kPasswordKey);
    if (read.status == SecretResult::Status::Unavailable)
        return SessionOnly(read);
    values.settings.smtpPassword = read.secret;
    return {};
}

SmtpPasswordOutcome SmtpPasswordKeeper::Keep(const StoredSettings &values)
{
    if (CFileStore::IsReportAccount(values))
        return {};
    const QString &password = values.settings.smtpPassword;
    const SecretResult result =
        password.isEmpty() ? m_store.Remove(kPasswordKey) : m_store.Write(kPasswordKey, password);
    if (result.status != SecretResult::Status::Ok)
        return SessionOnly(result);
    return {};
}
