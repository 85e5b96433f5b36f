// The configuration encoder: its level roundings by table, the bytes it
// writes checked against bytes spelled out here, and encode -> decode round
// trips through the receive side's and the file path's decoders for every
// layout.

#include "link/cgestionserie.h"
#include "link/configencoder.h"
#include "link/configimage.h"
#include "link/linkfixture.h"
#include "support/pinnedzone.h"

#include <QtTest>

#include <cmath>
#include <memory>

using ConfigImage::Bytes;
using Layout = ConfigEncoder::Layout;

namespace {

// Firmware numbers of the rows; 0 stands for the USB model.
constexpr int kUsb = 0;
constexpr quint16 kUsbImageFirmware = 0xA503;

QByteArray Hex(const Bytes &image, int offset, int count)
{
    return QByteArray(reinterpret_cast<const char *>(image.data() + offset), count).toHex();
}

QDateTime Local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// A logger as its configuration read left it: the record of the firmware
// with the image it sent.
std::unique_ptr<LoggerRecord> Logger(int firmware, quint8 presence = SensorPresence::kInternal)
{
    auto record = std::make_unique<LoggerRecord>();
    ImageParams params;
    params.sensorPresence = presence;
    if (firmware == kUsb) {
        record->rawImageFile = true;
        record->usbModel = true;
        record->firmwareVersion = kUsbImageFirmware & 0xFF;
        record->imageWork = ToImage(OldLayoutImage(params, 200));
    } else {
        record->firmwareVersion = quint16(firmware);
        record->imageRead = ToImage(LayoutImage(params, firmware));
    }
    record->sensorPresence = presence;
    record->rangeMin = -40;
    record->rangeMax = 80;
    // Loggers with a 16-bit size field report 32 KB as 0x8000.
    record->memorySize = firmware == kUsb || firmware <= 276 ? 32768 : 65536;
    record->tripCount = 3;
    record->maxTrips = 100;
    record->intervalSeconds = 60;
    record->intHH = 30;
    record->intH = 25;
    record->intL = 2;
    record->intLL = -5;
    record->intConsecutiveDelay = 1;
    record->intTotalDelay = 1;
    record->extHH = record->extH = record->extL = record->extLL = 0;
    record->extConsecutiveDelay = record->extTotalDelay = 1;
    record->humConsecutiveDelay = record->humTotalDelay = 1;
    return record;
}

ProgramPage Page()
{
    ProgramPage page;
    page.serial = QStringLiteral("KQ-1001");
    page.product = QStringLiteral("KQ-CC-S-8-L");
    page.description = QStringLiteral("Cold room");
    page.checked = ConfigFlag::kIntEnabled | ConfigFlag::kStopByButton;
    page.startWait = Local(2000, 1, 1, 0, 0);
    return page;
}

EncodedConfig Encode(const LoggerRecord &record, const ProgramPage &page, quint32 password = 0,
                     EncoderSettings settings = {})
{
    UserStamp user{true, 42, QStringLiteral("A.Lovelace")};
    return ConfigEncoder::Encode({record, page, settings, password, user});
}

// What the logger sends back, decoded as the program decodes it: the serial
// receive side for serial loggers, the drive file's path for the USB model.
void Decode(LoggerRecord &record, const Bytes &hostImage, FakeLinkHost &host)
{
    record.imageWork = hostImage;
    if (record.rawImageFile) {
        record.firmwareVersion = kUsbImageFirmware;
        host.DecodeConfigImage(record);
    } else if (record.firmwareVersion >= ConfigImage::kFirstNewLayoutFirmware) {
        CGestionSerie::DecodeConfigNew(record, false, host);
    } else {
        CGestionSerie::DecodeConfigOld(record, false, host);
    }
}

} // namespace

class TestConfigEncoder : public QObject {
    Q_OBJECT

private slots:
    void levelToHundredths_data();
    void levelToHundredths();
    void humidityToHundredths_data();
    void humidityToHundredths();
    void everyOneDecimalLevelIsStoredExactly();
    void startWaitMinutes_data();
    void startWaitMinutes();
    void startAndStopOnTheWallClock_data();
    void startAndStopOnTheWallClock();
    void intervalField_data();
    void intervalField();
    void textFields_data();
    void textFields();
    void identityChecks_data();
    void identityChecks();
    void passwordWord_data();
    void passwordWord();
    void unwrittenBytesKeepTheirValues_data();
    void unwrittenBytesKeepTheirValues();
    void usbModelDifferences();
    void roundTrip_data();
    void roundTrip();
    void roundTripOfEveryOneDecimalLevel_data();
    void roundTripOfEveryOneDecimalLevel();
};

