#include "link/cgestionserie.h"
#include "link/configimage.h"
#include "link/linkhost.h"
#include "support/configurationfields.h"

#include <QtTest>

#include <memory>
#include <optional>

using ConfigImage::Bytes;

namespace {

// A host with a scripted logged-in user.
class TestHost : public LinkHost {
public:
    bool LoggedIn() const override { return loggedIn; }
    bool CanDownload() const override { return true; }
    bool CanConfigure() const override { return true; }
    int CurrentEmployeeNumber() const override { return employee; }
    QString CurrentUserName() const override { return userName; }
    QString CurrentUserShortName() const override { return shortName; }
    // A user administration that changed its user between the single
    // answers above: its snapshot differs from them.
    UserStamp CurrentUserStamp() const override
    {
        return snapshot ? *snapshot : LinkHost::CurrentUserStamp();
    }

    bool loggedIn = true;
    std::optional<UserStamp> snapshot;
    int employee = 300;
    QString userName = QStringLiteral("jdoe");
    QString shortName = QStringLiteral("J.Doe");
};

// Image patches, "offset:hex" each.
using Patches = QStringList;

void Apply(Bytes &image, const Patches &patches)
{
    for (const QString &patch : patches) {
        const int colon = patch.indexOf(QLatin1Char(':'));
        const int offset = patch.left(colon).toInt();
        const QByteArray bytes = QByteArray::fromHex(patch.mid(colon + 1).toLatin1());
        for (int i = 0; i < bytes.size(); ++i)
            image[offset + i] = quint8(bytes[i]);
    }
}

QByteArray Slice(const Bytes &image, int offset, int count)
{
    return QByteArray(reinterpret_cast<const char *>(image.data() + offset), count).toHex();
}

QDateTime Local(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// "KQ-CC-123-4567", "KQ-CC-S-8-L" and "Cold room", NUL-ended.
const char kSerialHex[] = "4b512d43432d3132332d3435363700ff";
const char kProductHex[] = "4b512d43432d532d382d4c00";
const char kDescriptionHex[] = "436f6c6420726f6f6d00";

std::unique_ptr<LoggerRecord> OldRecord(quint16 firmware, const Patches &patches)
{
    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = firmware;
    Apply(record->imageWork,
          {QStringLiteral("64:") + kSerialHex, QStringLiteral("80:") + kProductHex,
           QStringLiteral("96:") + kDescriptionHex});
    Apply(record->imageWork, patches);
    return record;
}

// A consistent newer-layout image in host order.
std::unique_ptr<LoggerRecord> NewRecord(quint16 firmware, const Patches &patches)
{
    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = firmware;
    Apply(record->imageWork,
          {QStringLiteral("128:") + kDescriptionHex, QStringLiteral("160:") + kSerialHex,
           QStringLiteral("176:") + kProductHex, QStringLiteral("224:") + kSerialHex,
           QStringLiteral("240:") + kProductHex,
           "4:d850",      // range -40 .. 80
           "6:20",        // 32 pages: 131,072 bytes
           "8:07000010",  // all channels, programmed
           "20:012c",     // 300 s
           "22:0005",     // trip 5
           "24:270f",     // of 9999
           "72:00010001", // internal delays
           "192:07"});
    Apply(record->imageWork, patches);
    return record;
}

} // namespace

class TestConfigDecode : public QObject {
    Q_OBJECT
private slots:
    void oldLayoutCounts_data();
    void oldLayoutCounts();
    void oldLayoutFields();
    void blankMemory_data();
    void blankMemory();
    void consistency_data();
    void consistency();
    void rangeClamp_data();
    void rangeClamp();
    void newLayoutPassword_data();
    void newLayoutPassword();
    void newLayoutInterval_data();
    void newLayoutInterval();
    void newLayoutSampleCount_data();
    void newLayoutSampleCount();
    void newLayoutPresence_data();
    void newLayoutPresence();
    void newLayoutFields();
    void newLayoutFromLoggerOrder();
    void readerStamp_data();
    void readerStamp();
    void fileLayoutByFirmware_data();
    void fileLayoutByFirmware();
    void fileOlderLayout();
    void fileReadsAsDownload_data();
    void fileReadsAsDownload();
    void fileUsbModel_data();
    void fileUsbModel();
};

void TestConfigDecode::oldLayoutCounts_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<Patches>("patches");
    QTest::addColumn<int>("memorySize");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("presence");
    QTest::addColumn<int>("channelCount");
    QTest::addColumn<uint>("stopAfter");

