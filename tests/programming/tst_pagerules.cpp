// Rules of the Logger page's fields without a window: thresholds kept in
// range and order, delays, the interval, counts, durations and memory texts.

#include "link/displayunit.h"
#include "link/linkhost.h"
#include "link/loggerrecord.h"
#include "programming/alarmlevels.h"
#include "programming/programpanel.h"
#include "programming/programtemplate.h"
#include "programming/storedpage.h"

#include <QtTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(ChannelLevels)

class TestPageRules : public QObject {
    Q_OBJECT
private slots:
    void levelsInRangeAndOrder_data();
    void levelsInRangeAndOrder();
    void rounding_data();
    void rounding();
    void delayFromText_data();
    void delayFromText();
    void clampInterval_data();
    void clampInterval();
    void durationText_data();
    void durationText();
    void shownDuration_data();
    void shownDuration();
    void memoryWordsAndCount_data();
    void memoryWordsAndCount();
    void memoryNumber_data();
    void memoryNumber();
    void heldStartWait_data();
    void heldStartWait();
    void fahrenheitLevelsReadBackAsWritten();
    void templateLevelsHeld_data();
    void templateLevelsHeld();
    void lockedPageFittedToTheLogger_data();
    void lockedPageFittedToTheLogger();
};

namespace {
ChannelLevels Levels(double hh, double h, double l, double ll)
{
    return ChannelLevels{hh, h, l, ll};
}
} // namespace

void TestPageRules::levelsInRangeAndOrder_data()
{
    QTest::addColumn<ChannelLevels>("typed");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<ChannelLevels>("kept");
    QTest::addColumn<bool>("adjusted");
    QTest::newRow("in range and order") << Levels(30, 25, 2, 0) << -40.0 << 80.0 << Levels(30, 25, 2, 0) << false;
    QTest::newRow("HH above the range, H at the top")
        << Levels(90, 80, 2, 0) << -40.0 << 80.0 << Levels(80, 79.9, 2, 0) << true;
    QTest::newRow("L equal to LL") << Levels(30, 25, 10, 10) << -40.0 << 80.0 << Levels(30, 25, 10.1, 10) << true;
    QTest::newRow("humidity above 100") << Levels(120, 80, 20, 10) << 0.0 << 100.0 << Levels(100, 80, 20, 10)
                                        << true;
    // All four at the top: lowered one step each, none left above the
    // range, none out of order.
    QTest::newRow("all at the top") << Levels(95, 95, 95, 95) << -40.0 << 80.0 << Levels(80, 79.9, 79.8, 79.7)
                                    << true;
    QTest::newRow("all at the bottom")
        << Levels(-50, -60, -70, -80) << -40.0 << 80.0 << Levels(-39.7, -39.8, -39.9, -40) << true;
    // Reversed order: raised from LL upward, then lowered from the top.
    QTest::newRow("reversed") << Levels(0, 2, 25, 79.95) << -40.0 << 80.0 << Levels(80, 79.9, 79.8, 79.7) << true;
    QTest::newRow("H below L inside the range")
        << Levels(30, 5, 10, 0) << -40.0 << 80.0 << Levels(30, 10.1, 10, 0) << true;
    // Typed as "inf" or "1e300": the top of the range, the others kept.
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("HH infinite") << Levels(inf, 25, 2, 0) << -40.0 << 80.0 << Levels(80, 25, 2, 0) << true;
    QTest::newRow("HH 1e300") << Levels(1e300, 25, 2, 0) << -40.0 << 80.0 << Levels(80, 25, 2, 0) << true;
    QTest::newRow("LL minus infinite") << Levels(30, 25, 2, -inf) << -40.0 << 80.0 << Levels(30, 25, 2, -40)
                                       << true;
    QTest::newRow("LL -1e300") << Levels(30, 25, 2, -1e300) << -40.0 << 80.0 << Levels(30, 25, 2, -40) << true;
    QTest::newRow("L no number") << Levels(30, 25, std::nan(""), -5) << -40.0 << 80.0 << Levels(30, 25, 0, -5)
                                 << false;
}

