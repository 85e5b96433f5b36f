#include "views/tablestatistics.h"

#include "support/configurationfields.h"
#include "views/cmkt.h"

#include <QtTest>

#include <cmath>
#include <memory>

namespace {
const QDateTime kStart(QDate(2017, 3, 21), QTime(10, 15, 0));
constexpr int kEnergy = 83144;

qint16 Word(double value, bool mark = false)
{
    const int tenths = int(std::lround(value * 10)) & 0x7FF;
    return qint16(tenths | (mark ? 0x800 : 0));
}

// What a row sets up: the channel bits and the words, channels
// interleaved; alarms enabled on all channels with LL 0, L 10, H 30, HH 40.
std::unique_ptr<LoggerRecord> MakeRecord(quint32 channelBits, const QVector<qint16> &words)
{
    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = 300;
    record->flags = channelBits | 0xF | 0xF0000 | 0xF00000;
    record->sensorPresence = SensorPresence::kInternal | SensorPresence::kExternal | SensorPresence::kDigital;
    record->channelCount = ((channelBits & ConfigFlag::kIntEnabled) ? 1 : 0)
                           + ((channelBits & ConfigFlag::kHumEnabled) ? 1 : 0)
                           + ((channelBits & ConfigFlag::kExtEnabled) ? 1 : 0);
    record->readings.intervalSeconds = 60;
    record->readings.viewStart = kStart;
    record->intLL = record->humLL = record->extLL = 0.0;
    record->intL = record->humL = record->extL = 10.0;
    record->intH = record->humH = record->extH = 30.0;
    record->intHH = record->humHH = record->extHH = 40.0;
    for (int i = 0; i < words.size(); ++i)
        record->readings.samples[i] = words.at(i);
    record->readings.viewWords = words.size();
    record->readings.recorded = *record;
    return record;
}

double MktOf(const QList<double> &values)
{
    CMkt mkt(kEnergy);
    for (double v : values)
        mkt.Add(v);
    return mkt.Result();
}

struct Expected {
    int count;
    QString minText;
    QString maxText;
    double viewMin;
    double viewMax;
    double mean;
    QList<int> zones; // HH, H, L, LL
    double mkt;       // not a number for none
};
} // namespace
Q_DECLARE_METATYPE(Expected)

class TestTableStatistics : public QObject {
    Q_OBJECT
private slots:
    void compute_data();
    void compute();
    void storeIn();
};

void TestTableStatistics::compute_data()
{
    QTest::addColumn<quint32>("channels");
    QTest::addColumn<QVector<qint16>>("words");
    QTest::addColumn<bool>("celsius");
    // Reading of cursor 1 where a trimmed view starts; -1 for none.
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("channel");
    QTest::addColumn<Expected>("expected");

    const quint32 in = ConfigFlag::kIntEnabled, hum = ConfigFlag::kHumEnabled, ext = ConfigFlag::kExtEnabled;
    const double nan = std::nan("");
    QTest::newRow("one channel")
        << in << QVector<qint16>{Word(45.0), Word(20.0), Word(5.0), Word(-2.0), Word(35.0), Word(45.0)} << true << -1
        << int(Channel::Internal)
        << Expected{6, "-2.0", "45.0", -2.0, 45.0, 148.0 / 6, {2, 1, 1, 1}, MktOf({45, 20, 5, -2, 35, 45})};
    // Three channels interleaved: each channel takes its own word.
    const QVector<qint16> three{Word(5.0), Word(50.0), Word(-3.0), Word(15.0), Word(55.0), Word(41.0)};
    QTest::newRow("three, internal") << (in | hum | ext) << three << true << -1 << int(Channel::Internal)
                                     << Expected{2, "5.0", "15.0", 5.0, 15.0, 10.0, {0, 0, 1, 0}, MktOf({5, 15})};
    QTest::newRow("three, humidity") << (in | hum | ext) << three << true << -1 << int(Channel::Humidity)
                                     << Expected{2, "50.0", "55.0", 50.0, 55.0, 52.5, {2, 0, 0, 0}, 0.0};
    QTest::newRow("three, external") << (in | hum | ext) << three << true << -1 << int(Channel::External)
                                     << Expected{2, "-3.0", "41.0", -3.0, 41.0, 19.0, {1, 0, 0, 1}, MktOf({-3, 41})};
    QTest::newRow("channel not recorded") << in << QVector<qint16>{Word(1.0)} << true << -1 << int(Channel::External)
                                          << Expected{0, "", "", 1000.0, -1000.0, 0.0, {0, 0, 0, 0}, nan};
    QTest::newRow("empty") << in << QVector<qint16>{} << true << -1 << int(Channel::Internal)
                           << Expected{0, "", "", 1000.0, -1000.0, 0.0, {0, 0, 0, 0}, nan};
    // A view trimmed to readings 2 to 3: the words before are left out.
    QTest::newRow("trimmed") << in << QVector<qint16>{Word(99.0), Word(-9.0), Word(20.0), Word(21.0)} << true << 2
                             << int(Channel::Internal)
                             << Expected{2, "20.0", "21.0", 20.0, 21.0, 20.5, {0, 0, 0, 0}, MktOf({20, 21})};
    // Fahrenheit changes the shown extremes and their texts only; zones,
    // means and MKT stay in degrees Celsius.
    QTest::newRow("Fahrenheit") << in << QVector<qint16>{Word(23.5), Word(-17.8), Word(40.0)} << false << -1
                                << int(Channel::Internal)
                                << Expected{3, "0.0", "104.0", -17.8, 40.0, 45.7 / 3, {1, 0, 0, 1}, MktOf({23.5, -17.8, 40})};
    // Equal extremes: the first cell's text is kept, even where marks differ.
    QTest::newRow("marked extremes") << in << QVector<qint16>{Word(7.0, true), Word(7.0), Word(3.0, true)} << true << -1
                                     << int(Channel::Internal)
                                     << Expected{3, "3.0", "7.0", 3.0, 7.0, 17.0 / 3, {0, 0, 3, 0}, MktOf({7, 7, 3})};
}