    // Firmware 276 ignores the extension bytes (124, 126, 180, 184).
    const Patches extension{"124:07", "126:0700", "180:000003e8", "184:00000400"};
    QTest::newRow("276: memory and pointer in bytes, internal forced on")
        << 276 << (extension + Patches{"16:0010", "30:8000", "32:0100", "38:0064"}) << 32768
        << 128 << 0x01000010u << 1 << 1 << 100u;
    QTest::newRow("277: memory in pages, 32-bit pointer")
        << 277 << Patches{"16:0010", "126:0100", "124:01", "30:20", "184:00000200",
                          "180:00000064"}
        << 131072 << 256 << 0x01000010u << 1 << 1 << 100u;
    QTest::newRow("279: byte 30 = 32 is 131,072 bytes")
        << 279 << Patches{"126:0100", "124:01", "30:20"} << 131072 << 0 << 0x01000000u << 1 << 1
        << 0u;
    QTest::newRow("279: pointer beyond the memory gives 0")
        << 279 << Patches{"126:0100", "124:01", "30:02", "184:00004e20"} << 8192 << 0
        << 0x01000000u << 1 << 1 << 0u;
    QTest::newRow("281: every sensor")
        << 281 << Patches{"126:0700", "124:07", "30:ff", "184:00000400"} << 1044480 << 512
        << 0x07000000u << 7 << 4 << 0u;
    QTest::newRow("279: external probe only")
        << 279 << Patches{"126:0300", "124:02", "30:20"} << 131072 << 0 << 0x03000000u << 2 << 1
        << 0u;
    QTest::newRow("279: count bounded by the sample array")
        << 279 << Patches{"126:0100", "124:01", "30:ff", "184:000ff000"} << 1044480 << 131072
        << 0x01000000u << 1 << 1 << 0u;
}

void TestConfigDecode::oldLayoutCounts()
{
    QFETCH(int, firmware);
    QFETCH(Patches, patches);
    QFETCH(int, memorySize);
    QFETCH(int, sampleCount);
    QFETCH(uint, flags);
    QFETCH(int, presence);
    QFETCH(int, channelCount);
    QFETCH(uint, stopAfter);

    TestHost host;
    auto record = OldRecord(quint16(firmware), patches);
    QVERIFY(CGestionSerie::DecodeConfigOld(*record, false, host));
    QCOMPARE(record->memorySize, memorySize);
    QCOMPARE(record->sampleCount, sampleCount);
    // The readings the record holds keep their own count.
    QCOMPARE(record->readings.words, 0);
    QCOMPARE(record->flags, quint32(flags));
    QCOMPARE(int(record->sensorPresence), presence);
    QCOMPARE(record->channelCount, channelCount);
    QCOMPARE(record->stopAfterReadings, quint32(stopAfter));
}

void TestConfigDecode::oldLayoutFields()
{
    TestHost host;
    auto record = OldRecord(279, {
        "96:4142434445464748494a4b4c4d4e4f50", "128:5152000000", // 16 + 2 characters
        "1:05", "4:00000e10", "8:00001c20", "12:005a", "14:012c", "16:0010",
        "18:09c4", "20:0898", "22:01f4", "24:fe0c", "26:0000", "28:000a",
        "30:20", "35:d8", "36:50", "40:00015180", "48:0915", "50:fb05", "52:0915",
        "54:0005", "56:270f", "60:0000003c", "120:80001234", "124:07", "126:0700",
        "144:0bb8", "146:0af0", "148:0000", "150:fc18", "152:0000", "154:0003",
        "156:f7bd", "158:0c1c", "160:fb05",
        "162:1f40", "164:1b58", "166:0fa0", "168:03e8", "170:0002", "172:0000",
        "174:0fa0", "176:1770", "178:0915"});
    record->fromFile = true;

    QVERIFY(CGestionSerie::DecodeConfigOld(*record, false, host));
    QCOMPARE(record->fromFile, false);
    QCOMPARE(int(record->deviceType), 5);
    QCOMPARE(record->serialNumber, QStringLiteral("KQ-CC-123-4567"));
    QCOMPARE(record->productCode, QStringLiteral("KQ-CC-S-8-L"));
    QCOMPARE(record->description, QStringLiteral("ABCDEFGHIJKLMNOPQR"));
    QCOMPARE(record->tripCount, 5);
    QCOMPARE(record->maxTrips, 9999);
    QCOMPARE(record->rangeMin, -40);
    QCOMPARE(record->rangeMax, 80);
    QCOMPARE(record->intHH, 25.0);
    QCOMPARE(record->intH, 22.0);
    QCOMPARE(record->intL, 5.0);
    QCOMPARE(record->intLL, -5.0);
    QCOMPARE(record->intConsecutiveDelay, quint16(1)); // 0 read as 1
    QCOMPARE(record->intTotalDelay, quint16(10));
    QCOMPARE(record->startSeconds, 0);
    QCOMPARE(record->startTime, Local(2000, 1, 2, 0, 0, 0));
    QCOMPARE(record->loggerEndTime, Local(2000, 1, 1, 0, 1, 0));
    QCOMPARE(record->startAtSeconds, 3600u);
    QCOMPARE(record->stopAtSeconds, 7200u);
    QCOMPARE(record->startDelayMinutes, quint16(90));
    QCOMPARE(record->intervalSeconds, 300);
    QCOMPARE(record->intMin, 23.2);  // 23.25 by tenth truncation
    QCOMPARE(record->intMax, -12.7); // -12.75 toward zero
    QCOMPARE(record->intLoggerStat, 23.2 + double(0.01f));
    QCOMPARE(record->passwordWord, 0x80001234u);
    QCOMPARE(record->extHH, 30.0);
    QCOMPARE(record->extLL, -10.0);
    QCOMPARE(record->extConsecutiveDelay, quint16(1));
    QCOMPARE(record->extTotalDelay, quint16(3));
    QCOMPARE(record->extMin, -21.1); // -21.15
    QCOMPARE(record->extMax, 31.0);
    QCOMPARE(record->extLoggerStat, -12.7 + double(0.01f));
    QCOMPARE(record->humHH, 80.0);
    QCOMPARE(record->humLL, 10.0);
    QCOMPARE(record->humConsecutiveDelay, quint16(2));
    QCOMPARE(record->humTotalDelay, quint16(1));
    QCOMPARE(record->humMin, 40.0);
    QCOMPARE(record->humMax, 60.0);
    QCOMPARE(record->humLoggerStat, 23.2 + double(0.01f));
}