void TestPageRules::levelsInRangeAndOrder()
{
    QFETCH(ChannelLevels, typed);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(ChannelLevels, kept);
    QFETCH(bool, adjusted);
    const LevelCheck check = AlarmLevels::KeepInRangeAndOrder(typed, low, high);
    QCOMPARE(check.adjusted, adjusted);
    QCOMPARE(check.levels.hh, kept.hh);
    QCOMPARE(check.levels.h, kept.h);
    QCOMPARE(check.levels.l, kept.l);
    QCOMPARE(check.levels.ll, kept.ll);
    // What every outcome holds, whatever was typed.
    QVERIFY(check.levels.hh <= high && check.levels.ll >= low);
    QVERIFY(check.levels.hh - check.levels.h >= 0.1 - 1e-9);
    QVERIFY(check.levels.h - check.levels.l >= 0.1 - 1e-9);
    QVERIFY(check.levels.l - check.levels.ll >= 0.1 - 1e-9);
}

void TestPageRules::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("hundredths");
    QTest::addColumn<double>("tenths");
    QTest::newRow("halves up") << 2.125 << 2.13 << 2.1;
    QTest::newRow("negative halves toward plus") << -0.125 << -0.12 << -0.1;
    QTest::newRow("tenths half up") << 55.25 << 55.25 << 55.3;
    // Beyond any level: held, never converted past what an integer holds.
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("infinite") << inf << 1e6 << 1e6;
    QTest::newRow("minus infinite") << -inf << -1e6 << -1e6;
    QTest::newRow("1e300") << 1e300 << 1e6 << 1e6;
    QTest::newRow("-1e19") << -1e19 << -1e6 << -1e6;
    QTest::newRow("no number") << std::nan("") << 0.0 << 0.0;
}

void TestPageRules::rounding()
{
    QFETCH(double, value);
    QFETCH(double, hundredths);
    QFETCH(double, tenths);
    QCOMPARE(AlarmLevels::RoundHundredths(value), hundredths);
    QCOMPARE(AlarmLevels::RoundTenths(value), tenths);
}

void TestPageRules::delayFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("delay");
    QTest::newRow("plain") << "20" << 20;
    QTest::newRow("above 254") << "300" << 254;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("no number") << "abc" << 1;
    QTest::newRow("negative") << "-5" << 1;
    // Not taken modulo 65,536: a big number is a big delay.
    QTest::newRow("65,536") << "65536" << 254;
}

void TestPageRules::delayFromText()
{
    QFETCH(QString, text);
    QFETCH(int, delay);
    QCOMPARE(int(AlarmLevels::DelayFromText(text)), delay);
}

void TestPageRules::clampInterval_data()
{
    QTest::addColumn<qint64>("typed");
    QTest::addColumn<int>("kept");
    QTest::newRow("zero") << qint64(0) << 5;
    QTest::newRow("four seconds") << qint64(4) << 5;
    QTest::newRow("ten minutes") << qint64(600) << 600;
    QTest::newRow("12:00:00") << qint64(43200) << 43199;
    QTest::newRow("23:59:59") << qint64(86399) << 43199;
}

void TestPageRules::clampInterval()
{
    QFETCH(qint64, typed);
    QFETCH(int, kept);
    QCOMPARE(ProgramPanel::ClampInterval(typed), kept);
}

void TestPageRules::durationText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "00h00m00s";
    QTest::newRow("below a day") << qint64(86399) << "23h59m59s";
    QTest::newRow("one day") << qint64(86400) << "1d 00h00m00s";
    QTest::newRow("300,000 s") << qint64(300000) << "3d 11h20m00s";
    QTest::newRow("three days nine seconds") << qint64(259209) << "3d 00h00m09s";
    QTest::newRow("30 days 5 hours") << qint64(30 * 86400 + 5 * 3600) << "30d 05h00m00s";
    QTest::newRow("negative span") << qint64(-60) << "00h00m00s";
}

void TestPageRules::durationText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(ProgramPanel::DurationText(seconds), text);
}

void TestPageRules::shownDuration_data()
{
    QTest::addColumn<quint32>("words");
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<int>("channels");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("one channel") << 28801u << qint64(9) << 1 << qint64(259209);
    QTest::newRow("two channels") << 30496u << qint64(17) << 2 << qint64(259216);
    QTest::newRow("no channel counts as one") << 100u << qint64(60) << 0 << qint64(6000);
}

void TestPageRules::shownDuration()
{
    QFETCH(quint32, words);
    QFETCH(qint64, interval);
    QFETCH(int, channels);
    QFETCH(qint64, seconds);
    QCOMPARE(ProgramPanel::ShownDuration(words, interval, channels), seconds);
}

