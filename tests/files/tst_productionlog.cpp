#include "files/cfilestore.h"

#include "files/appsettings.h"
#include "link/loggerrecord.h"
#include "support/fakelinkhost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The daily production log: its line, its file per day and its folder.
class TestProductionLog : public QObject {
    Q_OBJECT

private slots:
    void line_data();
    void line();
    void csvField_data();
    void csvField();
    void dailyFiles();
    void missingParentFoldersAreCreated();
    void folderThatCannotBeMadeWritesNothing();
    void emptyFolderIsTheCurrentFolder();

private:
    static QByteArray ReadBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A logger as the Logger page leaves it before programming.
    static std::unique_ptr<LoggerRecord> Record()
    {
        auto record = std::make_unique<LoggerRecord>();
        record->serialNumber = "A1000";
        record->productCode = "TT-3";
        record->intHH = 25.0;
        record->intH = 8.0;
        record->intL = 2.0;
        record->intLL = -0.1;
        record->intervalSeconds = 300;
        record->stopAfterReadings = 4032;
        record->startDelayMinutes = 15;
        record->tripCount = 3;
        record->maxTrips = 9999;
        record->firmwareVersion = 0x011E;
        record->flags = ConfigFlag::kStopByButton;
        record->description = "041-Trip";
        return record;
    }
    static AdminSettings Admin()
    {
        AdminSettings admin;
        admin.prodUser = "jdoe";
        admin.prodCustomer = "Acme";
        admin.prodOrder = "PO-77";
        return admin;
    }
    static QDateTime At(int year, int month, int day, int hour, int minute, int second)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
    }
};

void TestProductionLog::line_data()
{
    QTest::addColumn<int>("celsius");
    QTest::addColumn<float>("timeZone");
    QTest::addColumn<int>("daylight");
    QTest::addColumn<quint16>("firmware");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");

    const QString head = "jdoe,Acme,PO-77,03/21/2017,09:05:07,A1000,B2000,TT-3,";
    QTest::newRow("celsius, zone 0")
        << 1 << 0.0f << 0 << quint16(0x011E) << ConfigFlag::kStopByButton << QString("041-Trip")
        << head + "0,No,C,25.0,8.0,2.0,-0.1,300,21 days,4032,15,3,9999,1.30,Yes,041-Trip";
    QTest::newRow("fahrenheit truncates, zone 5.5 with daylight")
        << 0 << 5.5f << 1 << quint16(0x0119) << quint32(0) << QString("041-Trip")
        << head + "5.5,Yes,F,77.0,46.4,35.6,31.8,300,21 days,4032,15,3,9999,1.25,No,041-Trip";
    QTest::newRow("negative zone")
        << 1 << -3.5f << 0 << quint16(0x0207) << quint32(0) << QString()
        << head + "-3.5,No,C,25.0,8.0,2.0,-0.1,300,21 days,4032,15,3,9999,2.07,No,";
    QTest::newRow("description with a comma is quoted")
        << 1 << 0.0f << 0 << quint16(0x011E) << quint32(0) << QString("Trip 4, cold room")
        << head + "0,No,C,25.0,8.0,2.0,-0.1,300,21 days,4032,15,3,9999,1.30,No,\"Trip 4, cold room\"";
    QTest::newRow("description with quotes is quoted, quotes doubled")
        << 1 << 0.0f << 0 << quint16(0x011E) << quint32(0) << QString("12\" probe")
        << head + "0,No,C,25.0,8.0,2.0,-0.1,300,21 days,4032,15,3,9999,1.30,No,\"12\"\" probe\"";
}

void TestProductionLog::line()
{
    QFETCH(int, celsius);
    QFETCH(float, timeZone);
    QFETCH(int, daylight);
    QFETCH(quint16, firmware);
    QFETCH(quint32, flags);
    QFETCH(QString, description);
    QFETCH(QString, expected);

    auto record = Record();
    record->firmwareVersion = firmware;
    record->flags = flags;
    record->description = description;
    AppSettings settings;
    settings.celsius = celsius;
    settings.timeZone = timeZone;
    settings.timeZoneDaylight = daylight;
    QCOMPARE(CFileStore::ProductionLogLine(*record, "B2000", "21 days", settings, Admin(),
                                           At(2017, 3, 21, 9, 5, 7)),
             expected);
}