void TestConfigEncoder::levelToHundredths_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("hundredths");
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("range top") << 80.0 << 8000;
    QTest::newRow("range bottom") << -40.0 << -4000;
    // The double of 12.34 lies just below it and truncates down.
    QTest::newRow("12.34") << 12.34 << 1233;
    QTest::newRow("12.36") << 12.36 << 1235;
    QTest::newRow("last digit 6 carried") << 25.46 << 2550;
    QTest::newRow("12.5") << 12.5 << 1250;
    QTest::newRow("exact 7 carried") << 12.375 << 1240;
    QTest::newRow("exact 1 kept") << 12.3125 << 1231;
    QTest::newRow("negative") << -3.75 << -375;
    QTest::newRow("negative carried") << -0.875 << -90;
}

void TestConfigEncoder::levelToHundredths()
{
    QFETCH(double, level);
    QFETCH(int, hundredths);
    QCOMPARE(ConfigEncoder::LevelToHundredths(level), hundredths);
}

void TestConfigEncoder::humidityToHundredths_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("hundredths");
    QTest::newRow("50") << 50.0 << 5000;
    QTest::newRow("no carry") << 45.875 << 4587;
    QTest::newRow("truncated") << 45.999 << 4599;
    // A plain truncation of the product stores 4529.
    QTest::newRow("double just below 45.3") << 45.3 << 4530;
    QTest::newRow("full scale") << 100.0 << 10000;
    QTest::newRow("zero") << 0.0 << 0;
}

void TestConfigEncoder::humidityToHundredths()
{
    QFETCH(double, level);
    QFETCH(int, hundredths);
    QCOMPARE(ConfigEncoder::HumidityToHundredths(level), hundredths);
}

void TestConfigEncoder::everyOneDecimalLevelIsStoredExactly()
{
    // Temperatures over the page's range, humidity over 0-100 %, USB tenths.
    for (int tenths = -400; tenths <= 800; ++tenths) {
        const double level = tenths / 10.0;
        QCOMPARE(ConfigEncoder::LevelToHundredths(level), tenths * 10);
        QCOMPARE(ConfigEncoder::LevelToTenths(level), tenths);
    }
    for (int tenths = 0; tenths <= 1000; ++tenths)
        QCOMPARE(ConfigEncoder::HumidityToHundredths(tenths / 10.0), tenths * 10);
}

void TestConfigEncoder::startWaitMinutes_data()
{
    QTest::addColumn<QDateTime>("startWait");
    QTest::addColumn<int>("minutes");
    QTest::newRow("3 days 06:30") << Local(2003, 1, 1, 6, 30) << 4710;
    QTest::newRow("none") << Local(2000, 1, 1, 0, 0) << 0;
    QTest::newRow("45 days 11:15") << Local(2045, 1, 1, 11, 15) << 65475;
    // More than the 16-bit field holds is held to it, never wrapped.
    QTest::newRow("45 days 23:59") << Local(2045, 1, 1, 23, 59) << 65535;
    QTest::newRow("invalid") << QDateTime() << 0;
}

void TestConfigEncoder::startWaitMinutes()
{
    QFETCH(QDateTime, startWait);
    QFETCH(int, minutes);
    QCOMPARE(int(ConfigEncoder::StartWaitMinutes(startWait)), minutes);
}

void TestConfigEncoder::startAndStopOnTheWallClock_data()
{
    QTest::addColumn<QDateTime>("typed"); // Europe/Berlin wall clock
    QTest::addColumn<QDateTime>("utc");   // the instant the logger counts to
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute), Qt::UTC);
    };
    QTest::newRow("winter time") << Local(2024, 1, 7, 8, 0) << utc(1, 7, 7, 0);
    QTest::newRow("summer time") << Local(2024, 7, 1, 12, 0) << utc(7, 1, 10, 0);
    // No 02:30 on the day summer time begins: the logger starts at the
    // 03:30 a clock shows for it, not at its epoch.
    QTest::newRow("spring-forward gap") << Local(2024, 3, 31, 2, 30) << utc(3, 31, 1, 30);
    // 02:30 twice on the day summer time ends: the first, in summer time.
    QTest::newRow("repeated hour") << Local(2024, 10, 27, 2, 30) << utc(10, 27, 0, 30);
}

