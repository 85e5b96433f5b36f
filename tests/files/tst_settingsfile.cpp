#include "files/cfilestore.h"
#include "files/storedsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

namespace {

QString ColourText(const QColor &c)
{
    return c.isValid() ? QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue())
                       : QStringLiteral("unset");
}

// The fields the table below looks at, as text.
const std::map<QString, std::function<QString(const StoredSettings &)>> &Fields()
{
    static const std::map<QString, std::function<QString(const StoredSettings &)>> fields = {
        {"showHelp", [](const StoredSettings &s) { return QString::number(s.settings.showHelp); }},
        {"graphBackground", [](const StoredSettings &s) { return ColourText(s.settings.graphBackground); }},
        {"graphLineHumColor", [](const StoredSettings &s) { return ColourText(s.settings.graphLineHumColor); }},
        {"defaultPath", [](const StoredSettings &s) { return s.settings.defaultPath; }},
        {"smtpServerAddress", [](const StoredSettings &s) { return s.settings.smtpServerAddress; }},
        {"smtpPassword", [](const StoredSettings &s) { return s.settings.smtpPassword; }},
        {"lineThickness", [](const StoredSettings &s) { return QString::number(s.settings.graphLineThickness); }},
        {"celsius", [](const StoredSettings &s) { return QString::number(s.settings.celsius); }},
        {"attached", [](const StoredSettings &s) { return QString::number(s.settings.smtpAttachedFiles); }},
        {"port", [](const StoredSettings &s) { return QString::number(s.settings.smtpServerPort); }},
        {"zone", [](const StoredSettings &s) {
             return QStringLiteral("%1/%2").arg(double(s.settings.timeZone)).arg(s.settings.timeZoneIndex);
         }},
        {"mkt", [](const StoredSettings &s) { return QString::number(s.settings.mktActivationEnergy); }},
        {"language", [](const StoredSettings &s) { return QString::number(s.language); }},
        {"logout", [](const StoredSettings &s) { return QString::number(s.logoutMinutes); }},
        {"autoScan", [](const StoredSettings &s) { return QString::number(s.autoScanMode); }},
        {"adminSerial", [](const StoredSettings &s) { return s.admin.serial; }},
        {"maxTrip", [](const StoredSettings &s) { return QString::number(s.admin.maxTrip); }},
    };
    return fields;
}

QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray Ini(const QByteArray &body)
{
    return "[SETTINGS]\r\r\nFIRST_INIT_LANGUAGE=0\r\r\n" + body;
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void readTable_data();
    void readTable();
    void missingFileChangesNothing();
    void firstStartClearsDefaultPath();
    void writesSpelledOutFile();
    void roundTrip();
    void reportAccount_data();
    void reportAccount();
    void shippedAdminFile();
    void updateServerKeys();
    void readIniValue_data();
    void readIniValue();
};