void TestConfigDecode::blankMemory_data()
{
    QTest::addColumn<bool>("newLayout");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("erasedMarks");
    QTest::addColumn<bool>("blank");

    QTest::newRow("older, page unlocked") << false << false << true << true;
    QTest::newRow("older, page locked") << false << true << true << true;
    QTest::newRow("older, mark byte written") << false << true << false << false;
    QTest::newRow("newer, page unlocked") << true << false << true << true;
    QTest::newRow("newer, page locked") << true << true << true << true;
    QTest::newRow("newer, mark byte written") << true << true << false << false;
}

void TestConfigDecode::blankMemory()
{
    QFETCH(bool, newLayout);
    QFETCH(bool, locked);
    QFETCH(bool, erasedMarks);
    QFETCH(bool, blank);

    TestHost host;
    LinkSettings settings;
    settings.adminSerial = QStringLiteral("KQ-CC-999-0001");
    settings.adminProductionCode = QStringLiteral("KQ-CC-S-8-H");
    settings.adminMaxTrip = 50;
    host.SetLinkSettings(settings);
    host.window->m_pageLocked = locked;

    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = newLayout ? 282 : 279;
    record->imageWork.fill(0xFF);
    record->imageWork[1] = 0x05;
    if (!erasedMarks)
        record->imageWork[newLayout ? 318 : 125] = 0x00;
    record->serialNumber = QStringLiteral("old serial");
    record->description = QStringLiteral("old description");
    record->tripCount = 7;
    record->maxTrips = 9;
    record->flags = 0x55;
    record->intHH = 1.5;
    record->ready = true;
    record->fromFile = true;

    const bool result = newLayout ? CGestionSerie::DecodeConfigNew(*record, false, host)
                                  : CGestionSerie::DecodeConfigOld(*record, false, host);
    QCOMPARE(int(record->deviceType), 5);
    QCOMPARE(record->description, QString());
    QCOMPARE(record->fromFile, newLayout); // only the older decoder clears it

    if (!blank) {
        // Not blank: the rest of the image is decoded.
        QCOMPARE(record->tripCount, 0xFFFF);
        QCOMPARE(host.programTimesRequest.load(), false);
        // The newer decoder finds an image without identity inconsistent.
        QCOMPARE(result, !newLayout);
        return;
    }

    QCOMPARE(result, false);
    QCOMPARE(record->tripCount, 7);
    QCOMPARE(record->flags, 0x55u);
    QCOMPARE(record->intHH, 1.5);
    QCOMPARE(host.window->m_memoryNotInitialised.load(), false);
    if (locked) {
        QCOMPARE(record->serialNumber, QStringLiteral("KQ-CC-999-0001"));
        QCOMPARE(record->productCode, QStringLiteral("KQ-CC-S-8-H"));
        QCOMPARE(record->maxTrips, 50);
        QCOMPARE(record->ready, false);
        QCOMPARE(host.programTimesRequest.load(), true);
    } else {
        QCOMPARE(record->serialNumber, QString());
        QCOMPARE(record->productCode, QString());
        QCOMPARE(record->maxTrips, 9);
        QCOMPARE(record->ready, true);
        QCOMPARE(host.programTimesRequest.load(), false);
    }
}