void TestConfigEncoder::startAndStopOnTheWallClock()
{
    QFETCH(QDateTime, typed);
    QFETCH(QDateTime, utc);
    const PinnedZone zone("Europe/Berlin");
    // The logger's epoch, 2000-01-01 00:00 in Berlin, is 1999-12-31 23:00Z.
    const QDateTime epoch(QDate(1999, 12, 31), QTime(23, 0), Qt::UTC);
    const quint32 expected = quint32(epoch.secsTo(utc));
    ProgramPage page = Page();
    page.checked |= ConfigFlag::kStartAtTime | ConfigFlag::kStopAtTime;
    // Made again in the pinned zone: the row's date-time was made before.
    page.startAt = QDateTime(typed.date(), typed.time(), Qt::LocalTime);
    page.stopAt = page.startAt;
    for (int firmware : {270, 306}) {
        const EncodedConfig out = Encode(*Logger(firmware), page);
        const bool newer = firmware >= ConfigImage::kFirstNewLayoutFirmware;
        QCOMPARE(out.startAtSeconds, expected);
        QCOMPARE(out.stopAtSeconds, expected);
        QCOMPARE(ConfigImage::U32(out.image, newer ? ConfigImage::New::kStartAt : ConfigImage::Old::kStartAt),
                 expected);
        QCOMPARE(ConfigImage::U32(out.image, newer ? ConfigImage::New::kStopAt : ConfigImage::Old::kStopAt),
                 expected);
    }
}

void TestConfigEncoder::intervalField_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QByteArray>("field"); // host order
    QTest::addColumn<bool>("halved");
    QTest::newRow("largest whole") << 306 << 65535 << QByteArray("ffff") << false;
    QTest::newRow("halved above 305") << 306 << 65536 << QByteArray("8000") << true;
    // The decoder doubles only above firmware 305: such loggers are held.
    QTest::newRow("held at 282-305") << 305 << 70000 << QByteArray("ffff") << false;
    QTest::newRow("held, older layout") << 281 << 70000 << QByteArray("ffff") << false;
    QTest::newRow("short") << 282 << 10 << QByteArray("000a") << false;
}

void TestConfigEncoder::intervalField()
{
    QFETCH(int, firmware);
    QFETCH(int, interval);
    QFETCH(QByteArray, field);
    QFETCH(bool, halved);
    auto record = Logger(firmware);
    record->intervalSeconds = interval;
    record->flags = ConfigFlag::kHalfInterval; // from an earlier programming
    const EncodedConfig out = Encode(*record, Page());
    const int offset = firmware >= 282 ? ConfigImage::New::kInterval : ConfigImage::Old::kInterval;
    QCOMPARE(Hex(out.image, offset, 2), field);
    if (firmware >= 282)
        QCOMPARE(bool(out.flags & ConfigFlag::kHalfInterval), halved);
}

void TestConfigEncoder::textFields_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QByteArray>("serialField"); // all 16 bytes
    QTest::addColumn<QByteArray>("descriptionField");
    QTest::addColumn<QByteArray>("secondPart"); // older layout, at 128

    // The serial field held "SN-1001" and nine NULs.
    const QByteArray nine(18, '0');
    QTest::newRow("full serial, no NUL")
        << 306 << QStringLiteral("ABCDEFGHIJKLMNOP") << QStringLiteral("x")
        << QByteArray("4142434445464748494a4b4c4d4e4f50") << QByteArray("7800") << QByteArray();
    QTest::newRow("short serial keeps the rest") << 306 << QStringLiteral("AB") << QString()
                                                 << QByteArray("41420031303031") + nine
                                                 << QByteArray("00") << QByteArray();
    QTest::newRow("outside Latin-1 ends the text")
        << 306 << QStringLiteral("A\u20ACB") << QStringLiteral("2\u00B0C \u00FC")
        << QByteArray("41004200303031") + nine << QByteArray("32b04320fc00") << QByteArray();
    QTest::newRow("older, 20 characters")
        << 281 << QStringLiteral("KQ-1") << QStringLiteral("ABCDEFGHIJKLMNOPQRST")
        << QByteArray("4b512d31003031") + nine << QByteArray("4142434445464748494a4b4c4d4e4f50")
        << QByteArray("5152535400");
    QTest::newRow("older, exactly 16 characters")
        << 281 << QStringLiteral("KQ-1") << QStringLiteral("ABCDEFGHIJKLMNOP")
        << QByteArray("4b512d31003031") + nine << QByteArray("4142434445464748494a4b4c4d4e4f50")
        << QByteArray("00");
}

