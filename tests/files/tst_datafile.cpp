#include "files/cfilestore.h"

#include "link/cgestionserie.h"
#include "link/linkfixture.h"
#include "link/linkhost.h"
#include "link/loggerrecord.h"
#include "support/configurationfields.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Big-endian byte builders, written apart from the file store's stream.
QByteArray Be16(quint16 v)
{
    QByteArray b;
    b.append(char(v >> 8)).append(char(v & 0xFF));
    return b;
}
QByteArray Be32(quint32 v)
{
    return Be16(quint16(v >> 16)) + Be16(quint16(v & 0xFFFF));
}
QByteArray BeDouble(double d)
{
    quint64 bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return Be32(quint32(bits >> 32)) + Be32(quint32(bits & 0xFFFFFFFF));
}
// Qt 4.8 string: byte count, then UTF-16 high byte first; null = FFFFFFFF.
QByteArray Str(const QString &s)
{
    if (s.isNull())
        return Be32(0xFFFFFFFF);
    QByteArray b = Be32(quint32(s.size() * 2));
    for (const QChar c : s)
        b += Be16(c.unicode());
    return b;
}
QByteArray WithSum(const QByteArray &body)
{
    quint32 sum = 0;
    for (const char c : body)
        sum += quint8(c);
    return body + Be16(quint16(sum & 0xFFFF));
}

class FakeHost : public LinkHost {
public:
    bool LoggedIn() const override { return false; }
    bool CanDownload() const override { return false; }
    bool CanConfigure() const override { return false; }
    int CurrentEmployeeNumber() const override { return 0; }
    QString CurrentUserName() const override { return {}; }
    QString CurrentUserShortName() const override { return {}; }
};

// A record with two readings 0x0805 (event mark, 0.5) and 0xFFFE (-0.2), a
// trim window narrowing it to the first one, and recognisable statistics.
std::unique_ptr<LoggerRecord> SampleRecord(quint16 version, const QString &comment)
{
    auto r = std::make_unique<LoggerRecord>();
    r->firmwareVersion = version;
    r->firmwareText = "Ver";
    r->statusWord = 0x80000181;
    for (int i = 0; i < kConfigImageBytes; ++i)
        r->imageWork[i] = quint8(i * 3);
    r->readings.startSeconds = 0x12345678;
    r->readings.samples[0] = qint16(0x0805);
    r->readings.samples[1] = qint16(quint16(0xFFFE));
    r->readings.samples[2] = 0x111; // beyond the readings held: not written
    r->readings.words = 2;
    r->readings.viewWords = 1;
    r->readings.comment = comment;
    r->readings.cursor1 = 1;
    r->readings.cursor2 = 30000;
    r->readings.viewStored = true;
    r->readings.intViewMax = 25.5;
    r->readings.intViewMin = -3.25;
    r->readings.intAverage = 11.125;
    r->readings.humViewMax = 12.3f;
    r->readings.humViewMin = 1.5f;
    r->readings.humAverage = 7.0f;
    r->readings.extViewMax = 99.9f;
    r->readings.extViewMin = -40.0f;
    r->readings.extAverage = 0.1f;
    // Recorded under the version, status and image above.
    r->readings.recorded = *r;
    r->readings.image = r->imageWork;
    return r;
}

QByteArray SampleImage()
{
    QByteArray b;
    for (int i = 0; i < kConfigImageBytes; ++i)
        b.append(char(quint8(i * 3)));
    return b;
}

// The expected file of SampleRecord, spelled out field by field.
QByteArray SampleFile(quint16 version, const QString &comment)
{
    QByteArray b = Be16(version) + Str("Ver") + Be32(0x80000181) + Be16(768) + SampleImage()
                   + Be32(0x12345678);
    if (version <= 276)
        b += Be16(2) + Be32(0x00000805) + Be32(0xFFFFFFFE);
    else
        b += Be32(2) + Be16(0x0805) + Be16(0xFFFE);
    b += Str(comment) + Be16(1) + Be16(30000) + QByteArray(1, '\x01');
    for (double d : {25.5, -3.25, 11.125, double(12.3f), 1.5, 7.0, double(99.9f), -40.0, double(0.1f)})
        b += BeDouble(d);
    return WithSum(b);
}