void TestConfigDecode::consistency_data()
{
    QTest::addColumn<Patches>("patches");
    QTest::addColumn<bool>("consistent");

    const QString noText = QStringLiteral("00");
    QTest::newRow("consistent") << Patches{} << true;
    QTest::newRow("serial check empty") << Patches{"224:00"} << true;
    QTest::newRow("serial differs from its check")
        << Patches{"224:4b512d43432d3132332d3435363800"} << false;
    QTest::newRow("serial check differs only in case")
        << Patches{"224:6b712d43432d3132332d3435363700"} << false;
    QTest::newRow("product check empty") << Patches{"240:00"} << true;
    QTest::newRow("product differs from its check") << Patches{"240:4b512d43432d53542d3100"}
                                                    << false;
    QTest::newRow("all four identity texts empty")
        << Patches{"160:00", "176:00", "224:00", "240:00"} << false;
    QTest::newRow("range minimum not -40") << Patches{"4:d9"} << false;
    QTest::newRow("range maximum not 80") << Patches{"5:55"} << false;
    QTest::newRow("trip limit above 9999") << Patches{"22:0000", "24:2710"} << false;
    QTest::newRow("trip count above the limit") << Patches{"22:0005", "24:0004"} << false;
    QTest::newRow("trip count at the limit") << Patches{"22:0004", "24:0004"} << true;
}

void TestConfigDecode::consistency()
{
    QFETCH(Patches, patches);
    QFETCH(bool, consistent);
    TestHost host;
    auto record = NewRecord(282, patches);
    QCOMPARE(CGestionSerie::DecodeConfigNew(*record, true, host), consistent);
    // An inconsistent image is decoded all the same.
    QCOMPARE(record->intervalSeconds, 300);
    QCOMPARE(record->channelCount, 4);
}

void TestConfigDecode::rangeClamp_data()
{
    QTest::addColumn<Patches>("levels"); // internal HH, H, L, LL at 64
    QTest::addColumn<double>("hh");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("l");
    QTest::addColumn<double>("ll");

    QTest::newRow("HH 90 becomes 80") << Patches{"64:232807d00000fc18"} << 80.0 << 20.0 << 0.0
                                      << -10.0;
    QTest::newRow("L -45 becomes -39") << Patches{"64:09c407d0ee6cf060"} << 25.0 << 20.0
                                       << -39.0 << -40.0;
    QTest::newRow("H 85 becomes 79, LL -41 becomes -40")
        << Patches{"64:09c4213400005ff0"} << 25.0 << 79.0 << 0.0 << -40.0;
    QTest::newRow("HH below the range becomes the maximum")
        << Patches{"64:ee6c07d00000fc18"} << 80.0 << 20.0 << 0.0 << -10.0;
    QTest::newRow("levels on the bounds stay")
        << Patches{"64:1f401f40f060f060"} << 80.0 << 80.0 << -40.0 << -40.0;
    QTest::newRow("L above the range becomes minimum + 1, LL the minimum")
        << Patches{"64:09c407d020d020d0"} << 25.0 << 20.0 << -39.0 << -40.0;
}

void TestConfigDecode::rangeClamp()
{
    QFETCH(Patches, levels);
    QFETCH(double, hh);
    QFETCH(double, h);
    QFETCH(double, l);
    QFETCH(double, ll);

    TestHost host;
    // The external levels are not held inside the range.
    auto record = NewRecord(282, levels + Patches{"82:2328fe0cfe0cee6c"});
    CGestionSerie::DecodeConfigNew(*record, true, host);
    QCOMPARE(record->intHH, hh);
    QCOMPARE(record->intH, h);
    QCOMPARE(record->intL, l);
    QCOMPARE(record->intLL, ll);
    QCOMPARE(record->extHH, 90.0);
    QCOMPARE(record->extLL, -45.0);
}

void TestConfigDecode::newLayoutPassword_data()
{
    QTest::addColumn<uint>("stored");
    QTest::addColumn<uint>("password");

    QTest::newRow("marked: mark cleared, password and permissions kept")
        << 0x8A5A1234u << 0x80001234u;
    QTest::newRow("marked, permissions only") << 0xCA5A0000u << 0xC0000000u;
    QTest::newRow("marked, bits 28-31 all kept") << 0xFA5A00FFu << 0xF00000FFu;
    QTest::newRow("mark with one bit different") << 0x8A5B1234u << 0u;
    QTest::newRow("no mark") << 0x81231234u << 0u;
    QTest::newRow("low 28 bits clear") << 0xC0000000u << 0u;
    QTest::newRow("mark only") << 0x0A5A0000u << 0u;
}

void TestConfigDecode::newLayoutPassword()
{
    QFETCH(uint, stored);
    QFETCH(uint, password);
    TestHost host;
    auto record = NewRecord(282, {});
    LinkHost::PutBigEndian(record->imageWork.data(), 48, stored, 32);
    CGestionSerie::DecodeConfigNew(*record, true, host);
    QCOMPARE(record->passwordWord, quint32(password));
}

void TestConfigDecode::newLayoutInterval_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<Patches>("flags");
    QTest::addColumn<int>("interval");

    QTest::newRow("306, halved flag: doubled") << 306 << Patches{"8:0f000010"} << 600;
    QTest::newRow("305, halved flag: as stored") << 305 << Patches{"8:0f000010"} << 300;
    QTest::newRow("306 without the flag") << 306 << Patches{"8:07000010"} << 300;
    QTest::newRow("282, halved flag") << 282 << Patches{"8:0f000010"} << 300;
}