void TestTableStatistics::compute()
{
    QFETCH(quint32, channels);
    QFETCH(QVector<qint16>, words);
    QFETCH(bool, celsius);
    QFETCH(int, cursor);
    QFETCH(int, channel);
    QFETCH(Expected, expected);

    auto record = MakeRecord(channels, words);
    if (cursor >= 0) {
        record->readings.viewStored = true;
        record->readings.cursor1 = cursor;
        record->readings.viewWords = words.size() - cursor * record->channelCount;
    }
    const auto stats = TableStatistics::Compute(record->readings, celsius, kEnergy).Of(Channel(channel));
    QCOMPARE(stats.count, expected.count);
    QCOMPARE(stats.minText, expected.minText);
    QCOMPARE(stats.maxText, expected.maxText);
    QCOMPARE(stats.viewMin, expected.viewMin);
    QCOMPARE(stats.viewMax, expected.viewMax);
    if (expected.count > 0)
        QVERIFY2(std::abs(stats.sum / stats.count - expected.mean) < 1e-9, qPrintable(QString::number(stats.sum)));
    QCOMPARE(QList<int>(std::begin(stats.zoneCounts), std::end(stats.zoneCounts)), expected.zones);
    if (channel == int(Channel::Humidity))
        return;
    if (std::isnan(expected.mkt))
        QVERIFY(!stats.mkt);
    else
        QVERIFY2(stats.mkt && std::abs(*stats.mkt - expected.mkt) < 1e-9,
                 qPrintable(QString::number(stats.mkt.value_or(0.0))));
}

void TestTableStatistics::storeIn()
{
    // The record gets the statistics of the channels with readings; the
    // mean of a channel without readings keeps its value, its extremes get
    // the empty marks. The configuration the readings were recorded under,
    // the logger's own statistics among it, stays as its data file keeps it.
    auto record = MakeRecord(ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled,
                             {Word(12.0), Word(45.0), Word(14.0), Word(47.0)});
    record->readings.extAverage = 3.5f;
    LoggerConfiguration &recorded = record->readings.recorded;
    recorded.extMin = 2.0;
    recorded.intMin = 11.5;
    recorded.intMax = 14.8;
    recorded.humMax = 48.3;
    const QStringList recordedBefore = ConfigurationFields(recorded);
    for (auto &row : record->readings.zoneCounts)
        std::fill(std::begin(row), std::end(row), 9);
    const TableStatistics stats = TableStatistics::Compute(record->readings, true, kEnergy);
    stats.StoreIn(record->readings);

    QCOMPARE(ConfigurationFields(recorded), recordedBefore);
    QCOMPARE(record->readings.intMinText, QString("12.0"));
    QCOMPARE(record->readings.intMaxText, QString("14.0"));
    QCOMPARE(record->readings.intAverage, 13.0);
    QCOMPARE(record->readings.humViewMax, 47.0f);
    QCOMPARE(record->readings.humAverage, 46.0f);
    QCOMPARE(record->readings.humMaxText, QString("47.0"));
    QCOMPARE(record->readings.zoneCounts[kZoneHum][kZoneHH], 2);
    QCOMPARE(record->readings.zoneCounts[kZoneInt][kZoneHH], 0);
    QCOMPARE(record->readings.extAverage, 3.5f);
    QCOMPARE(record->readings.extMinText, QString());
    QCOMPARE(record->readings.extViewMin, float(TableStatistics::kNoMinimum));
    QVERIFY(!record->readings.extMkt);
    QVERIFY(record->readings.intMkt && std::abs(*record->readings.intMkt - MktOf({12, 14})) < 1e-9);
}

QTEST_GUILESS_MAIN(TestTableStatistics)
#include "tst_tablestatistics.moc"