// A record whose fields a failed load must leave alone.
std::unique_ptr<LoggerRecord> Sentinel()
{
    auto r = std::make_unique<LoggerRecord>();
    r->firmwareVersion = 999;
    r->firmwareText = "sentinel";
    r->readings.comment = "keep me";
    r->readings.samples[0] = 77;
    r->sampleCount = 5;
    r->readings.words = 5;
    r->imageWork[0] = 0x42;
    r->saved = false;
    return r;
}

void VerifySentinel(const LoggerRecord &r)
{
    QCOMPARE(r.firmwareVersion, quint16(999));
    QCOMPARE(r.firmwareText, QString("sentinel"));
    QCOMPARE(r.readings.comment, QString("keep me"));
    QCOMPARE(r.readings.samples[0], qint16(77));
    QCOMPARE(r.sampleCount, 5);
    QCOMPARE(r.readings.words, 5);
    QCOMPARE(r.imageWork[0], quint8(0x42));
    QVERIFY(!r.fromFile);
    QVERIFY(!r.saved);
}

} // namespace

class TestDataFile : public QObject {
    Q_OBJECT

private slots:
    void writesSpelledOutBytes_data();
    void writesSpelledOutBytes();
    void readsSpelledOutBytes_data();
    void readsSpelledOutBytes();
    void versionHeadBytes();
    void oldLayoutCountLimit();
    void truncatedFileFails();
    void hostileFileFails_data();
    void hostileFileFails();
    void rawImage_data();
    void rawImage();
    void rawImageBeyondMemoryFails();
    void saveFromLoggerList();
    void trimBeyondCursorFields_data();
    void trimBeyondCursorFields();
    void saveFailureKeepsOldFile();
    void loadMissingFile();
    void openDecodesAndTrims();
    void openRawImageConvertsFirst();
    void openCountHeldToFileWords_data();
    void openCountHeldToFileWords();
    void openedAndSavedAgainKeepsItsReadings_data();
    void openedAndSavedAgainKeepsItsReadings();
    void downloadOpensAsRecorded_data();
    void downloadOpensAsRecorded();
};

void TestDataFile::writesSpelledOutBytes_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("comment");
    QTest::newRow("276 null comment") << 276 << QString();
    QTest::newRow("276 empty comment") << 276 << QString("");
    QTest::newRow("277 empty comment") << 277 << QString("");
    QTest::newRow("282 text comment") << 282 << QString::fromUtf8("Kühl €");
    QTest::newRow("USB version byte 0x33") << 0x33 << QString();
}

void TestDataFile::writesSpelledOutBytes()
{
    QFETCH(int, version);
    QFETCH(QString, comment);
    const auto record = SampleRecord(quint16(version), comment);
    const std::optional<QByteArray> bytes = CFileStore::EncodeDataFile(record->readings);
    QVERIFY(bytes);
    QCOMPARE(*bytes, SampleFile(quint16(version), comment));
    QVERIFY(CFileStore::ChecksumValid(*bytes));
}

void TestDataFile::readsSpelledOutBytes_data()
{
    writesSpelledOutBytes_data();
}