void TestPageRules::memoryWordsAndCount_data()
{
    QTest::addColumn<qint32>("memorySize");
    QTest::addColumn<bool>("usb");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<quint32>("max");
    QTest::addColumn<quint32>("count");
    QTest::newRow("serial max") << 65536 << false << "100" << 32384u << 100u;
    QTest::newRow("usb max") << 65536 << true << "100" << 32768u << 100u;
    QTest::newRow("zero is one") << 65536 << false << "0" << 32384u << 1u;
    QTest::newRow("no number is one") << 65536 << false << "x" << 32384u << 1u;
    QTest::newRow("above the memory") << 65536 << false << "40000" << 32384u << 32384u;
    QTest::newRow("negative is the memory") << 65536 << false << "-3" << 32384u << 32384u;
    QTest::newRow("empty record") << 0 << false << "5" << 0u << 0u;
}

void TestPageRules::memoryWordsAndCount()
{
    QFETCH(qint32, memorySize);
    QFETCH(bool, usb);
    QFETCH(QString, typed);
    QFETCH(quint32, max);
    QFETCH(quint32, count);
    QCOMPARE(ProgramPanel::MemoryWords(memorySize, usb), max);
    QCOMPARE(ProgramPanel::ReadingCountFromText(typed, max), count);
}

void TestPageRules::memoryNumber_data()
{
    QTest::addColumn<qint32>("memorySize");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("number");
    QTest::newRow("65,535 bytes") << 65535 << false << "32";
    QTest::newRow("65,536 bytes") << 65536 << false << "32";
    QTest::newRow("1,023 bytes") << 1023 << false << "0.5";
    QTest::newRow("nothing") << 0 << false << "0";
    QTest::newRow("raw 65,536 bytes") << 65536 << true << "32";
    QTest::newRow("raw 131,072 bytes") << 131072 << true << "65";
}

void TestPageRules::memoryNumber()
{
    QFETCH(qint32, memorySize);
    QFETCH(bool, raw);
    QFETCH(QString, number);
    QCOMPARE(ProgramPanel::MemoryNumber(memorySize, raw), number);
}

namespace {
// A start wait as the page's field holds it: the days in the year's last
// two digits.
QDateTime Wait(int year, int hour, int minute)
{
    return QDateTime(QDate(year, 1, 1), QTime(hour, minute));
}
} // namespace

void TestPageRules::heldStartWait_data()
{
    QTest::addColumn<QDateTime>("typed");
    QTest::addColumn<bool>("usb");
    QTest::addColumn<QDateTime>("held");
    QTest::newRow("serial 5 days") << Wait(2005, 3, 20) << false << Wait(2005, 3, 20);
    QTest::newRow("serial 45d 12:15, the longest") << Wait(2045, 12, 15) << false << Wait(2045, 12, 15);
    QTest::newRow("serial 45d 12:16") << Wait(2045, 12, 16) << false << Wait(2045, 12, 15);
    QTest::newRow("serial 60 days") << Wait(2060, 0, 0) << false << Wait(2045, 12, 15);
    QTest::newRow("serial 99d 23:59") << Wait(2099, 23, 59) << false << Wait(2045, 12, 15);
    // A template's wait reads back in the 1900s: the days count the same.
    QTest::newRow("serial 60 days from a template") << Wait(1960, 0, 0) << false << Wait(2045, 12, 15);
    QTest::newRow("usb 22 days") << Wait(2022, 0, 0) << true << Wait(2022, 0, 0);
    QTest::newRow("usb 25 days") << Wait(2025, 0, 0) << true << Wait(2022, 0, 0);
    QTest::newRow("usb 21d 23:59") << Wait(2021, 23, 59) << true << Wait(2021, 23, 59);
    QTest::newRow("no wait set") << QDateTime() << false << QDateTime();
}

void TestPageRules::heldStartWait()
{
    QFETCH(QDateTime, typed);
    QFETCH(bool, usb);
    QFETCH(QDateTime, held);
    QCOMPARE(ProgramPanel::HeldStartWait(typed, usb), held);
}