void TestSettingsFile::readTable_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("start value") << QByteArray("[SETTINGS]\n") << "showHelp" << "1";
    QTest::newRow("line before header skipped")
        << QByteArray("GENERAL_SHOW_HELP=0\n[SETTINGS]\n") << "showHelp" << "1";
    QTest::newRow("before and after header")
        << QByteArray("GENERAL_SHOW_HELP=1\n[SETTINGS]\nGENERAL_SHOW_HELP=0\n") << "showHelp" << "0";
    QTest::newRow("no header sets nothing") << QByteArray("GENERAL_SHOW_HELP=0\n") << "showHelp" << "1";
    QTest::newRow("bool 5 is 1") << Ini("GENERAL_SHOW_HELP=0\nGENERAL_SHOW_HELP=5\n") << "showHelp" << "1";
    QTest::newRow("bool yes is 0") << Ini("GENERAL_SHOW_HELP=yes\n") << "showHelp" << "0";
    QTest::newRow("bool empty is 0") << Ini("GENERAL_SHOW_HELP=\n") << "showHelp" << "0";
    QTest::newRow("key without = ignored") << Ini("GENERAL_SHOW_HELP\n") << "showHelp" << "1";
    QTest::newRow("lower-case key ignored") << Ini("general_show_help=0\n") << "showHelp" << "1";
    QTest::newRow("colour clamped") << Ini("GRAPH_BACKGROUND=300=-4=128\n") << "graphBackground" << "255,0,128";
    QTest::newRow("colour short line kept") << Ini("GRAPH_LINE_HUM_COLOR=1=2\n") << "graphLineHumColor"
                                            << "0,255,0";
    QTest::newRow("colour not a number is 0") << Ini("GRAPH_BACKGROUND=x=20=30\n") << "graphBackground"
                                              << "0,20,30";
    QTest::newRow("= in a path kept") << Ini("GENERAL_DEFAULT_PATH=/data/a=b/c\n") << "defaultPath"
                                      << "/data/a=b/c";
    QTest::newRow("empty text") << Ini("GENERAL_DEFAULT_PATH=\n") << "defaultPath" << "";
    QTest::newRow("last line wins") << Ini("SMTP_SERVER_ADDRESS=a\nSMTP_SERVER_ADDRESS=b\n")
                                    << "smtpServerAddress" << "b";
    QTest::newRow("= in a password kept") << Ini("SMTP_PASSWORD=p=w==\n") << "smtpPassword" << "p=w==";
    QTest::newRow("CR CR LF and CR LF alike")
        << QByteArray("[SETTINGS]\r\r\nSMTP_SERVER_ADDRESS=mail\r\nSMTP_SERVER_PORT=25\r\r\n")
        << "smtpServerAddress" << "mail";
    QTest::newRow("Latin-1 text of an older file")
        << Ini("GENERAL_DEFAULT_PATH=C:\\Donn\xe9""es\n") << "defaultPath" << QString::fromUtf8("C:\\Données");
    QTest::newRow("UTF-8 text") << Ini("GENERAL_DEFAULT_PATH=/home/j\xc3\xb6rg\n") << "defaultPath"
                                << QString::fromUtf8("/home/jörg");
    QTest::newRow("misspelled TICKNESS read") << Ini("GRAPH_LINE_TICKNESS=5\n") << "lineThickness" << "5";
    QTest::newRow("correct THICKNESS ignored") << Ini("GRAPH_LINE_THICKNESS=7\n") << "lineThickness" << "3";
    QTest::newRow("misspelled CELCIUS read") << Ini("GENERAL_MODE_CELCIUS=0\n") << "celsius" << "0";
    QTest::newRow("misspelled ATACHED read") << Ini("SMTP_ATACHED_FILES=12\n") << "attached" << "12";
    QTest::newRow("int not a number is 0") << Ini("SMTP_SERVER_PORT=abc\n") << "port" << "0";
    QTest::newRow("int second part only") << Ini("SMTP_SERVER_PORT=25=26\n") << "port" << "25";
    QTest::newRow("zone -1 with a real index kept")
        << Ini("TIME_ZONE=-1\nTIME_ZONE_INDEX=3\n") << "zone" << "-1/3";
    QTest::newRow("unset index repaired") << Ini("TIME_ZONE=5.5\nTIME_ZONE_INDEX=-1\n") << "zone" << "0/0";
    QTest::newRow("zone -1.5 kept") << Ini("TIME_ZONE=-1.5\nTIME_ZONE_INDEX=7\n") << "zone" << "-1.5/7";
    QTest::newRow("mkt decimal") << Ini("MKT_ACTIVATION_ENERGY=83.2\n") << "mkt" << "83.2";
    // The energy is held to what the settings dialog takes, 0.001 (1 J/mol)
    // to 2147483 kJ/mol; what holds no energy at all gives the default.
    QTest::newRow("mkt not a number is the default") << Ini("MKT_ACTIVATION_ENERGY=8,3\n") << "mkt" << "83.144";
    QTest::newRow("mkt infinite is the default") << Ini("MKT_ACTIVATION_ENERGY=inf\n") << "mkt" << "83.144";
    QTest::newRow("mkt nan is the default") << Ini("MKT_ACTIVATION_ENERGY=nan\n") << "mkt" << "83.144";
    QTest::newRow("mkt beyond a double is the default")
        << Ini("MKT_ACTIVATION_ENERGY=1e400\n") << "mkt" << "83.144";
    QTest::newRow("mkt 0 is the default") << Ini("MKT_ACTIVATION_ENERGY=0\n") << "mkt" << "83.144";
    QTest::newRow("mkt negative is the default") << Ini("MKT_ACTIVATION_ENERGY=-83.144\n") << "mkt" << "83.144";
    QTest::newRow("mkt under 1 J/mol is 1 J/mol") << Ini("MKT_ACTIVATION_ENERGY=0.0004\n") << "mkt" << "0.001";
    QTest::newRow("mkt 1 J/mol") << Ini("MKT_ACTIVATION_ENERGY=0.001\n") << "mkt" << "0.001";
    QTest::newRow("mkt huge is the top") << Ini("MKT_ACTIVATION_ENERGY=1e12\n") << "mkt" << "2.14748e+06";
    QTest::newRow("zone beyond a float is 0")
        << Ini("TIME_ZONE=1e300\nTIME_ZONE_INDEX=3\n") << "zone" << "0/3";
    QTest::newRow("language 5") << Ini("LANGUAGE=5\n") << "language" << "5";
    QTest::newRow("language 7 reads 0") << Ini("LANGUAGE=7\n") << "language" << "0";
    QTest::newRow("language -1 reads 0") << Ini("LANGUAGE=-1\n") << "language" << "0";
    QTest::newRow("logout time") << Ini("USER_ADMIN_LOGOUT_TIME=15\n") << "logout" << "15";
    QTest::newRow("scan mode") << Ini("AUTO_SCAN_MODE=0\n") << "autoScan" << "0";
    QTest::newRow("admin key") << Ini("ADMIN_SERIAL=A=1\n") << "adminSerial" << "A=1";
    QTest::newRow("admin max trip") << Ini("ADMIN_MAX_TRIP=12\nADMIN_MEM_SIZE=4\n") << "maxTrip" << "12";
}