void TestDataFile::readsSpelledOutBytes()
{
    QFETCH(int, version);
    QFETCH(QString, comment);
    auto r = std::make_unique<LoggerRecord>();
    r->serialNumber = "not in the file";
    r->readings.samples[2] = 0x55;
    r->imageRead[0] = 9;
    QVERIFY(CFileStore::DecodeDataFile(SampleFile(quint16(version), comment), *r));
    QCOMPARE(r->firmwareVersion, quint16(version));
    QCOMPARE(r->firmwareText, QString("Ver"));
    QCOMPARE(r->statusWord, quint32(0x80000181));
    QVERIFY(std::equal(r->imageWork.begin(), r->imageWork.end(), SampleImage().constBegin(),
                       [](quint8 a, char b) { return a == quint8(b); }));
    QCOMPARE(r->startSeconds, 0x12345678);
    QCOMPARE(r->sampleCount, 2);
    QCOMPARE(r->readings.startSeconds, 0x12345678);
    QCOMPARE(r->readings.words, 2);
    QCOMPARE(r->readings.samples[0], qint16(0x0805));
    QCOMPARE(r->readings.samples[1], qint16(quint16(0xFFFE)));
    QCOMPARE(r->readings.comment, comment);
    QCOMPARE(r->readings.comment.isNull(), comment.isNull());
    QCOMPARE(r->readings.cursor1, 1);
    QCOMPARE(r->readings.cursor2, 30000);
    QVERIFY(r->readings.viewStored);
    QCOMPARE(r->readings.intViewMax, 25.5);
    QCOMPARE(r->readings.intViewMin, -3.25);
    QCOMPARE(r->readings.intAverage, 11.125);
    QCOMPARE(r->readings.humViewMax, 12.3f);
    QCOMPARE(r->readings.extViewMax, 99.9f);
    QCOMPARE(r->readings.extAverage, 0.1f);
    QVERIFY(r->fromFile && r->saved && !r->rawImageFile);
    // Fields the file does not hold keep their values.
    QCOMPARE(r->serialNumber, QString("not in the file"));
    QCOMPARE(r->readings.samples[2], qint16(0x55));
    QCOMPARE(r->imageRead[0], quint8(9));

    // The reader stops before the checksum: a file without it reads alike.
    auto bare = std::make_unique<LoggerRecord>();
    QByteArray noSum = SampleFile(quint16(version), comment);
    noSum.chop(2);
    QVERIFY(CFileStore::DecodeDataFile(noSum, *bare));
    QCOMPARE(bare->sampleCount, 2);
    QCOMPARE(bare->readings.extAverage, 0.1f);
}

void TestDataFile::versionHeadBytes()
{
    const auto record = SampleRecord(282, QString());
    const QByteArray bytes = *CFileStore::EncodeDataFile(record->readings);
    QCOMPARE(bytes.left(12), QByteArray::fromHex("011a000000060056006500 72").replace(' ', ""));
}

void TestDataFile::oldLayoutCountLimit()
{
    auto record = SampleRecord(276, QString());
    record->readings.words = 65536;
    QVERIFY(!CFileStore::EncodeDataFile(record->readings));
    record->readings.words = 65535;
    QVERIFY(CFileStore::EncodeDataFile(record->readings));
    record->readings.recorded.firmwareVersion = 277;
    record->readings.words = kMaxSampleWords;
    const auto bytes = CFileStore::EncodeDataFile(record->readings);
    QVERIFY(bytes);
    auto back = std::make_unique<LoggerRecord>();
    QVERIFY(CFileStore::DecodeDataFile(*bytes, *back));
    QCOMPARE(back->sampleCount, kMaxSampleWords);
}

void TestDataFile::truncatedFileFails()
{
    QByteArray body = SampleFile(277, "abc");
    body.chop(2);
    for (int size = 0; size < body.size(); ++size) {
        auto r = Sentinel();
        QVERIFY2(!CFileStore::DecodeDataFile(body.left(size), *r), qPrintable(QString::number(size)));
        VerifySentinel(*r);
    }
}

void TestDataFile::hostileFileFails_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray head = Be16(282) + Str("Ver") + Be32(0);
    const QByteArray image = Be16(768) + SampleImage();
    const QByteArray tail = Str("") + Be16(0) + Be16(0) + QByteArray(1, '\0') + QByteArray(72, '\0');
    QTest::newRow("huge firmware text") << Be16(282) + Be32(0x7FFFFFF0) + QByteArray(64, 'x');
    QTest::newRow("odd text length") << Be16(282) + Be32(3) + QByteArray(64, 'x');
    QTest::newRow("image longer than 768") << head + Be16(769) + QByteArray(769, '\0') + tail;
    QTest::newRow("image length FFFF") << head + Be16(0xFFFF) + QByteArray(100, '\0');
    QTest::newRow("count above 131072") << head + image + Be32(0) + Be32(131073)
                                               + QByteArray(2 * 131073, '\0') + tail;
    QTest::newRow("negative count") << head + image + Be32(0) + Be32(0xFFFFFFFF) + tail;
    QTest::newRow("count beyond the file") << head + image + Be32(0) + Be32(100000) + tail;
    QTest::newRow("huge comment") << head + image + Be32(0) + Be32(0) + Be32(0x40000000) + QByteArray(80, '\0');
}