void TestPageRules::fahrenheitLevelsReadBackAsWritten()
{
    // Every tenth a Fahrenheit page may show from -148.0 to 170.0 °F: typed,
    // shown, saved as shown in a template and loaded again, it shows the
    // same tenth. A logger of -100..+80 °C holds them all.
    auto logger = std::make_unique<LoggerRecord>();
    logger->rangeMin = -100;
    logger->rangeMax = 80;
    logger->sensorPresence = SensorPresence::kInternal;
    auto file = std::make_unique<LoggerRecord>();
    file->flags = ConfigFlag::kIntEnabled; // Fahrenheit levels: no Celsius bit
    QStringList moved;
    for (int tenths = -1480; tenths <= 1700; ++tenths) {
        const double typed = tenths / 10.0;
        const double stored = AlarmLevels::FahrenheitLevel(AlarmLevels::TypedLevel(typed, true, false));
        const QString shown = QString::number(DisplayUnit::ToDisplay(stored, false), 'f', 1);
        // Only the low-low level moves with the tenth; the others stay far
        // above it, so the order rule leaves it alone.
        file->intHH = 176;
        file->intH = 175.5;
        file->intL = 175;
        file->intLL = shown.toDouble();
        const ProgramTemplate::Fitted fitted = ProgramTemplate::Fit(*file, *logger, false);
        const QString back = QString::number(DisplayUnit::ToDisplay(fitted.settings.levels[0].ll, false), 'f', 1);
        if (back != shown)
            moved << QStringLiteral("%1 -> %2").arg(shown, back);
    }
    QCOMPARE(moved, QStringList());
}

void TestPageRules::templateLevelsHeld_data()
{
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("showCelsius");
    QTest::addColumn<double>("internalHH");
    QTest::addColumn<double>("externalHH");
    // The internal channel is recorded: its HH goes to the top of the range
    // (or above H when it lies below). The external one is not: its level
    // is held far beyond any range, without overflowing on the way.
    QTest::newRow("1e300") << 1e300 << true << 80.0 << 1e6;
    QTest::newRow("1e12 on a Fahrenheit page") << 1e12 << false << 80.0 << 1e6;
    QTest::newRow("-1e12 on a Fahrenheit page") << -1e12 << false << 30.1 << -1e6;
}

void TestPageRules::templateLevelsHeld()
{
    QFETCH(double, high);
    QFETCH(bool, showCelsius);
    QFETCH(double, internalHH);
    QFETCH(double, externalHH);
    auto logger = std::make_unique<LoggerRecord>();
    logger->rangeMin = -40;
    logger->rangeMax = 80;
    logger->sensorPresence = SensorPresence::kInternal | SensorPresence::kExternal;
    auto file = std::make_unique<LoggerRecord>();
    file->flags = ConfigFlag::kIntEnabled | ConfigFlag::kCelsius;
    file->intHH = high;
    file->intH = 30;
    file->intL = 10;
    file->intLL = 0;
    file->extHH = high;
    const ProgramTemplate::Fitted fitted = ProgramTemplate::Fit(*file, *logger, showCelsius);
    const double shownHH = showCelsius ? fitted.settings.levels[0].hh
                                       : LinkHost::FahrenheitToCelsius(
                                           DisplayUnit::ToDisplay(fitted.settings.levels[0].hh, false));
    QVERIFY(std::fabs(shownHH - internalHH) < 0.06);
    const double external = fitted.settings.levels[2].hh;
    QVERIFY2(std::fabs(external - externalHH) <= std::fabs(externalHH) * 1e-3, qPrintable(QString::number(external)));
}

void TestPageRules::lockedPageFittedToTheLogger_data()
{
    QTest::addColumn<quint32>("pageChannels");
    QTest::addColumn<int>("presence");
    QTest::addColumn<int>("rangeMax");
    QTest::addColumn<int>("memorySize");
    QTest::addColumn<bool>("recordsAChannel");
    QTest::addColumn<bool>("adjusted");
    QTest::addColumn<double>("intHH");
    QTest::addColumn<quint32>("count");
    constexpr quint32 both = ConfigFlag::kIntEnabled | ConfigFlag::kExtEnabled;
    constexpr int probes = SensorPresence::kInternal | SensorPresence::kExternal;
    QTest::newRow("logger with both probes") << both << probes << 80 << 65536 << true << false << 30.0 << 5000u;
    // The channel the logger lacks stays switched on, as a template's does:
    // the logger records the channels it has.
    QTest::newRow("logger without the external probe")
        << both << int(SensorPresence::kInternal) << 80 << 65536 << true << false << 30.0 << 5000u;
    QTest::newRow("levels above the logger's range") << both << probes << 28 << 65536 << true << true << 28.0 << 5000u;
    QTest::newRow("count beyond the logger's memory")
        << both << probes << 80 << 4096 << true << false << 30.0 << ProgramPanel::MemoryWords(4096, false);
    QTest::newRow("only the external probe, which the logger lacks")
        << quint32(ConfigFlag::kExtEnabled) << int(SensorPresence::kInternal) << 80 << 65536 << false << false
        << 30.0 << 5000u;
}