void TestSettingsFile::readTable()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "kVox.ini", file);
    QVERIFY(!path.isEmpty());
    StoredSettings values;
    CFileStore store(nullptr);
    QVERIFY(store.ReadSettings(path, values));
    QCOMPARE(Fields().at(field)(values), expected);
}

void TestSettingsFile::missingFileChangesNothing()
{
    QTemporaryDir dir;
    StoredSettings values;
    values.settings.defaultPath = "/kept";
    values.settings.timeZoneIndex = -1;
    CFileStore store(nullptr);
    QVERIFY(!store.ReadSettings(dir.filePath("none.ini"), values));
    QCOMPARE(values.settings.defaultPath, QString("/kept"));
    QCOMPARE(values.settings.timeZoneIndex, -1);
}

void TestSettingsFile::firstStartClearsDefaultPath()
{
    StoredSettings values;
    CFileStore::ApplySettingsLines({"[SETTINGS]", "GENERAL_DEFAULT_PATH=/data"}, values);
    QCOMPARE(values.settings.defaultPath, QString());
    CFileStore::ApplySettingsLines({"[SETTINGS]", "GENERAL_DEFAULT_PATH=/data", "FIRST_INIT_LANGUAGE=0"},
                                   values);
    QCOMPARE(values.settings.defaultPath, QString("/data"));
    // A later file that sets the flag again clears it too.
    CFileStore::ApplySettingsLines({"[SETTINGS]", "FIRST_INIT_LANGUAGE=1"}, values);
    QCOMPARE(values.settings.defaultPath, QString());
}