void TestConfigEncoder::textFields()
{
    QFETCH(int, firmware);
    QFETCH(QString, serial);
    QFETCH(QString, description);
    QFETCH(QByteArray, serialField);
    QFETCH(QByteArray, descriptionField);
    QFETCH(QByteArray, secondPart);
    auto record = Logger(firmware);
    // The older layout's second description field held text before.
    for (int i = 0; i < 16; ++i)
        record->imageRead[size_t(ConfigImage::Old::kDescription2 + i)] = 'z';
    ProgramPage page = Page();
    page.serial = serial;
    page.description = description;
    const EncodedConfig out = Encode(*record, page);
    const bool newer = firmware >= 282;
    QCOMPARE(Hex(out.image, newer ? ConfigImage::New::kSerial : ConfigImage::Old::kSerial, 16),
             serialField);
    QCOMPARE(Hex(out.image, newer ? ConfigImage::New::kDescription : ConfigImage::Old::kDescription,
                 descriptionField.size() / 2),
             descriptionField);
    if (!secondPart.isEmpty())
        QCOMPARE(Hex(out.image, ConfigImage::Old::kDescription2, secondPart.size() / 2), secondPart);
}

void TestConfigEncoder::identityChecks_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("serialCheck");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("new factory serial") << QStringLiteral("KQ-2002") << QStringLiteral("KQ-1001") << true;
    QTest::newRow("same as the check") << QStringLiteral("KQ-1001") << QStringLiteral("KQ-1001") << false;
    QTest::newRow("not a factory serial") << QStringLiteral("SN-2002") << QStringLiteral("KQ-1001") << false;
    QTest::newRow("lower case prefix") << QStringLiteral("kq-2002") << QStringLiteral("KQ-1001") << false;
}

void TestConfigEncoder::identityChecks()
{
    QFETCH(QString, serial);
    QFETCH(QString, serialCheck);
    QFETCH(bool, rewritten);
    auto record = Logger(306);
    record->serialCheck = serialCheck;
    record->productCheck = QStringLiteral("KQ-CC-S-8-L");
    ProgramPage page = Page();
    page.serial = serial;
    const EncodedConfig out = Encode(*record, page);
    const Bytes before = [&] {
        Bytes host = record->imageRead;
        LinkHost::SwapConfigByteOrder(host.data());
        return host;
    }();
    const int check = ConfigImage::New::kSerialCheck;
    if (rewritten) {
        QCOMPARE(ConfigImage::Text(out.image, check, check + 16, true), serial);
        QCOMPARE(out.serialCheck.value_or(QString()), serial);
    } else {
        QCOMPARE(Hex(out.image, check, 16), Hex(before, check, 16));
        QVERIFY(!out.serialCheck);
    }
    // The product equals its check: never rewritten.
    QCOMPARE(Hex(out.image, ConfigImage::New::kProductCheck, 16),
             Hex(before, ConfigImage::New::kProductCheck, 16));
}

void TestConfigEncoder::passwordWord_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<quint32>("entered");
    QTest::addColumn<bool>("allowRead");
    QTest::addColumn<bool>("allowWrite");
    QTest::addColumn<QByteArray>("field"); // host order
    QTest::newRow("newer, password, read") << 306 << 1234u << true << false << QByteArray("8a5a04d2");
    QTest::newRow("newer, password, write") << 306 << 1234u << false << true << QByteArray("4a5a04d2");
    QTest::newRow("newer, none") << 306 << 0u << false << false << QByteArray("0a5a0000");
    // Rights without a password are not written: the logger is open anyway.
    QTest::newRow("newer, right without password") << 306 << 0u << true << false << QByteArray("0a5a0000");
    QTest::newRow("older, password, read") << 281 << 1234u << true << false << QByteArray("800004d2");
    QTest::newRow("older, right without password") << 276 << 0u << true << false << QByteArray("00000000");
}