// A locked page is written whole into each logger, fitted to it as a
// template is; the page and the logger's own identity, memory and clock stay.
void TestPageRules::lockedPageFittedToTheLogger()
{
    QFETCH(quint32, pageChannels);
    QFETCH(int, presence);
    QFETCH(int, rangeMax);
    QFETCH(int, memorySize);
    QFETCH(bool, recordsAChannel);
    QFETCH(bool, adjusted);
    QFETCH(double, intHH);
    QFETCH(quint32, count);
    auto first = std::make_unique<LoggerRecord>();
    first->description = QStringLiteral("Batch 7");
    first->flags = pageChannels | ConfigFlag::kIntHH | ConfigFlag::kStartAfterDelay
                   | ConfigFlag::kStopAfterReadings;
    first->intHH = 30;
    first->intH = 25;
    first->intL = 5;
    first->intLL = 2;
    first->intConsecutiveDelay = 7;
    first->intTotalDelay = 9;
    first->extHH = 50;
    first->extH = 40;
    first->extL = -10;
    first->extLL = -20;
    first->extConsecutiveDelay = 3;
    first->extTotalDelay = 6;
    first->intervalSeconds = 60;
    first->stopAfterReadings = 5000;
    first->startWait = LinkHost::StartWaitFromMinutes(10);
    first->passwordWord = 4321 | PasswordBits::kReadWithout;
    const StoredPage page = StoredPage::Of(*first);

    auto logger = std::make_unique<LoggerRecord>();
    logger->serialNumber = QStringLiteral("SN-B");
    logger->tripCount = 3;
    logger->memorySize = memorySize;
    logger->rangeMin = -40;
    logger->rangeMax = rangeMax;
    logger->sensorPresence = quint8(presence);
    logger->loggerClock = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
    logger->flags = ConfigFlag::kIntEnabled | ConfigFlag::kIntLL | ConfigFlag::kStopByButton;
    logger->intHH = 12;
    logger->intConsecutiveDelay = 1;
    logger->extConsecutiveDelay = 1;
    logger->intervalSeconds = 600;
    logger->startWait = LinkHost::StartWaitFromMinutes(125);
    const auto own = std::make_unique<LoggerRecord>(*logger);

    QCOMPARE(page.RecordsAChannel(*logger), recordsAChannel);
    QCOMPARE(page.ApplyTo(*logger, true), adjusted);
    QCOMPARE(logger->flags & ~ConfigFlag::kCelsius, first->flags);
    QCOMPARE(logger->description, first->description);
    QCOMPARE(logger->intHH, intHH);
    QCOMPARE(logger->intLL, 2.0);
    QCOMPARE(logger->extHH, recordsAChannel && adjusted ? 28.0 : 50.0);
    QCOMPARE(logger->intConsecutiveDelay, quint16(7));
    QCOMPARE(logger->intTotalDelay, quint16(9));
    QCOMPARE(logger->extConsecutiveDelay, quint16(3));
    QCOMPARE(logger->extTotalDelay, quint16(6));
    QCOMPARE(logger->intervalSeconds, 60);
    QCOMPARE(logger->startWait, first->startWait);
    QCOMPARE(logger->startDelayMinutes, quint16(10));
    QCOMPARE(logger->stopAfterReadings, count);
    QCOMPARE(logger->passwordWord, first->passwordWord);
    QCOMPARE(logger->serialNumber, own->serialNumber);
    QCOMPARE(logger->tripCount, own->tripCount);
    QCOMPARE(logger->memorySize, own->memorySize);
    QCOMPARE(logger->loggerClock, own->loggerClock);
    // Fitting changed the logger's copy, not the page.
    QCOMPARE(page.channels[0].levels[0], 30.0);
    QCOMPARE(page.choices.stopAfterReadings, 5000u);
}

QTEST_GUILESS_MAIN(TestPageRules)
#include "tst_pagerules.moc"