void TestSettingsFile::writesSpelledOutFile()
{
    StoredSettings values;
    values.settings.defaultPath = "/d=1";
    values.settings.graphBackground = QColor(255, 255, 255);
    values.settings.timeZone = -3.5f;
    values.settings.mktActivationEnergy = 83.144;
    values.settings.smtpUserName = "me";
    values.settings.smtpPassword = "secret";
    values.language = 2;
    values.firstStart = 0;
    values.logoutMinutes = 10;
    values.admin.serial = "never written";
    const QByteArray expected =
        "[SETTINGS]\r\r\n"
        "AUTO_SCAN_MODE=1\r\r\nGENERAL_DEFAULT_PATH=/d=1\r\r\nGENERAL_SHOW_HELP=1\r\r\n"
        "GENERAL_AUTO_DOWNLOAD_LOGGER=1\r\r\nGENERAL_AUTO_SAVE_LOGGER=1\r\r\n"
        "GENERAL_AUTO_GENERATE_TXT_LOGGER=0\r\r\nGENERAL_AUTO_GENERATE_CSV_LOGGER=0\r\r\n"
        "GENERAL_AUTO_GENERATE_PDF_LOGGER=0\r\r\nGENERAL_AUTO_OPEN_PDF_LOGGER=0\r\r\n"
        "GENERAL_MODE_CELCIUS=1\r\r\nGENERAL_DATE_FORMAT=0\r\r\nMULTILINK_SYNC_DATE_TIME=1\r\r\n"
        "MULTILINK_SYNC_ELAPSED_TIME=0\r\r\nLOCK_DESCRIPTION=0\r\r\n"
        "GRAPH_BACKGROUND=255=255=255\r\r\nGRAPH_THRESHOLD_HH=0=0=0\r\r\nGRAPH_THRESHOLD_H=0=0=0\r\r\n"
        "GRAPH_THRESHOLD_NORMAL=0=0=0\r\r\nGRAPH_THRESHOLD_MULTILINK=80=80=128\r\r\n"
        "GRAPH_THRESHOLD_L=0=0=0\r\r\nGRAPH_THRESHOLD_LL=0=0=0\r\r\nGRAPH_LINE_COLOR=0=0=0\r\r\n"
        "GRAPH_LINE_HUM_COLOR=0=255=0\r\r\nGRAPH_LINE_EXT_COLOR=255=255=0\r\r\n"
        "GRAPH_LINE_TICKNESS=3\r\r\nGRAPH_SHOW_H_GRID=1\r\r\nGRAPH_SHOW_V_GRID=1\r\r\n"
        "GRAPH_SHOW_TIME=1\r\r\nGRAPH_SHOW_THRESHOLD_LINE=0\r\r\nGRAPH_SHOW_FULL_RANGE=1\r\r\n"
        "HISTOGRAM_BACKGROUND=0=0=0\r\r\nHISTOGRAM_BACK=0=0=0\r\r\nHISTOGRAM_LINE_COLOR=0=0=0\r\r\n"
        "HISTOGRAM_SHOW_H_GRID=1\r\r\nHISTOGRAM_SHOW_V_GRID=0\r\r\nHISTOGRAM_SHOW_FULL_RANGE=1\r\r\n"
        "LANGUAGE=2\r\r\nFIRST_INIT_LANGUAGE=0\r\r\nMKT_ACTIVATION_ENERGY=83.144\r\r\n"
        "USER_ADMIN_LOGOUT_TIME=10\r\r\nTIME_ZONE=-3.5\r\r\nTIME_ZONE_INDEX=0\r\r\n"
        "TIME_ZONE_DAYLIGHT=0\r\r\nSMTP_SERVER_ADDRESS=\r\r\nSMTP_SERVER_PORT=465\r\r\n"
        "SMTP_SERVER_AUTO=0\r\r\nSMTP_USER_NAME=me\r\r\nSMTP_SUBJECT=\r\r\nSMTP_ATACHED_FILES=0\r\r\n"
        "SMTP_SENDER_NAME=\r\r\nSMTP_SENDER_EMAIL=\r\r\nSMTP_RECIPIENT_NAME=\r\r\n"
        "SMTP_RECIPIENT_EMAIL=\r\r\n"
        "\r\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("kVox.ini");
    CFileStore store(nullptr);
    QVERIFY(store.WriteSettings(path, values));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
    QVERIFY(!store.WriteSettings(dir.filePath("missing/kVox.ini"), values));
}

void TestSettingsFile::roundTrip()
{
    StoredSettings values;
    values.firstStart = 0;
    values.settings.defaultPath = QString::fromUtf8("/home/jörg/a=b");
    values.settings.graphThresholdHH = QColor(200, 0, 0);
    values.settings.timeZone = -1.0f;
    values.settings.timeZoneIndex = 4;
    values.settings.mktActivationEnergy = 83.1234567;
    values.settings.smtpSubject = "Report = ok";
    values.autoScanMode = false;
    QTemporaryDir dir;
    const QString path = dir.filePath("kVox.ini");
    CFileStore store(nullptr);
    QVERIFY(store.WriteSettings(path, values));
    StoredSettings back;
    QVERIFY(store.ReadSettings(path, back));
    QCOMPARE(back.settings.defaultPath, values.settings.defaultPath);
    QCOMPARE(back.settings.graphThresholdHH, values.settings.graphThresholdHH);
    QCOMPARE(back.settings.timeZone, -1.0f);
    QCOMPARE(back.settings.timeZoneIndex, 4);
    QCOMPARE(back.settings.mktActivationEnergy, 83.1235);
    QCOMPARE(back.settings.smtpSubject, values.settings.smtpSubject);
    QCOMPARE(back.autoScanMode, false);
    QCOMPARE(back.firstStart, 0);
}

void TestSettingsFile::reportAccount_data()
{
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("inFile");
    QTest::newRow("report account") << QStringList{"[SETTINGS]", "SMTP_USER_NAME=rep@x"} << "shipped=1" << false;
    QTest::newRow("password line after it wins")
        << QStringList{"[SETTINGS]", "SMTP_USER_NAME=rep@x", "SMTP_PASSWORD=own"} << "own" << true;
    QTest::newRow("password line before it loses")
        << QStringList{"[SETTINGS]", "SMTP_PASSWORD=own", "SMTP_USER_NAME=rep@x"} << "shipped=1" << true;
    QTest::newRow("other account keeps its line")
        << QStringList{"[SETTINGS]", "SMTP_USER_NAME=me@y", "SMTP_PASSWORD=own"} << "own" << true;
    QTest::newRow("name differs in case")
        << QStringList{"[SETTINGS]", "SMTP_USER_NAME=Rep@x"} << "" << false;
    QTest::newRow("empty name is no account") << QStringList{"[SETTINGS]", "SMTP_USER_NAME="} << "" << false;
}