void TestDataFile::hostileFileFails()
{
    QFETCH(QByteArray, bytes);
    auto r = Sentinel();
    QVERIFY(!CFileStore::DecodeDataFile(bytes, *r));
    VerifySentinel(*r);
}

void TestDataFile::rawImage_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("samples");
    QTest::newRow("300 bytes") << 300 << 0;
    QTest::newRow("512 bytes") << 512 << 0;
    QTest::newRow("1024 bytes") << 1024 << 256;
    // The last byte is half a word the logger never finished: not a reading.
    QTest::newRow("1025 bytes, odd tail") << 1025 << 256;
}

void TestDataFile::rawImage()
{
    QFETCH(int, size);
    QFETCH(int, samples);
    QByteArray bytes;
    bytes.append(char(0xA5)).append(char(0x12));
    for (int i = 2; i < size; ++i)
        bytes.append(char(quint8(i + 1)));
    auto r = Sentinel();
    r->imageWork[600] = 0x66;
    r->readings.samples[samples] = 0x3333;
    r->saved = true;
    QVERIFY(CFileStore::DecodeDataFile(bytes, *r));
    QCOMPARE(r->firmwareVersion, quint16(0xA512));
    QCOMPARE(r->rawFileBytes, bytes);
    QVERIFY(r->fromFile && r->rawImageFile);
    QVERIFY(r->saved); // left as it was
    QCOMPARE(r->sampleCount, 0);
    QCOMPARE(r->readings.comment, QString(""));
    QCOMPARE(r->readings.cursor1, 0);
    QCOMPARE(r->readings.intAverage, 0.0);
    QCOMPARE(r->imageWork[1], quint8(0x12));
    QCOMPARE(r->imageWork[2], quint8(3));
    QCOMPARE(r->imageWork[511], quint8(size > 511 ? quint8(512) : 0));
    QCOMPARE(r->imageWork[600], quint8(0x66));
    if (size < 512)
        QCOMPARE(r->imageWork[size], quint8(0));
    if (samples > 0) {
        // Bytes 512 and 513 hold 513 and 514 mod 256: 0x01 0x02.
        QCOMPARE(quint16(r->readings.samples[0]), quint16(0x0102));
    }
    QCOMPARE(r->readings.samples[samples], qint16(0x3333));
}

void TestDataFile::rawImageBeyondMemoryFails()
{
    QByteArray bytes(512 + 2 * kMaxSampleWords + 1, '\0');
    bytes[0] = char(0xA5);
    auto r = Sentinel();
    QVERIFY(!CFileStore::DecodeDataFile(bytes, *r));
    VerifySentinel(*r);
    bytes.chop(1);
    QVERIFY(CFileStore::DecodeDataFile(bytes, *r));
}

void TestDataFile::saveFromLoggerList()
{
    FakeHost host;
    host.loggers.Append(*SampleRecord(277, ""));
    CFileStore store(&host);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.wlg");
    QVERIFY(store.SaveDataFile(path, 0));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), SampleFile(277, ""));
    QVERIFY(store.VerifyChecksum(path));
    QVERIFY(!store.SaveDataFile(dir.filePath("b.wlg"), 1));
    QVERIFY(!store.SaveDataFile(dir.filePath("c.wlg"), -1));
    QVERIFY(!QFile::exists(dir.filePath("b.wlg")));

    auto loaded = std::make_unique<LoggerRecord>();
    QVERIFY(store.LoadDataFile(path, *loaded));
    QCOMPARE(loaded->sampleCount, 2);
}

void TestDataFile::trimBeyondCursorFields_data()
{
    QTest::addColumn<int>("cursor1");
    QTest::addColumn<int>("cursor2");
    QTest::addColumn<bool>("kept");
    QTest::newRow("highest cursor the field holds") << 100 << 32767 << true;
    // One channel of up to 131,072 readings: 90,000 would come back 24,464.
    QTest::newRow("end past the field") << 100 << 90000 << false;
    QTest::newRow("both past the field") << 40000 << 90000 << false;
}

