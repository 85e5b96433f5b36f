#include "files/cfilestore.h"

#include "link/loggerrecord.h"
#include "support/configurationfields.h"
#include "support/fakelinkhost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QByteArray kMarker = QByteArray::fromHex("520fc966");

// A foreign file: identity texts, the count word (ten times the readings,
// little-endian) and the marker at `markerAt`; readings start 20 bytes
// after the marker's end.
QByteArray LcfFile(int countWord, int markerAt, const QByteArray &readings, int size = 0)
{
    QByteArray file(qMax(size, markerAt + 4 + 20 + readings.size()), '\0');
    file.replace(280, 3, "A12");
    file.replace(296, 9, "Cold room");
    file[468] = char(countWord & 0xFF);
    file[469] = char(countWord >> 8);
    file.replace(markerAt, 4, kMarker);
    file.replace(markerAt + 24, readings.size(), readings);
    return file;
}

QVector<int> Samples(const LoggerRecord &r, int n)
{
    QVector<int> samples;
    for (int i = 0; i < n; ++i)
        samples.append(r.readings.samples[i]);
    return samples;
}

} // namespace

class TestLcf : public QObject {
    Q_OBJECT

private slots:
    void countsToTenths_data();
    void countsToTenths();
    void readings_data();
    void readings();
    void identityTexts_data();
    void identityTexts();
    void truncatedFileFails_data();
    void truncatedFileFails();
    void lastMarkerCounts();
    void importedRecordIsComplete();
    void savedImportOpensTheSame_data();
    void savedImportOpensTheSame();
    void missingFileLeavesRecord();
};

void TestLcf::countsToTenths_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("tenths");
    const int table[][2] = {{0, 68},    {100, 103}, {256, 146}, {500, 227},
                            {512, 232}, {800, 383}, {1000, 487}, {1023, 496}};
    for (const auto &row : table)
        QTest::addRow("%d", row[0]) << row[0] << row[1];
}

void TestLcf::countsToTenths()
{
    QFETCH(int, count);
    QFETCH(int, tenths);
    QCOMPARE(CFileStore::LcfCountsToTenths(count), tenths);
}

void TestLcf::readings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<int>>("samples"); // count plus the words filled past it

    QTest::newRow("FF C0 00 00 00") << LcfFile(40, 480, QByteArray::fromHex("ffc0000000")) << 4
                                    << QVector<int>{496, 68, 68, 68};
    // 0x190 = 400: 40 readings in 10 groups, the last group its own values.
    QByteArray tenGroups(50, '\0');
    tenGroups.replace(45, 5, QByteArray::fromHex("003ffffc00")); // 0, 1023, 1023, 0
    QVector<int> forty(40, 68);
    forty[37] = 496;
    forty[38] = 496;
    QTest::newRow("count word 400") << LcfFile(0x190, 480, tenGroups) << 40 << forty;
    // 25 / 10 = 2 readings: one group, two words past the count.
    QTest::newRow("count word 25") << LcfFile(25, 480, QByteArray::fromHex("1910001990")) << 2
                                   << QVector<int>{CFileStore::LcfCountsToTenths(100), CFileStore::LcfCountsToTenths(256),
                                                   CFileStore::LcfCountsToTenths(6), CFileStore::LcfCountsToTenths(400)};
    // Two readings end in the third byte of their group; the group's other
    // values lie past the file's end and read as 0.
    QTest::newRow("file ends after the counted values") << LcfFile(25, 480, QByteArray::fromHex("191000")) << 2
                                << QVector<int>{CFileStore::LcfCountsToTenths(100), CFileStore::LcfCountsToTenths(256),
                                                68, 68};
    QTest::newRow("no marker") << QByteArray(600, '\x11') << 0 << QVector<int>{};
}

void TestLcf::readings()
{
    FakeLinkHost host;
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    QFETCH(QVector<int>, samples);
    auto r = std::make_unique<LoggerRecord>();
    QVERIFY(CFileStore::DecodeLcf(file, *r, host));
    QCOMPARE(r->sampleCount, count);
    QCOMPARE(Samples(*r, samples.size()), samples);
}

void TestLcf::identityTexts_data()
{
    QTest::addColumn<QByteArray>("serialField");
    QTest::addColumn<QString>("serial");
    QTest::newRow("three letters then NUL") << QByteArray("ABC\0\0\0\0\0\0\0\0\0\0\0\0\0", 16) << "ABC";
    QTest::newRow("16 letters, no NUL") << QByteArray("ABCDEFGHIJKLMNOP") << "ABCDEFGHIJKLMNOP";
    QTest::newRow("Latin-1") << QByteArray("K\xfchl\0", 5) + QByteArray(11, 'x') << QString::fromLatin1("K\xfchl");
}

void TestLcf::identityTexts()
{
    FakeLinkHost host;
    QFETCH(QByteArray, serialField);
    QFETCH(QString, serial);
    QByteArray file(600, '\0');
    file.replace(280, 16, serialField);
    // The description directly follows the serial field.
    file.replace(296, 32, QByteArray(32, 'D'));
    auto r = std::make_unique<LoggerRecord>();
    QVERIFY(CFileStore::DecodeLcf(file, *r, host));
    QCOMPARE(r->serialNumber, serial);
    QCOMPARE(r->description, QString(32, 'D'));

}