void TestSettingsFile::reportAccount()
{
    QFETCH(QStringList, general);
    QFETCH(QString, password);
    QFETCH(bool, inFile);
    StoredSettings values;
    // "kVox.ini" first, then "kVoxAdmin.ini", as the controller reads them.
    CFileStore::ApplySettingsLines(general, values);
    CFileStore::ApplySettingsLines({"[SETTINGS]", "REPORT_ACCOUNT_USER=rep@x", "REPORT_ACCOUNT_PASSWORD=shipped=1"},
                                   values);
    QCOMPARE(values.settings.smtpPassword, password);
    QCOMPARE(values.smtpPasswordInFile, inFile);
    QVERIFY(!CFileStore::SettingsText(values).contains("SMTP_PASSWORD"));
    QVERIFY(!CFileStore::SettingsText(values).contains("REPORT_ACCOUNT"));
}

void TestSettingsFile::shippedAdminFile()
{
    StoredSettings values;
    CFileStore store(nullptr);
    QVERIFY(store.ReadSettings(QStringLiteral(VP_SOURCE_DIR "/resources/kVoxAdmin.ini"), values));
    QVERIFY(values.admin.reportAccountUser.contains('@'));
    QVERIFY(!values.admin.reportAccountPassword.isEmpty());
    // The send-report dialog's server and recipient ship with it too, and
    // "kVox.ini" never carries them.
    QVERIFY(!values.admin.reportAccountHost.isEmpty());
    QCOMPARE(values.admin.reportAccountPort, 465);
    QVERIFY(values.admin.reportRecipientEmail.contains('@') && !values.admin.reportRecipientName.isEmpty());
    QVERIFY(!CFileStore::SettingsText(values).contains("REPORT_"));
    values.settings.smtpUserName = values.admin.reportAccountUser;
    CFileStore::ApplySettingsLines({}, values);
    QCOMPARE(values.settings.smtpPassword, values.admin.reportAccountPassword);
    // The update server's account ships with the program, never in code.
    QCOMPARE(values.admin.updateUser, QStringLiteral("upgrade"));
    QVERIFY(!values.admin.updatePassword.isEmpty() && !values.admin.updateHost.isEmpty());
    QCOMPARE(values.admin.updatePort, 21);
}

void TestSettingsFile::updateServerKeys()
{
    StoredSettings values;
    CFileStore::ApplySettingsLines({"[SETTINGS]", "UPDATE_FTP_HOST=ftp.example.org", "UPDATE_FTP_PORT=2121",
                                    "UPDATE_FTP_USER=upgrade", "UPDATE_FTP_PASSWORD=pa=ss",
                                    "UPDATE_PUBLIC_KEY=0123abcd"},
                                   values);
    QCOMPARE(values.admin.updateHost, QStringLiteral("ftp.example.org"));
    QCOMPARE(values.admin.updatePort, 2121);
    QCOMPARE(values.admin.updateUser, QStringLiteral("upgrade"));
    QCOMPARE(values.admin.updatePassword, QStringLiteral("pa=ss"));
    QCOMPARE(values.admin.updatePublicKey, QStringLiteral("0123abcd"));
    // Only read: "kVox.ini" never carries them.
    QVERIFY(!CFileStore::SettingsText(values).contains("UPDATE_"));
}

void TestSettingsFile::readIniValue_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("value");
    QTest::newRow("no header needed") << QByteArray("URL=no\n") << "no";
    QTest::newRow("= in an address") << QByteArray("[SETTINGS]\nURL=http://h/p?a=1&b=2\n") << "http://h/p?a=1&b=2";
    QTest::newRow("last wins") << QByteArray("URL=a\r\r\nURL=b\r\r\n") << "b";
    QTest::newRow("absent") << QByteArray("[SETTINGS]\nURLS=a\n") << "";
}

void TestSettingsFile::readIniValue()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "kVoxAdmin.ini", file);
    QVERIFY(!path.isEmpty());
    CFileStore store(nullptr);
    QCOMPARE(store.ReadIniValue(path, "URL"), value);
    QCOMPARE(store.ReadIniValue(dir.filePath("none.ini"), "URL"), QString());
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