void TestConfigEncoder::passwordWord()
{
    QFETCH(int, firmware);
    QFETCH(quint32, entered);
    QFETCH(bool, allowRead);
    QFETCH(bool, allowWrite);
    QFETCH(QByteArray, field);
    auto record = Logger(firmware);
    record->passwordWord = 0x1111;
    ProgramPage page = Page();
    page.allowRead = allowRead;
    page.allowWrite = allowWrite;
    const EncodedConfig out = Encode(*record, page, entered);
    const bool newer = firmware >= 282;
    QCOMPARE(Hex(out.image, newer ? ConfigImage::New::kPassword : ConfigImage::Old::kPassword, 4), field);
    // The newer layout's record takes the word as its decoder reads it; the
    // older one keeps the record's word.
    out.ApplyTo(*record);
    const quint32 expected = newer ? (field.toUInt(nullptr, 16) & 0xF000FFFF) : 0x1111;
    QCOMPARE(record->passwordWord, expected);
}

void TestConfigEncoder::unwrittenBytesKeepTheirValues_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QList<int>>("kept");
    // Newer head fields the programming does not write stay in the
    // logger's byte order, as do bytes 0-3 and the blocks of absent sensors.
    QTest::newRow("newer") << 306 << QList<int>{0, 1, 2, 3, 12, 13, 14, 15, 40, 41, 42, 43, 82, 99, 100, 117, 300};
    QTest::newRow("older") << 281 << QList<int>{0, 1, 2, 3, 34, 60, 63, 144, 162, 300};
}

void TestConfigEncoder::unwrittenBytesKeepTheirValues()
{
    QFETCH(int, firmware);
    QFETCH(QList<int>, kept);
    auto record = Logger(firmware);
    for (int offset : kept)
        record->imageRead[size_t(offset)] = quint8(0xA0 + offset % 32);
    const EncodedConfig out = Encode(*record, Page());
    const Bytes written = [&] {
        Bytes image = out.image;
        if (firmware >= 282)
            LinkHost::SwapConfigByteOrder(image.data());
        return image;
    }();
    for (int offset : kept)
        QCOMPARE(int(written[size_t(offset)]), 0xA0 + offset % 32);
}

void TestConfigEncoder::usbModelDifferences()
{
    auto record = Logger(kUsb);
    record->imageWork[ConfigImage::Old::kPassword] = 0x12;
    record->imageWork[ConfigImage::Old::kSensorPresence] = 0x34;
    record->imageWork[ConfigImage::Old::kFlagsHigh] = 0x56;
    record->intHH = 12.3;
    ProgramPage page = Page();
    page.checked |= ConfigFlag::kStartAtTime;
    page.startAt = Local(2030, 6, 1, 12, 0);
    page.description = QStringLiteral("Short");
    EncoderSettings settings;
    settings.timeZoneDaylight = 1;
    const EncodedConfig out = Encode(*record, page, 1234, settings);

    const quint32 startAt = quint32(LinkHost::DateTimeToSeconds(page.startAt));
    QCOMPARE(ConfigImage::U32(out.image, ConfigImage::Old::kStartAt), startAt + 3600);
    QCOMPARE(out.startAtSeconds, startAt + 3600);
    QCOMPARE(ConfigImage::U32(out.image, ConfigImage::Old::kStopAt), 0u); // not chosen: no shift
    QCOMPARE(Hex(out.image, ConfigImage::Old::kInternal.levels, 2), QByteArray("007b")); // tenths
    QCOMPARE(ConfigImage::U32(out.image, ConfigImage::Usb::kDaylight), 1u);
    QCOMPARE(ConfigImage::Text(out.image, 96, 128, true), page.description);
    // Password, presence and high flags are not written (they lie past the
    // end of this description); these words clear.
    QCOMPARE(Hex(out.image, 120, 1) + Hex(out.image, 124, 1) + Hex(out.image, 126, 1),
             QByteArray("123456"));
    for (int offset : {128, 132, 140, 144})
        QCOMPARE(ConfigImage::U32(out.image, offset), 0u);
    // The memory size in bytes stays as the logger reported it.
    QCOMPARE(ConfigImage::U16(out.image, ConfigImage::Old::kMemorySize), 0x8000u);
}