void TestDataFile::trimBeyondCursorFields()
{
    QFETCH(int, cursor1);
    QFETCH(int, cursor2);
    QFETCH(bool, kept);
    FakeHost host;
    auto record = SampleRecord(306, "");
    record->readings.cursor1 = cursor1;
    record->readings.cursor2 = cursor2;
    host.loggers.Append(*record);
    CFileStore store(&host);
    QTemporaryDir dir;
    const QString path = dir.filePath("trim.wlg");
    const CFileStore::SaveOutcome saved = store.SaveDataFile(path, 0);
    QVERIFY(saved);
    QCOMPARE(saved.trimDropped, !kept);

    auto loaded = std::make_unique<LoggerRecord>();
    QVERIFY(store.LoadDataFile(path, *loaded));
    // Every reading is in the file either way; only a trim that fits is.
    QCOMPARE(loaded->sampleCount, 2);
    QCOMPARE(loaded->readings.viewStored, kept);
    QCOMPARE(loaded->readings.cursor1, kept ? cursor1 : 0);
    QCOMPARE(loaded->readings.cursor2, kept ? cursor2 : 0);
}

void TestDataFile::saveFailureKeepsOldFile()
{
    FakeHost host;
    auto record = SampleRecord(276, "");
    record->readings.words = 70000;
    host.loggers.Append(*record);
    CFileStore store(&host);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.wlg");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    QVERIFY(!store.SaveDataFile(path, 0));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old"));
    QVERIFY(!store.SaveDataFile(dir.filePath("missing/a.wlg"), 0));
}

void TestDataFile::loadMissingFile()
{
    QTemporaryDir dir;
    CFileStore store(nullptr);
    auto r = Sentinel();
    QVERIFY(!store.LoadDataFile(dir.filePath("none.wlg"), *r));
    VerifySentinel(*r);
}

namespace {
int g_conversions = 0;
quint8 g_firstByteSeen = 0;
void CountingToHostOrder(quint8 *block)
{
    ++g_conversions;
    g_firstByteSeen = block[0];
}
} // namespace

void TestDataFile::openDecodesAndTrims()
{
    // Firmware 276: the older layout, serial text at byte 64, interval at
    // 14, no write pointer (the file's count stands).
    auto written = std::make_unique<LoggerRecord>();
    written->firmwareVersion = 276;
    const QByteArray serial("TL123456");
    std::copy(serial.begin(), serial.end(), written->imageWork.begin() + 64);
    written->imageWork[15] = 60;
    written->readings.words = 4;
    for (int i = 0; i < 4; ++i)
        written->readings.samples[i] = qint16(100 + i);
    written->readings.cursor1 = 1;
    written->readings.cursor2 = 2;
    written->readings.recorded = *written;
    written->readings.image = written->imageWork;
    FakeHost host;
    host.loggers.Append(*written);
    CFileStore store(&host);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.wlg");
    QVERIFY(store.SaveDataFile(path, 0));

    auto r = std::make_unique<LoggerRecord>();
    g_conversions = 0;
    QVERIFY(store.OpenDataFile(path, *r, CountingToHostOrder));
    QCOMPARE(g_conversions, 0);
    QCOMPARE(r->serialNumber, QString("TL123456"));
    QCOMPARE(r->intervalSeconds, 60);
    QCOMPARE(r->readings.intervalSeconds, 60);
    QCOMPARE(r->readings.words, 4);
    QCOMPARE(r->readings.untrimmedCount, 4);
    QCOMPARE(r->readings.viewWords, 2);
    QVERIFY(r->readings.viewStored);

    auto untouched = Sentinel();
    QVERIFY(!store.OpenDataFile(dir.filePath("none.wlg"), *untouched, CountingToHostOrder));
    VerifySentinel(*untouched);
    CFileStore hostless(nullptr);
    QVERIFY(!hostless.OpenDataFile(path, *untouched, CountingToHostOrder));
    VerifySentinel(*untouched);
}

void TestDataFile::openRawImageConvertsFirst()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("DATA.BIN");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytes(600, '\0');
        bytes[0] = char(0xA5);
        bytes[1] = char(0x07);
        file.write(bytes);
    }
    FakeHost host;
    CFileStore store(&host);
    auto r = std::make_unique<LoggerRecord>();
    g_conversions = 0;
    QVERIFY(store.OpenDataFile(path, *r, CountingToHostOrder));
    QCOMPARE(g_conversions, 1);
    QCOMPARE(g_firstByteSeen, quint8(0xA5));
    QVERIFY(r->rawImageFile);
    QVERIFY(r->usbModel);
    QCOMPARE(r->firmwareVersion, quint16(0x07));
}