void TestProductionLog::csvField_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << QString("Acme Ltd") << QString("Acme Ltd");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << QString("a,b") << QString("\"a,b\"");
    QTest::newRow("quote") << QString("say \"hi\"") << QString("\"say \"\"hi\"\"\"");
    QTest::newRow("line feed") << QString("a\nb") << QString("\"a\nb\"");
    QTest::newRow("carriage return") << QString("a\rb") << QString("\"a\rb\"");
    QTest::newRow("semicolon stays") << QString("a;b") << QString("a;b");
}

void TestProductionLog::csvField()
{
    QFETCH(QString, value);
    QFETCH(QString, field);
    QCOMPARE(CFileStore::CsvField(value), field);
}

void TestProductionLog::dailyFiles()
{
    QTemporaryDir dir;
    FakeLinkHost host;
    QDateTime now = At(2017, 3, 21, 23, 59, 58);
    host.clock = [&now] { return now; };
    CFileStore store(&host);
    AdminSettings admin = Admin();
    admin.prodPath = dir.path();
    AppSettings settings;
    auto record = Record();

    QVERIFY(store.LogProgramming(*record, "B2000", "21 days", settings, admin));
    now = now.addSecs(1);
    record->description = "042-Trip";
    QVERIFY(store.LogProgramming(*record, "B2001", "21 days", settings, admin));
    now = now.addSecs(2); // 00:00:01 the next day
    QVERIFY(store.LogProgramming(*record, "B2002", "21 days", settings, admin));

    const QByteArray header =
        "User,Customer,Order#,Date,Time,Old Serial No.,New Serial No.,Product Code,Time Zone,"
        "Daylight,Unit,HH,H,L,LL,Interval,Trip Duration,Readings,Delay,Trip Nb.,Max Trip,FW,"
        "Stop Enable,Description\r\n";
    QCOMPARE(ReadBytes(dir.filePath("VentraPlusLog-170321.csv")),
             header
                 + "jdoe,Acme,PO-77,03/21/2017,23:59:58,A1000,B2000,TT-3,0,No,C,25.0,8.0,2.0,-0.1,"
                   "300,21 days,4032,15,3,9999,1.30,Yes,041-Trip\r\n"
                   "jdoe,Acme,PO-77,03/21/2017,23:59:59,A1000,B2001,TT-3,0,No,C,25.0,8.0,2.0,-0.1,"
                   "300,21 days,4032,15,3,9999,1.30,Yes,042-Trip\r\n");
    QCOMPARE(ReadBytes(dir.filePath("VentraPlusLog-170322.csv")),
             header
                 + "jdoe,Acme,PO-77,03/22/2017,00:00:01,A1000,B2002,TT-3,0,No,C,25.0,8.0,2.0,-0.1,"
                   "300,21 days,4032,15,3,9999,1.30,Yes,042-Trip\r\n");
}

void TestProductionLog::missingParentFoldersAreCreated()
{
    QTemporaryDir dir;
    CFileStore store(nullptr);
    const QString folder = dir.filePath("factory/line 2/logs");
    QVERIFY(store.AppendProductionLog(folder, "x", At(2024, 2, 29, 8, 0, 0)));
    const QByteArray bytes = ReadBytes(folder + "/VentraPlusLog-240229.csv");
    QVERIFY(bytes.startsWith("User,Customer,"));
    QVERIFY(bytes.endsWith("Description\r\nx\r\n"));
}

void TestProductionLog::folderThatCannotBeMadeWritesNothing()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CFileStore store(nullptr);
    QVERIFY(!store.AppendProductionLog(dir.filePath("plain-file/logs"), "x", At(2024, 1, 1, 8, 0, 0)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"plain-file"});
}

void TestProductionLog::emptyFolderIsTheCurrentFolder()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    CFileStore store(nullptr);
    const bool appended = store.AppendProductionLog(QString(), "x", At(2017, 3, 21, 8, 0, 0));
    QDir::setCurrent(previous);
    QVERIFY(appended);
    QCOMPARE(CFileStore::ProductionLogPath(QString(), QDate(2017, 3, 21)),
             QString("VentraPlusLog-170321.csv"));
    QVERIFY(QFile::exists(dir.filePath("VentraPlusLog-170321.csv")));
}

QTEST_GUILESS_MAIN(TestProductionLog)
#include "tst_productionlog.moc"