void TestConfigDecode::newLayoutInterval()
{
    QFETCH(int, firmware);
    QFETCH(Patches, flags);
    QFETCH(int, interval);
    TestHost host;
    auto record = NewRecord(quint16(firmware), flags + Patches{"20:012c"});
    CGestionSerie::DecodeConfigNew(*record, true, host);
    QCOMPARE(record->intervalSeconds, interval);
}

void TestConfigDecode::newLayoutSampleCount_data()
{
    QTest::addColumn<QString>("memoryPages");
    QTest::addColumn<QString>("pointer");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("notInitialised");

    QTest::newRow("256 words") << "20" << "00000200" << false << false << 256 << false;
    QTest::newRow("more words than bytes: not initialised")
        << "01" << "00004000" << false << false << 0 << true;
    QTest::newRow("as many words as bytes") << "01" << "00002000" << false << false << 4096
                                            << false;
    QTest::newRow("bounded by the sample array")
        << "ff" << "000ff000" << false << false << 131072 << false;
    QTest::newRow("wrapped memory of a file is full")
        << "20" << "00000200" << true << true << 65150 << false;
    QTest::newRow("wrapped flag ignored on a live read")
        << "20" << "00000200" << false << true << 256 << false;
    QTest::newRow("wrapped file without memory size")
        << "00" << "00000200" << true << true << 0 << false;
}

void TestConfigDecode::newLayoutSampleCount()
{
    QFETCH(QString, memoryPages);
    QFETCH(QString, pointer);
    QFETCH(bool, fromFile);
    QFETCH(bool, wrapped);
    QFETCH(int, count);
    QFETCH(bool, notInitialised);

    TestHost host;
    auto record = NewRecord(282, {"6:" + memoryPages, "56:" + pointer});
    record->fromFile = fromFile;
    record->statusWord = wrapped ? LoggerStatus::kMemoryWrapped : 0;
    record->sampleCount = 999;
    record->readings.cursor1 = 3;
    record->readings.cursor2 = 9;
    CGestionSerie::DecodeConfigNew(*record, fromFile, host);
    QCOMPARE(record->sampleCount, count);
    QCOMPARE(record->downloadedCount, count);
    QCOMPARE(record->readings.words, 0);
    QCOMPARE(record->autoDownloadBlocked, notInitialised);
    QCOMPARE(host.window->m_memoryNotInitialised.load(), notInitialised);
    QCOMPARE(record->readings.cursor1, 3);
    QCOMPARE(record->readings.cursor2, 9);
}

void TestConfigDecode::newLayoutPresence_data()
{
    QTest::addColumn<QString>("presenceByte");
    QTest::addColumn<QString>("flagsField");
    QTest::addColumn<int>("presence");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("channelCount");

    QTest::newRow("every sensor") << "07" << "07000000" << 7 << 0x07000000u << 4;
    QTest::newRow("external probe only clears internal")
        << "02" << "07000000" << 2 << 0x02000000u << 1;
    QTest::newRow("above 7 counts as internal thermistor")
        << "09" << "07000000" << 1 << 0x01000000u << 1;
    QTest::newRow("thermistor and digital sensor") << "05" << "07000000" << 5 << 0x05000000u
                                                   << 3;
    QTest::newRow("digital sensor, humidity off") << "04" << "01000000" << 4 << 0x01000000u
                                                  << 1;
    QTest::newRow("probe with thermistor") << "03" << "07000000" << 3 << 0x03000000u << 2;
}

void TestConfigDecode::newLayoutPresence()
{
    QFETCH(QString, presenceByte);
    QFETCH(QString, flagsField);
    QFETCH(int, presence);
    QFETCH(uint, flags);
    QFETCH(int, channelCount);
    TestHost host;
    auto record = NewRecord(282, {"192:" + presenceByte, "8:" + flagsField});
    CGestionSerie::DecodeConfigNew(*record, true, host);
    QCOMPARE(int(record->sensorPresence), presence);
    QCOMPARE(record->flags, quint32(flags));
    QCOMPARE(record->channelCount, channelCount);
}