void TestLcf::truncatedFileFails_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray eightReadings = LcfFile(80, 480, QByteArray::fromHex("ffffffffffffffffffff"));
    QTest::newRow("ends inside the serial number") << eightReadings.left(283);
    QTest::newRow("ends inside the description") << eightReadings.left(327);
    QTest::newRow("marker, ends inside the count word")
        << QByteArray(kMarker + QByteArray(465, '\0'));
    QTest::newRow("ends inside the second group") << eightReadings.left(eightReadings.size() - 3);
    QTest::newRow("ends one byte early") << eightReadings.left(eightReadings.size() - 1);
    // 25 / 10 = 2 readings: their 20 bits need three bytes of the group.
    QTest::newRow("ends inside the counted values") << LcfFile(25, 480, QByteArray::fromHex("1910"));
}

void TestLcf::truncatedFileFails()
{
    FakeLinkHost host;
    QFETCH(QByteArray, file);
    auto r = std::make_unique<LoggerRecord>();
    r->serialNumber = "old";
    r->readings.samples[0] = 77;
    r->sampleCount = 1;
    QVERIFY(!CFileStore::DecodeLcf(file, *r, host));
    QCOMPARE(r->serialNumber, QString("old"));
    QCOMPARE(r->description, QString());
    QCOMPARE(int(r->readings.samples[0]), 77);
    QCOMPARE(r->sampleCount, 1);
    QVERIFY(!r->fromFile);
}

void TestLcf::lastMarkerCounts()
{
    FakeLinkHost host;
    QByteArray file = LcfFile(40, 560, QByteArray::fromHex("ffc0000000"));
    // An earlier marker whose readings would give other values.
    file.replace(480, 4, kMarker);
    file.replace(504, 5, QByteArray::fromHex("0000000000"));
    auto r = std::make_unique<LoggerRecord>();
    QVERIFY(CFileStore::DecodeLcf(file, *r, host));
    QCOMPARE(Samples(*r, 4), (QVector<int>{496, 68, 68, 68}));
}

void TestLcf::importedRecordIsComplete()
{
    FakeLinkHost host;
    QTemporaryDir dir;
    const QString path = dir.filePath("trip.LCF");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(LcfFile(40, 480, QByteArray::fromHex("ffc0000000")));
    }
    auto r = std::make_unique<LoggerRecord>();
    r->linkWanted = true;
    r->startSeconds = 77;
    CFileStore store(&host);
    QVERIFY(store.ImportLcf(path, *r));
    QCOMPARE(r->serialNumber, QString("A12"));
    QCOMPARE(r->description, QString("Cold room"));
    QVERIFY(!r->linkWanted);
    QCOMPARE(r->startSeconds, 0);
    QCOMPARE(r->rangeMin, -40);
    QCOMPARE(r->rangeMax, 100);
    QVERIFY(r->fromFile && r->saved && !r->rawImageFile && !r->disconnected && !r->autoDownloadRequested);
    QCOMPARE(r->channelCount, 1);
    QVERIFY(r->readings.ChannelEnabled(Channel::Internal));
    QVERIFY(!r->readings.ChannelEnabled(Channel::Humidity));
    QVERIFY(r->intervalSeconds > 0);
    QCOMPARE(r->downloadedCount, 4);
    QCOMPARE(r->readings.untrimmedCount, 4);
    QCOMPARE(r->readings.ReadingCount(), 4);
    QCOMPARE(r->startTime, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
}

void TestLcf::savedImportOpensTheSame_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::newRow("short description") << QByteArray("Cold room");
    // The saved layout's description goes on in a second field.
    QTest::newRow("description past the first field") << QByteArray("Pharmacy fridge number 12");
    QTest::newRow("description of 32 characters") << QByteArray("Pharmacy fridge, north wing, 12A");
}

void TestLcf::savedImportOpensTheSame()
{
    QFETCH(QByteArray, description);
    QByteArray lcf = LcfFile(40, 480, QByteArray::fromHex("ffc0000000"));
    lcf.replace(296, 32, description.leftJustified(32, '\0'));
    FakeLinkHost host;
    auto imported = std::make_unique<LoggerRecord>();
    QVERIFY(CFileStore::DecodeLcf(lcf, *imported, host));
    host.loggers.Append(*imported);

    // Save As .wlg, then Open: the file says what the import said, field
    // by field (alarm delays, the logger's statistics, the description).
    QTemporaryDir dir;
    const QString path = dir.filePath("trip.wlg");
    CFileStore store(&host);
    QVERIFY(store.SaveDataFile(path, 0));
    QVERIFY(store.VerifyChecksum(path));
    auto opened = std::make_unique<LoggerRecord>();
    QVERIFY(store.OpenDataFile(path, *opened, nullptr));

    QCOMPARE(imported->readings.recorded.serialNumber, QString("A12"));
    QCOMPARE(imported->readings.recorded.description, QString::fromLatin1(description));
    QCOMPARE(ConfigurationFields(opened->readings.recorded), ConfigurationFields(imported->readings.recorded));
    QCOMPARE(opened->readings.words, 4);
    QCOMPARE(opened->readings.startTime, imported->readings.startTime);
    QCOMPARE(opened->readings.intervalSeconds, imported->readings.intervalSeconds);
    QCOMPARE(Samples(*opened, 4), Samples(*imported, 4));
}

void TestLcf::missingFileLeavesRecord()
{
    FakeLinkHost host;
    QTemporaryDir dir;
    auto r = std::make_unique<LoggerRecord>();
    r->serialNumber = "kept";
    CFileStore store(&host);
    QVERIFY(!store.ImportLcf(dir.filePath("none.lcf"), *r));
    QCOMPARE(r->serialNumber, QString("kept"));
    QVERIFY(!r->fromFile);
}

QTEST_GUILESS_MAIN(TestLcf)
#include "tst_lcf.moc"