void TestDataFile::openCountHeldToFileWords_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("sampleCount");

    // A data file of four readings whose image announces `words` of them.
    const auto dataFile = [](quint16 version, int pointerOffset, const QByteArray &pointer) {
        QByteArray image(768, '\0');
        image.replace(pointerOffset, pointer.size(), pointer);
        image[6] = 1; // newer layout: one 4096-byte memory page
        QByteArray body = Be16(version) + Str("") + Be32(0) + Be16(768) + image + Be32(0);
        body += version <= 276 ? Be16(4) : Be32(4);
        for (int i = 0; i < 4; ++i)
            body += version <= 276 ? Be32(quint32(100 + i)) : Be16(quint16(100 + i));
        body += Str("") + Be16(0) + Be16(0) + QByteArray(1, '\0');
        for (int i = 0; i < 9; ++i)
            body += BeDouble(0.0);
        return WithSum(body);
    };
    // A raw image of 600 bytes: 44 words after its 512-byte head, the write
    // pointer at 32 in bytes.
    const auto rawImage = [](quint16 pointer, int size = 600, quint16 memoryBytes = 0,
                             int writtenWords = 44) {
        QByteArray bytes(size, '\0');
        bytes[0] = char(0xA5);
        bytes[1] = char(0x07);
        bytes.replace(30, 2, Be16(memoryBytes));
        bytes.replace(32, 2, Be16(pointer));
        // Memory the logger has not written yet is erased: all ones.
        for (int at = 512 + 2 * writtenWords; at < size; ++at)
            bytes[at] = char(0xFF);
        return bytes;
    };
    QTest::newRow("older layout announces 100") << dataFile(276, 32, Be16(200)) << 4;
    // The file's own count stands where its image, read before the logger
    // recorded its last readings, announces fewer.
    QTest::newRow("older layout announces 3") << dataFile(276, 32, Be16(6)) << 4;
    QTest::newRow("extension announces 100") << dataFile(279, 184, Be32(200)) << 4;
    QTest::newRow("newer layout announces 1000") << dataFile(282, 56, Be32(2000)) << 4;
    QTest::newRow("newer layout announces 2") << dataFile(282, 56, Be32(4)) << 4;
    QTest::newRow("raw image announces 100") << rawImage(200) << 44;
    QTest::newRow("raw image announces 10") << rawImage(20) << 10;
    QTest::newRow("raw image of 300 bytes announces 400") << rawImage(800, 300) << 0;
    QTest::newRow("raw image, last word half written") << rawImage(90, 601) << 44;
    // Write pointer past a 64-byte memory: the erased words after the 10
    // written ones are no readings.
    QTest::newRow("raw image, pointer past its memory") << rawImage(0xFFFE, 600, 64, 10) << 10;
    QTest::newRow("raw image, pointer inside its memory") << rawImage(40, 600, 64, 10) << 20;
}

void TestDataFile::openCountHeldToFileWords()
{
    QFETCH(QByteArray, file);
    QFETCH(int, sampleCount);
    QTemporaryDir dir;
    const QString path = dir.filePath("count.wlg");
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(file), qint64(file.size()));
    }
    FakeHost host;
    CFileStore store(&host);
    auto r = std::make_unique<LoggerRecord>();
    QVERIFY(store.OpenDataFile(path, *r, nullptr));
    QCOMPARE(r->readings.words, sampleCount);
    QCOMPARE(r->readings.viewWords, sampleCount);
    QCOMPARE(r->readings.untrimmedCount, sampleCount);

    // The caller learns when fewer words were taken than announced.
    auto again = std::make_unique<LoggerRecord>();
    const CFileStore::OpenOutcome outcome = store.OpenDataBytes(file, *again, nullptr);
    QVERIFY(outcome);
    QCOMPARE(outcome.takenWords, sampleCount);
    QCOMPARE(outcome.CutShort(), outcome.announcedWords > sampleCount);
}