void TestConfigDecode::newLayoutFields()
{
    TestHost host;
    auto record = NewRecord(282, {
        "1:03", "16:02", "17:01", "18:005a", "32:00000e10", "36:00001c20", "40:00015180",
        "44:0000003c", "52:00000064",
        "64:09c407d001f4fe0c", "72:00000005", "76:ffed04d20915",
        "82:0bb80af00000fc18", "90:00000003", "94:f7bd0c1cfb05",
        "100:1f401b580fa003e8", "108:00020000", "112:0fa017700915",
        "128:32b04320b000", "206:07", "207:09", "208:4a2e446f6500"});
    QVERIFY(CGestionSerie::DecodeConfigNew(*record, true, host));
    QCOMPARE(int(record->deviceType), 3);
    QCOMPARE(record->description, QStringLiteral("2\u00B0C \u00B0"));
    QCOMPARE(record->serialNumber, QStringLiteral("KQ-CC-123-4567"));
    QCOMPARE(record->serialCheck, QStringLiteral("KQ-CC-123-4567"));
    QCOMPARE(record->productCheck, QStringLiteral("KQ-CC-S-8-L"));
    QCOMPARE(record->memorySize, 131072);
    QCOMPARE(record->stopAfterReadings, 100u);
    QCOMPARE(record->intHH, 25.0);
    QCOMPARE(record->intLL, -5.0);
    QCOMPARE(record->intConsecutiveDelay, quint16(1));
    QCOMPARE(record->intTotalDelay, quint16(5));
    QCOMPARE(record->startSeconds, 0);
    QCOMPARE(record->startTime, Local(2000, 1, 2, 0, 0, 0));
    QCOMPARE(record->endSeconds, 60);
    QCOMPARE(record->loggerEndTime, Local(2000, 1, 1, 0, 1, 0));
    QCOMPARE(record->startAtSeconds, 3600u);
    QCOMPARE(record->stopAtSeconds, 7200u);
    QCOMPARE(record->startDelayMinutes, quint16(90));
    // Internal statistics with the hundredths dropped.
    QCOMPARE(record->intMin, -0.2);
    QCOMPARE(record->intMax, 12.3);
    QCOMPARE(record->intLoggerStat, 23.2);
    QCOMPARE(record->extHH, 30.0);
    QCOMPARE(record->extConsecutiveDelay, quint16(1));
    QCOMPARE(record->extTotalDelay, quint16(3));
    QCOMPARE(record->extMin, -21.1);
    QCOMPARE(record->extMax, 31.0);
    QCOMPARE(record->extLoggerStat, -12.7 + double(0.01f));
    QCOMPARE(record->humHH, 80.0);
    QCOMPARE(record->humConsecutiveDelay, quint16(2));
    QCOMPARE(record->humTotalDelay, quint16(1));
    QCOMPARE(record->humMin, 40.0);
    QCOMPARE(record->humLoggerStat, 23.2 + double(0.01f));
    QCOMPARE(record->userIdConfigured, 7);
    QCOMPARE(record->userNameConfigured, QStringLiteral("J.Doe"));
    QCOMPARE(record->userIdDownloaded, 9);
    QCOMPARE(record->userNameDownloaded, QStringLiteral("KQ-CC-123-4567"));
    QCOMPARE(int(record->loggerZoneHours), 2);
    QCOMPARE(int(record->loggerDaylight), 1);
}

void TestConfigDecode::newLayoutFromLoggerOrder()
{
    // The head as the logger sends it (little-endian), turned to host order
    // the way the receive side does before decoding.
    TestHost host;
    auto record = NewRecord(306, {"8:10000008", "20:2c01", "22:0300", "24:0f27", "40:80510100",
                                  "64:c409", "56:00020000"});
    LinkHost::SwapConfigByteOrder(record->imageWork.data());
    QVERIFY(CGestionSerie::DecodeConfigNew(*record, true, host));
    QCOMPARE(record->flags & ConfigFlag::kHalfInterval, ConfigFlag::kHalfInterval);
    QCOMPARE(record->intervalSeconds, 600);
    QCOMPARE(record->tripCount, 3);
    QCOMPARE(record->maxTrips, 9999);
    QCOMPARE(record->startSeconds, 0);
    QCOMPARE(record->intHH, 25.0);
    QCOMPARE(record->sampleCount, 256);
    QCOMPARE(record->rangeMin, -40); // single bytes stay where they are
}

void TestConfigDecode::readerStamp_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QByteArray>("image"); // byte 207, then bytes 224-239
    // The host's one-piece snapshot of the user when it has its own: its
    // number (-1: none), and its short name (empty: nobody logged in).
    QTest::addColumn<int>("snapshotId");
    QTest::addColumn<QString>("snapshotName");

    const QByteArray unchanged("09" "4b512d43432d3132332d3435363700ff");
    // The record names the reader as the image holds it, which a data file
    // of the readings keeps: the number's low eight bits, and at most 16
    // characters of the name, those beyond Latin-1 as the NUL that ends it.
    QTest::newRow("live read stamps the reader")
        << false << true << 44 << "J.Doe" << QByteArray("2c" "4a2e446f65003132332d3435363700ff")
        << -1 << QString();
    QTest::newRow("a name of 20 characters: the 16 the image holds")
        << false << true << 44 << "A.Vandenberghe-S" << QByteArray("2c" + QByteArray("A.Vandenberghe-S").toHex())
        << 300 << "A.Vandenberghe-Smits";
    QTest::newRow("a name beyond Latin-1: none")
        << false << true << 7 << "" << QByteArray("07" "002e4b6f77616c736b69" "0035363700ff") << 7
        << QString::fromUtf8("Ł.Kowalski");
    QTest::newRow("file decode keeps the image")
        << true << true << 9 << "KQ-CC-123-4567" << unchanged << -1 << QString();
    QTest::newRow("nobody logged in keeps the image")
        << false << false << 9 << "KQ-CC-123-4567" << unchanged << -1 << QString();
    // The GUI thread logged another user in while the link decoded: number
    // and name come from the same user.
    QTest::newRow("user changed meanwhile: one user's number and name")
        << false << true << 5 << "B.Lund" << QByteArray("05" "422e4c756e640032332d3435363700ff")
        << 5 << "B.Lund";
    QTest::newRow("logged out meanwhile keeps the image")
        << false << true << 9 << "KQ-CC-123-4567" << unchanged << 0 << QString();
}

