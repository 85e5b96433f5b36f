#include "files/cfilestore.h"
#include "files/secretstore.h"
#include "files/smtppasswordkeeper.h"
#include "files/storedsettings.h"

#include <QtTest>

#include <map>

namespace {

// Stands in for the desktop's secret store.
class FakeSecretStore : public SecretStore {
public:
    bool available = true;
    std::map<QString, QString> entries;
    int calls = 0;

    SecretResult Read(const QString &key) override
    {
        SecretResult r = Answer();
        if (r.status == SecretResult::Status::Ok) {
            const auto it = entries.find(key);
            if (it == entries.end())
                r.status = SecretResult::Status::NotFound;
            else
                r.secret = it->second;
        }
        return r;
    }
    SecretResult Write(const QString &key, const QString &secret) override
    {
        SecretResult r = Answer();
        if (r.status == SecretResult::Status::Ok)
            entries[key] = secret;
        return r;
    }
    SecretResult Remove(const QString &key) override
    {
        SecretResult r = Answer();
        if (r.status == SecretResult::Status::Ok)
            entries.erase(key);
        return r;
    }

private:
    SecretResult Answer()
    {
        ++calls;
        SecretResult r;
        r.status = available ? SecretResult::Status::Ok : SecretResult::Status::Unavailable;
        if (!available)
            r.detail = "no service";
        return r;
    }
};

const QStringList kAdminFile{"[SETTINGS]", "REPORT_ACCOUNT_USER=rep@x", "REPORT_ACCOUNT_PASSWORD=shipped"};

} // namespace

class TestSmtpPassword : public QObject {
    Q_OBJECT

private slots:
    void restore_data();
    void restore();
    void migratedPasswordIsNotWrittenBack();
    void keep_data();
    void keep();
};

void TestSmtpPassword::restore_data()
{
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("inStore");  // entry before; "-" for none
    QTest::addColumn<QString>("password"); // password in effect afterwards
    QTest::addColumn<QString>("stored");   // entry afterwards; "-" for none
    QTest::addColumn<bool>("sessionOnly");
    QTest::addColumn<bool>("rewrite");

    const QString none = "-";
    QTest::newRow("old file: moved into the store")
        << QStringList{"[SETTINGS]", "SMTP_USER_NAME=me", "SMTP_PASSWORD=old=pw"} << true << none << "old=pw"
        << "old=pw" << false << true;
    QTest::newRow("old file, no store: session only, file kept")
        << QStringList{"[SETTINGS]", "SMTP_USER_NAME=me", "SMTP_PASSWORD=old"} << false << none << "old" << none
        << true << false;
    QTest::newRow("new file: read from the store")
        << QStringList{"[SETTINGS]", "SMTP_USER_NAME=me"} << true << "kept" << "kept" << "kept" << false << false;
    QTest::newRow("new file, nothing stored")
        << QStringList{"[SETTINGS]", "SMTP_USER_NAME=me"} << true << none << "" << none << false << false;
    QTest::newRow("new file, no store") << QStringList{"[SETTINGS]", "SMTP_USER_NAME=me"} << false << none << ""
                                        << none << true << false;
    QTest::newRow("no mail account: store not asked")
        << QStringList{"[SETTINGS]"} << false << none << "" << none << false << false;
    QTest::newRow("server without user name: read from the store")
        << QStringList{"[SETTINGS]", "SMTP_SERVER_ADDRESS=mail.example"} << true << "kept" << "kept" << "kept"
        << false << false;
    QTest::newRow("report account: shipped password, store untouched")
        << QStringList{"[SETTINGS]", "SMTP_USER_NAME=rep@x"} << false << none << "shipped" << none << false
        << false;
    QTest::newRow("report account with a clear line before it: line dropped")
        << QStringList{"[SETTINGS]", "SMTP_PASSWORD=x", "SMTP_USER_NAME=rep@x"} << true << none << "shipped"
        << none << false << true;
}

void TestSmtpPassword::restore()
{
    QFETCH(QStringList, general);
    QFETCH(bool, available);
    QFETCH(QString, inStore);
    QFETCH(QString, password);
    QFETCH(QString, stored);
    QFETCH(bool, sessionOnly);
    QFETCH(bool, rewrite);

    FakeSecretStore store;
    if (inStore != "-")
        store.entries["SMTP_PASSWORD"] = inStore;
    store.available = available;
    StoredSettings values;
    CFileStore::ApplySettingsLines(general, values);
    CFileStore::ApplySettingsLines(kAdminFile, values);
    SmtpPasswordKeeper keeper(store);
    const SmtpPasswordOutcome outcome = keeper.Restore(values);

    QCOMPARE(values.settings.smtpPassword, password);
    QCOMPARE(outcome.sessionOnly, sessionOnly);
    QCOMPARE(outcome.rewriteSettings, rewrite);
    QCOMPARE(outcome.message.isEmpty(), !sessionOnly);
    const auto it = store.entries.find("SMTP_PASSWORD");
    QCOMPARE(it == store.entries.end() ? QString("-") : it->second, stored);
    const bool noAccount = values.settings.smtpUserName.isEmpty() && values.settings.smtpServerAddress.isEmpty();
    if (CFileStore::IsReportAccount(values) || noAccount)
        QCOMPARE(store.calls, 0);
}

void TestSmtpPassword::migratedPasswordIsNotWrittenBack()
{
    FakeSecretStore store;
    StoredSettings values;
    CFileStore::ApplySettingsLines({"[SETTINGS]", "SMTP_USER_NAME=me", "SMTP_PASSWORD=pw"}, values);
    SmtpPasswordKeeper keeper(store);
    QVERIFY(keeper.Restore(values).rewriteSettings);
    const QString text = CFileStore::SettingsText(values);
    QVERIFY(text.contains("SMTP_USER_NAME=me\r\n"));
    QVERIFY(!text.contains("SMTP_PASSWORD"));
    QVERIFY(!text.contains("pw"));

    // The next start reads the rewritten file and finds the password stored.
    StoredSettings next;
    CFileStore::ApplySettingsLines(CFileStore::DecodeTextLines(CFileStore::EncodeText(text)), next);
    QVERIFY(!next.smtpPasswordInFile);
    QVERIFY(!keeper.Restore(next).sessionOnly);
    QCOMPARE(next.settings.smtpPassword, QString("pw"));
}

void TestSmtpPassword::keep_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("sessionOnly");
    QTest::newRow("stored") << "me" << "new" << true << "new" << false;
    QTest::newRow("empty removes") << "me" << "" << true << "-" << false;
    QTest::newRow("no store") << "me" << "new" << false << "old" << true;
    QTest::newRow("report account not stored") << "rep@x" << "shipped" << true << "old" << false;
}

void TestSmtpPassword::keep()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, available);
    QFETCH(QString, stored);
    QFETCH(bool, sessionOnly);
    FakeSecretStore store;
    store.entries["SMTP_PASSWORD"] = "old";
    store.available = available;
    StoredSettings values;
    CFileStore::ApplySettingsLines(kAdminFile, values);
    values.settings.smtpUserName = user;
    values.settings.smtpPassword = password;
    SmtpPasswordKeeper keeper(store);
    const SmtpPasswordOutcome outcome = keeper.Keep(values);
    QCOMPARE(outcome.sessionOnly, sessionOnly);
    QCOMPARE(outcome.message.isEmpty(), !sessionOnly);
    const auto it = store.entries.find("SMTP_PASSWORD");
    QCOMPARE(it == store.entries.end() ? QString("-") : it->second, stored);
}

QTEST_GUILESS_MAIN(TestSmtpPassword)
#include "tst_smtppassword.moc"