void TestConfigEncoder::roundTrip_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("variant");
    for (int firmware : {306, 290, 281, 276, kUsb}) {
        for (int variant : {0, 1, 2}) {
            const QByteArray name =
                (firmware == kUsb ? QByteArray("USB") : QByteArray::number(firmware)) + " variant "
                + QByteArray::number(variant);
            QTest::newRow(name.constData()) << firmware << variant;
        }
    }
}

void TestConfigEncoder::roundTrip()
{
    QFETCH(int, firmware);
    QFETCH(int, variant);
    const bool extended = firmware >= 277;
    const bool usb = firmware == kUsb;
    const quint8 presence = extended && variant == 2
        ? quint8(SensorPresence::kInternal | SensorPresence::kExternal | SensorPresence::kDigital)
        : SensorPresence::kInternal;
    auto record = Logger(firmware, presence);
    ProgramPage page = Page();
    quint32 password = 0;
    EncoderSettings settings;
    FakeLinkHost host;

    switch (variant) {
    case 0:
        break;
    case 1:
        // Latin-1 texts, a password with a right, start at a time, the
        // display bits, and a 16-character description.
        page.description = QStringLiteral("K\u00FChlraum 4\u00B0C S\u00FCd");
        page.serial = QStringLiteral("KQ-\u00C9T\u00C9-7");
        password = 4321;
        page.allowRead = true;
        page.checked |= ConfigFlag::kStartAtTime | ConfigFlag::kStopAfterReadings
                        | ConfigFlag::kShowTemperature | ConfigFlag::kShowAlarms | ConfigFlag::kIntHH;
        page.startAt = Local(2031, 2, 3, 4, 5);
        record->stopAfterReadings = 4000;
        record->intervalSeconds = 3600;
        page.startWait = Local(2002, 1, 1, 12, 34);
        break;
    case 2:
        // A long description, every channel and its alarms, stop at a time,
        // daylight saving, a write right.
        page.description = QStringLiteral("Frozen goods \u00E0 -18\u00B0C, bay 3");
        password = 65535;
        page.allowWrite = true;
        page.checked |= ConfigFlag::kStopAtTime | ConfigFlag::kStartAfterDelay | ConfigFlag::kIntLL
                        | ConfigFlag::kContinueWhenFull | 0x50000 | 0xA00000 | ConfigFlag::kExtEnabled
                        | ConfigFlag::kHumEnabled;
        page.stopAt = Local(2032, 12, 31, 23, 59);
        page.startWait = Local(2045, 1, 1, 11, 15);
        settings.timeZoneDaylight = 1;
        settings.timeZoneHours = -3.5;
        record->intervalSeconds = firmware >= 306 ? 86398 : 65535;
        record->intHH = 79.9;
        record->intLL = -39.9;
        record->extHH = 12.3;
        record->extH = 4.5;
        record->extL = -6.7;
        record->extLL = -8.9;
        record->extConsecutiveDelay = 7;
        record->extTotalDelay = 254;
        record->humHH = 99.9;
        record->humH = 45.3;
        record->humL = 20.1;
        record->humLL = 0.1;
        record->humConsecutiveDelay = 3;
        record->humTotalDelay = 9;
        record->intConsecutiveDelay = 2;
        record->intTotalDelay = 200;
        record->tripCount = 99;
        record->maxTrips = kUnlimitedTrips;
        break;
    }
    LinkSettings link;
    link.timeZoneDaylight = settings.timeZoneDaylight;
    host.SetLinkSettings(link);

    const auto wanted = std::make_unique<LoggerRecord>(*record);
    const EncodedConfig out = Encode(*record, page, password, settings);
    out.ApplyTo(*wanted);
    Decode(*record, out.image, host);

    // Texts: the USB model and the newer layout keep 32 description bytes,
    // the older layout 16 + 16.
    QCOMPARE(record->serialNumber, page.serial);
    QCOMPARE(record->productCode, page.product);
    QCOMPARE(record->description, page.description);
    for (auto [got, set] : {std::pair{record->intHH, wanted->intHH}, {record->intH, wanted->intH},
                            {record->intL, wanted->intL}, {record->intLL, wanted->intLL}})
        QCOMPARE(got, set);
    QCOMPARE(record->intConsecutiveDelay, wanted->intConsecutiveDelay);
    QCOMPARE(record->intTotalDelay, wanted->intTotalDelay);
    if (presence & SensorPresence::kExternal) {
        QCOMPARE(record->extHH, 12.3);
        QCOMPARE(record->extLL, -8.9);
        QCOMPARE(record->extTotalDelay, quint16(254));
    }
    if (presence & SensorPresence::kDigital) {
        for (auto [got, set] : {std::pair{record->humHH, 99.9}, {record->humH, 45.3},
                                {record->humL, 20.1}, {record->humLL, 0.1}})
            QCOMPARE(got, set);
        QCOMPARE(record->humConsecutiveDelay, quint16(3));
    }
    QCOMPARE(record->intervalSeconds, wanted->intervalSeconds);
    QCOMPARE(record->startAtSeconds,
             (page.checked & ConfigFlag::kStartAtTime) ? quint32(LinkHost::DateTimeToSeconds(page.startAt)) : 0u);
    QCOMPARE(record->stopAtSeconds,
             (page.checked & ConfigFlag::kStopAtTime) ? quint32(LinkHost::DateTimeToSeconds(page.stopAt)) : 0u);
    QCOMPARE(record->startDelayMinutes, ConfigEncoder::StartWaitMinutes(page.startWait));
    QCOMPARE(record->stopAfterReadings, wanted->stopAfterReadings);
    QCOMPARE(record->tripCount, wanted->tripCount);
    QCOMPARE(record->maxTrips, wanted->maxTrips);
    QCOMPARE(record->memorySize, wanted->memorySize);
    // The flags the loggers of this layout keep.
    const quint32 kept = usb || !extended ? 0xFFFF : 0xFFFFFFFF;
    QCOMPARE(record->flags & kept & ~ConfigFlag::kIntEnabled, wanted->flags & kept & ~ConfigFlag::kIntEnabled);
    QVERIFY(record->flags & ConfigFlag::kProgrammed);
    if (!usb) {
        const quint32 right = page.allowRead ? PasswordBits::kReadWithout
                              : page.allowWrite ? PasswordBits::kWriteWithout
                                                : 0;
        QCOMPARE(record->passwordWord, password == 0 ? 0u : password | right);
    }
    if (firmware >= 282) {
        QCOMPARE(int(qint8(record->loggerZoneHours)), int(std::trunc(settings.timeZoneHours)));
        QCOMPARE(int(record->loggerDaylight), settings.timeZoneDaylight);
        QCOMPARE(record->passwordWord, wanted->passwordWord);
    }
}