namespace {

constexpr qint32 kLoggerStart = 600000000;
constexpr qint32 kDayEarly = kLoggerStart - 86400;
constexpr int kFileWords = 4;

// A data file of four readings of one channel, 5 s apart, whose image gives
// the logger's start and announces `announced` words, and whose own start
// field holds `fileStart`.
QByteArray ReadingsFile(quint16 version, qint32 fileStart, int announced)
{
    QByteArray image(768, '\0');
    const bool newer = version >= 282;
    image.replace(40, 4, Be32(quint32(kLoggerStart)));
    if (newer) {
        image[6] = 1; // one 4096-byte memory page
        image.replace(8, 4, Be32(0x01000040));
        image.replace(20, 2, Be16(5));
        image.replace(56, 4, Be32(quint32(2 * announced)));
        image[192] = 1;
    } else {
        image[30] = 1;
        image.replace(14, 2, Be16(5));
        image.replace(16, 2, Be16(0x0040));
        image[124] = 1;
        image.replace(126, 2, Be16(0x0100));
        image.replace(184, 4, Be32(quint32(2 * announced)));
    }
    QByteArray body = Be16(version) + Str("") + Be32(0) + Be16(768) + image + Be32(quint32(fileStart))
                      + Be32(kFileWords);
    for (int i = 0; i < kFileWords; ++i)
        body += Be16(quint16(200 + i));
    body += Str("") + Be16(0) + Be16(0) + QByteArray(1, '\0');
    for (int i = 0; i < 9; ++i)
        body += BeDouble(0.0);
    return WithSum(body);
}

} // namespace

void TestDataFile::openedAndSavedAgainKeepsItsReadings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint32>("start");
    QTest::addColumn<bool>("sameBytes");

    QTest::newRow("newer layout, saved after its download")
        << ReadingsFile(282, kLoggerStart, kFileWords) << kLoggerStart << true;
    // The image was read before the logger recorded its last readings.
    QTest::newRow("newer layout, image counting fewer words")
        << ReadingsFile(282, kLoggerStart, 2) << kLoggerStart << true;
    QTest::newRow("older layout, image counting fewer words")
        << ReadingsFile(279, kLoggerStart, 2) << kLoggerStart << true;
    // Saved by an earlier version after the configuration was read again:
    // the day-early start of that read. Shown at its image's start, as it
    // always was, and saved again with it.
    QTest::newRow("newer layout, day-early start of an earlier version")
        << ReadingsFile(282, kDayEarly, kFileWords) << kLoggerStart << false;
    QTest::newRow("older layout, day-early start of an earlier version")
        << ReadingsFile(279, kDayEarly, kFileWords) << kLoggerStart << false;
}

void TestDataFile::openedAndSavedAgainKeepsItsReadings()
{
    QFETCH(QByteArray, file);
    QFETCH(qint32, start);
    QFETCH(bool, sameBytes);
    FakeHost host;
    CFileStore store(&host);
    auto opened = std::make_unique<LoggerRecord>();
    QVERIFY(store.OpenDataBytes(file, *opened, nullptr));
    QCOMPARE(opened->readings.startSeconds, start);
    QCOMPARE(opened->readings.startTime, LinkHost::SecondsToDateTime(start));
    QCOMPARE(opened->readings.viewStart, LinkHost::SecondsToDateTime(start));
    QCOMPARE(opened->readings.words, kFileWords);
    QCOMPARE(opened->readings.viewWords, kFileWords);
    QCOMPARE(opened->readings.intervalSeconds, 5);

    const std::optional<QByteArray> saved = CFileStore::EncodeDataFile(opened->readings);
    QVERIFY(saved);
    if (sameBytes)
        QCOMPARE(*saved, file);
    auto again = std::make_unique<LoggerRecord>();
    QVERIFY(CFileStore::DecodeDataFile(*saved, *again));
    QCOMPARE(again->readings.startSeconds, start);
    QCOMPARE(again->readings.words, kFileWords);
    for (int i = 0; i < kFileWords; ++i)
        QCOMPARE(again->readings.samples[size_t(i)], qint16(200 + i));
}