void TestConfigDecode::readerStamp()
{
    QFETCH(bool, fromFile);
    QFETCH(bool, loggedIn);
    QFETCH(int, userId);
    QFETCH(QString, userName);
    QFETCH(QByteArray, image);
    QFETCH(int, snapshotId);
    QFETCH(QString, snapshotName);

    TestHost host;
    host.loggedIn = loggedIn;
    if (snapshotId >= 0)
        host.snapshot = UserStamp{!snapshotName.isEmpty(), snapshotId, snapshotName};
    auto record = NewRecord(282, {"207:09"});
    CGestionSerie::DecodeConfigNew(*record, fromFile, host);
    QCOMPARE(record->userIdDownloaded, userId);
    QCOMPARE(record->userNameDownloaded, userName);
    QCOMPARE(record->serialCheck, QStringLiteral("KQ-CC-123-4567"));
    QCOMPARE(Slice(record->imageWork, 207, 1) + Slice(record->imageWork, 224, 16), image);
}

void TestConfigDecode::fileLayoutByFirmware_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("memorySize");
    QTest::addColumn<bool>("usbModel");

    QTest::newRow("276: older layout") << 276 << "OLD" << 8192 << false;
    QTest::newRow("277: older layout with extension") << 277 << "OLD" << 131072 << false;
    QTest::newRow("281: older layout with extension") << 281 << "OLD" << 131072 << false;
    QTest::newRow("282: newer layout") << 282 << "NEW" << 4096 << false;
    QTest::newRow("raw USB image") << 0xA5FF << "OLD" << 8192 << true;
}

void TestConfigDecode::fileLayoutByFirmware()
{
    QFETCH(int, firmware);
    QFETCH(QString, serial);
    QFETCH(int, memorySize);
    QFETCH(bool, usbModel);

    TestHost host;
    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = quint16(firmware);
    record->portName = QStringLiteral("COM3");
    record->fromFile = true;
    Apply(record->imageWork, {"64:4f4c4400", "160:4e455700", "30:2000", "6:01", "124:01"});
    host.DecodeConfigImage(*record);
    QCOMPARE(record->serialNumber, serial);
    QCOMPARE(record->memorySize, memorySize);
    QCOMPARE(record->usbModel, usbModel);
    QCOMPARE(record->portName, QString());
    // A file decode never stamps the reader into the image.
    QCOMPARE(record->imageWork[207], quint8(0));
}

void TestConfigDecode::fileOlderLayout()
{
    TestHost host;
    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = 276;
    record->sampleCount = 500;
    record->fromFile = true;
    record->portName = QStringLiteral("COM3");
    Apply(record->imageWork, {"0:aa", "1:01", "2:1234", "14:012c", "16:0010", "30:8000", "64:4b5100"});
    host.DecodeConfigImage(*record);
    QCOMPARE(int(record->imageByte0), 0xAA);
    QCOMPARE(int(record->deviceType), 1);
    QCOMPARE(int(record->imageWord2), 0x1234);
    QCOMPARE(record->sampleCount, 500); // a zero pointer keeps the file's count
    QCOMPARE(record->downloadedCount, 500);
    QCOMPARE(record->serialNumber, QStringLiteral("KQ"));
    QCOMPARE(record->intervalSeconds, 300);
    QCOMPARE(record->memorySize, 32768);
    // Still a file: neither a logger on a port nor one read from the cradle.
    QVERIFY(record->fromFile);
    QCOMPARE(record->portName, QString());

    Apply(record->imageWork, {"32:0100"});
    host.DecodeConfigImage(*record);
    QCOMPARE(record->sampleCount, 128);
    QCOMPARE(record->downloadedCount, 128);
}