void TestConfigEncoder::roundTripOfEveryOneDecimalLevel_data()
{
    QTest::addColumn<int>("firmware");
    QTest::newRow("newer") << 306;
    QTest::newRow("older, extended") << 281;
    QTest::newRow("older") << 276;
    QTest::newRow("USB") << kUsb;
}

void TestConfigEncoder::roundTripOfEveryOneDecimalLevel()
{
    QFETCH(int, firmware);
    const bool humidity = firmware == 306 || firmware == 281;
    const quint8 presence = humidity ? quint8(SensorPresence::kInternal | SensorPresence::kDigital)
                                     : SensorPresence::kInternal;
    auto record = Logger(firmware, presence);
    auto decoded = std::make_unique<LoggerRecord>(*record);
    FakeLinkHost host;
    const ProgramPage page = Page();
    // Four levels a programming, kept ordered, over -40.0 to 80.0.
    for (int top = 800; top >= -397; top -= 4) {
        record->intHH = top / 10.0;
        record->intH = (top - 1) / 10.0;
        record->intL = (top - 2) / 10.0;
        record->intLL = (top - 3) / 10.0;
        const int hum = qBound(0, top + 200, 997); // 0.0-100.0 as the loop goes
        record->humHH = (hum + 3) / 10.0;
        record->humH = (hum + 2) / 10.0;
        record->humL = (hum + 1) / 10.0;
        record->humLL = hum / 10.0;
        *decoded = *record;
        Decode(*decoded, Encode(*record, page).image, host);
        QCOMPARE(decoded->intHH, record->intHH);
        QCOMPARE(decoded->intH, record->intH);
        QCOMPARE(decoded->intL, record->intL);
        QCOMPARE(decoded->intLL, record->intLL);
        if (!humidity)
            continue;
        QCOMPARE(decoded->humHH, record->humHH);
        QCOMPARE(decoded->humH, record->humH);
        QCOMPARE(decoded->humL, record->humL);
        QCOMPARE(decoded->humLL, record->humLL);
    }
}

QTEST_MAIN(TestConfigEncoder)
#include "tst_configencoder.moc"