namespace {

// A download as the logger sends it to the receive side of its link: the
// readings in one block, announced, placed, and the trailer with their
// count and the times of the first and last.
QByteArray DownloadReplies(int firmware, const QByteArray &words, quint32 start, quint32 end)
{
    const bool shortOffsets = firmware <= 276;
    const auto hex = [](quint32 value, int digits) {
        return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
    };
    const int offsetDigits = shortOffsets ? 4 : 8;
    const quint32 trailerMark = shortOffsets ? 0xFFFF : 0xFFFFFFFF;
    return ".10" + hex(quint32(words.size()), 4) + "\r" + words + ".0F" + hex(0, offsetDigits) + "\r" + ".0F"
           + hex(trailerMark, offsetDigits) + hex(quint32(words.size() / 2), offsetDigits) + hex(start, 8)
           + hex(end, 8) + "\r";
}

} // namespace

void TestDataFile::downloadOpensAsRecorded_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("reader");
    const QString longName = QStringLiteral("A.Vandenberghe-Smits");
    const QString beyondLatin1 = QString::fromUtf8("\u0141.Kowalski");
    for (int firmware : {276, 279, 306}) {
        QTest::addRow("firmware %d, a reader's name of 20 characters", firmware) << firmware << longName;
        QTest::addRow("firmware %d, a reader's name beyond Latin-1", firmware) << firmware << beyondLatin1;
    }
}

void TestDataFile::downloadOpensAsRecorded()
{
    QFETCH(int, firmware);
    QFETCH(QString, reader);
    // A logger of the internal channel alone, downloaded by a user whose
    // number and name the image cannot hold whole, from a record whose
    // draft for the next trip says other things than the logger: a zone and
    // a daylight switch (which the older layout does not hold), levels and
    // delays of channels it has no sensor for, and another reader.
    LinkTestHost host;
    host.employeeNumber = 300;
    host.userShortName = reader;
    std::unique_ptr<CComm> link;
    host.AddLogger(QStringLiteral("/dev/ttyEMU0"), link);
    host.loggers.Edit(0, [firmware](LoggerRecord &r) { r.firmwareVersion = quint16(firmware); });
    ImageParams params;
    params.writePointerBytes = 8;
    QByteArray image = LayoutImage(params, firmware);
    if (firmware >= ConfigImage::kFirstNewLayoutFirmware)
        image[ConfigImage::New::kZoneHours] = 1;
    link->Receiver()->Feed(ConfigReply(image, 0));
    host.loggers.Edit(0, [](LoggerRecord &r) {
        r.loggerZoneHours = 2;
        r.loggerDaylight = 1;
        r.extHH = 30.0;
        r.extH = 25.0;
        r.extConsecutiveDelay = 4;
        r.humLL = 10.0;
        r.humTotalDelay = 6;
        r.userIdDownloaded = 9;
        r.userNameDownloaded = QStringLiteral("B.Other");
        r.MarkDraftEdited();
    });
    // The read in front of the download, and the download.
    link->Receiver()->Feed(ConfigReply(image, 0));
    const QByteArray words = QByteArray::fromHex("00c800d200dc00e6");
    link->Receiver()->Feed(DownloadReplies(firmware, words, 600000000, 600000180));
    const auto downloaded = std::make_unique<LoggerRecord>(host.loggers.Lock()->at(0));
    const LoggerRecord &record = *downloaded;
    QVERIFY(record.dataPresent);
    QCOMPARE(record.readings.words, 4);

    const std::optional<QByteArray> file = CFileStore::EncodeDataFile(record.readings);
    QVERIFY(file);
    CFileStore store(&host);
    auto opened = std::make_unique<LoggerRecord>();
    QVERIFY(store.OpenDataBytes(*file, *opened, nullptr));
    QCOMPARE(ConfigurationFields(record.readings.recorded), ConfigurationFields(opened->readings.recorded));
    // Neither the draft's zone nor its levels are what the logger recorded
    // under.
    const LoggerConfiguration &recorded = record.readings.recorded;
    QCOMPARE(int(recorded.loggerZoneHours), firmware >= ConfigImage::kFirstNewLayoutFirmware ? 1 : 0);
    QCOMPARE(int(recorded.loggerDaylight), 0);
    QCOMPARE(recorded.extHH, 0.0);
    QCOMPARE(recorded.extConsecutiveDelay, quint16(0));
    QCOMPARE(recorded.humTotalDelay, quint16(0));
    QCOMPARE(opened->readings.startTime, record.readings.startTime);
    QCOMPARE(opened->readings.words, record.readings.words);
}

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