void TestConfigDecode::fileReadsAsDownload_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<Patches>("image");

    // Delays of 0, statistics the download rounds, a serial number ended by
    // erased bytes, a description in two parts, a password and a trip limit
    // past 9999.
    QTest::newRow("firmware 276") << 276
                                  << Patches{"4:00000e10", "8:00001c20", "12:005a", "14:012c", "16:0010",
                                             "18:09c4", "26:0000", "28:000a", "30:8000", "32:0100", "35:d8",
                                             "36:50", "38:0064", "40:00015180", "48:0915", "50:fb05", "52:0915",
                                             "54:0005", "56:ffff", "60:00015200", "64:4b51ffff", "80:4b5100",
                                             "96:436f6c6420726f6f6d20616e642064", "120:00001234",
                                             "128:6f636b00"};
    // The extension: external and humidity channels with unset statistics
    // and delays of 0.
    QTest::newRow("firmware 279, every channel")
        << 279
        << Patches{"16:0010", "30:20", "32:0000", "35:d8", "36:50", "64:4b5100", "124:07", "126:0700",
                   "184:00000200", "144:0bb8", "152:0000", "154:0003", "156:ffff", "158:ffff", "160:ffff",
                   "162:1f40", "170:0000", "174:ffff", "176:ffff", "178:0fa0"};
    // The readings interleave only enabled channels.
    const Patches channels{"64:4b5100", "16:0010", "30:20"};
    QTest::newRow("firmware 279, humidity off") << 279 << (channels + Patches{"124:07", "126:0300"});
    QTest::newRow("firmware 279, digital sensor, internal off") << 279 << (channels + Patches{"124:06", "126:0600"});
    QTest::newRow("firmware 279, probe fitted but off") << 279 << (channels + Patches{"124:03", "126:0100"});
}

void TestConfigDecode::fileReadsAsDownload()
{
    QFETCH(int, firmware);
    QFETCH(Patches, image);
    // The same image read from the logger and from a data file saved after
    // the download: every configuration field alike, so a file opened again
    // shows what the download showed.
    TestHost host;
    auto live = std::make_unique<LoggerRecord>();
    live->firmwareVersion = quint16(firmware);
    Apply(live->imageWork, image);
    QVERIFY(CGestionSerie::DecodeConfigOld(*live, false, host));
    auto file = std::make_unique<LoggerRecord>();
    file->firmwareVersion = quint16(firmware);
    file->fromFile = true;
    Apply(file->imageWork, image);
    host.DecodeConfigImage(*file);
    QCOMPARE(ConfigurationFields(*file), ConfigurationFields(*live));
}

void TestConfigDecode::fileUsbModel_data()
{
    QTest::addColumn<int>("daylight");
    QTest::addColumn<uint>("startAt");

    QTest::newRow("standard time") << 0 << 7200u;
    QTest::newRow("daylight saving time: one hour earlier") << 1 << 3600u;
}

void TestConfigDecode::fileUsbModel()
{
    QFETCH(int, daylight);
    QFETCH(uint, startAt);

    TestHost host;
    LinkSettings settings;
    settings.timeZoneDaylight = daylight;
    host.SetLinkSettings(settings);

    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = 0x0105;
    record->rawImageFile = true;
    Apply(record->imageWork, {"1:02", "2:0203", "4:00001c20", "8:00000000", "16:0010",
                              "18:00fa", "20:00e1", "22:0032", "24:ffce", "30:8000",
                              "32:0100", "37:02", "40:00000001", "44:00000180",
                              "48:00e1", "50:ff9c", "52:00eb",
                              "96:4b616c746520b04320000000000000000000000000000000000000000000000000",
                              "198:6b5a1e51", "202:00000000", "206:07", "208:4a2e446f6500"});
    host.DecodeConfigImage(*record);
    QCOMPARE(record->usbModel, true);
    QCOMPARE(int(record->firmwareVersion), 5);
    QCOMPARE(record->firmwareText, QStringLiteral("TalloUSB Ver_03_02"));
    // The model keeps tenths for its internal channel.
    QCOMPARE(record->intHH, 25.0);
    QCOMPARE(record->intH, 22.5);
    QCOMPARE(record->intL, 5.0);
    QCOMPARE(record->intLL, -5.0);
    QCOMPARE(record->intMin, 22.5);
    QCOMPARE(record->intMax, -10.0);
    QCOMPARE(record->intLoggerStat, 23.5);
    QCOMPARE(record->memorySize, 32768);
    QCOMPARE(record->sampleCount, 128);
    QCOMPARE(record->statusWord, 0x180u);
    QCOMPARE(record->flags, 0x01000010u);
    QCOMPARE(record->startAtSeconds, startAt);
    QCOMPARE(record->stopAtSeconds, 0u); // an unset time stays 0
    QCOMPARE(record->startTime, Local(2017, 9, 7, 13, 26, 52));
    QVERIFY(!record->endTime.isValid()); // month 0
    QCOMPARE(record->description, QStringLiteral("Kalte \u00B0C "));
    QCOMPARE(record->userIdConfigured, 7);
    QCOMPARE(record->userNameConfigured, QStringLiteral("J.Doe"));
    QCOMPARE(record->userIdDownloaded, 300);
    QCOMPARE(record->userNameDownloaded, QStringLiteral("jdoe"));
    QCOMPARE(int(record->loggerZoneHours), 2);
    QCOMPARE(int(record->loggerDaylight), 1);
}

QTEST_GUILESS_MAIN(TestConfigDecode)
#include "tst_configdecode.moc"
