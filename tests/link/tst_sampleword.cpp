#include "link/loggerrecord.h"

#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(Channel)

class TestSampleWord : public QObject {
    Q_OBJECT
private slots:
    void wordValue_data();
    void wordValue();
    void rawCount_data();
    void rawCount();
    void sampleIndex_data();
    void sampleIndex();
    void readingCount_data();
    void readingCount();
    void copyOwnsSamples();
};

void TestSampleWord::wordValue_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("tenths");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("eventMark");

    QTest::newRow("largest positive") << 0x03FF << 1023 << 102.3 << false;
    QTest::newRow("most negative") << 0x0400 << -1024 << -102.4 << false;
    QTest::newRow("minus one tenth") << 0x07FF << -1 << -0.1 << false;
    QTest::newRow("event mark on zero") << 0x0800 << 0 << 0.0 << true;
    QTest::newRow("event mark on negative") << 0x0C00 << -1024 << -102.4 << true;
    QTest::newRow("25.0 degrees") << 0x00FA << 250 << 25.0 << false;
    QTest::newRow("upper nibble ignored") << 0xF3FF << 1023 << 102.3 << false;
}

void TestSampleWord::wordValue()
{
    QFETCH(int, word);
    QFETCH(int, tenths);
    QFETCH(double, value);
    QFETCH(bool, eventMark);
    const qint16 sample = qint16(quint16(word));
    QCOMPARE(SampleWord::Tenths(sample), tenths);
    QCOMPARE(SampleWord::Value(sample), value);
    QCOMPARE(SampleWord::HasEventMark(sample), eventMark);
}

void TestSampleWord::rawCount_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("count");

    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("positive shifted left by 3") << 100 << 800;
    QTest::newRow("largest word") << 0x7FFF << 0x3FFF8;
    QTest::newRow("negative times -8") << -5 << 40;
    QTest::newRow("most negative") << -32768 << 262144;
}

void TestSampleWord::rawCount()
{
    QFETCH(int, word);
    QFETCH(int, count);
    QCOMPARE(SampleWord::RawCount(qint16(word)), count);
}

void TestSampleWord::sampleIndex_data()
{
    QTest::addColumn<int>("presence");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("channelCount");
    QTest::addColumn<int>("downloadedCount");
    QTest::addColumn<int>("reading");
    QTest::addColumn<Channel>("channel");
    QTest::addColumn<int>("index");

    const uint intOn = ConfigFlag::kIntEnabled;
    const uint extOn = ConfigFlag::kExtEnabled;
    const uint humOn = ConfigFlag::kHumEnabled;

    QTest::newRow("internal only") << 1 << intOn << 1 << 100 << 5 << Channel::Internal << 5;
    QTest::newRow("two channels, second is 2i+1")
        << 4 << (intOn | humOn) << 2 << 100 << 3 << Channel::Humidity << 7;
    QTest::newRow("two channels, first is 2i")
        << 4 << (intOn | humOn) << 2 << 100 << 3 << Channel::Internal << 6;
    QTest::newRow("internal and external")
        << 3 << (intOn | extOn) << 2 << 100 << 3 << Channel::External << 7;
    QTest::newRow("external after humidity")
        << 6 << (intOn | extOn | humOn) << 3 << 100 << 2 << Channel::External << 8;
    QTest::newRow("external probe only")
        << 2 << extOn << 1 << 100 << 4 << Channel::External << 4;
    QTest::newRow("channel disabled by flag")
        << 3 << intOn << 1 << 100 << 1 << Channel::External << -1;
    QTest::newRow("channel without sensor")
        << 1 << (intOn | humOn) << 1 << 100 << 1 << Channel::Humidity << -1;
    QTest::newRow("past the words held")
        << 1 << (intOn | extOn) << 2 << 10 << 5 << Channel::Internal << -1;
    QTest::newRow("last word held") << 1 << intOn << 1 << 10 << 9 << Channel::Internal << 9;
    QTest::newRow("last word of the array")
        << 1 << intOn << 1 << 200000 << 131071 << Channel::Internal << 131071;
    QTest::newRow("beyond the array whatever the count says")
        << 1 << intOn << 1 << 200000 << 131072 << Channel::Internal << -1;
    QTest::newRow("index overflowing int")
        << 4 << (intOn | humOn) << 2 << 200000 << 0x7FFFFFFF << Channel::Humidity << -1;
    QTest::newRow("negative reading") << 1 << intOn << 1 << 100 << -1 << Channel::Internal << -1;
    QTest::newRow("no channel count") << 1 << intOn << 0 << 100 << 0 << Channel::Internal << -1;
    QTest::newRow("position past the channel count")
        << 3 << (intOn | extOn) << 1 << 100 << 0 << Channel::External << -1;
}

void TestSampleWord::sampleIndex()
{
    QFETCH(int, presence);
    QFETCH(uint, flags);
    QFETCH(int, channelCount);
    QFETCH(int, downloadedCount);
    QFETCH(int, reading);
    QFETCH(Channel, channel);
    QFETCH(int, index);

    LoggerRecord::Readings readings;
    readings.recorded.sensorPresence = quint8(presence);
    readings.recorded.flags = flags;
    readings.recorded.channelCount = channelCount;
    readings.words = downloadedCount;
    QCOMPARE(readings.SampleIndex(reading, channel), index);
}

void TestSampleWord::readingCount_data()
{
    QTest::addColumn<int>("channelCount");
    QTest::addColumn<int>("downloadedCount");
    QTest::addColumn<int>("readings");

    QTest::newRow("whole readings only") << 2 << 11 << 5;
    QTest::newRow("one channel") << 1 << 7 << 7;
    QTest::newRow("bounded by the array") << 1 << 200000 << 131072;
    QTest::newRow("no channel count") << 0 << 100 << 0;
    QTest::newRow("negative count") << 2 << -4 << 0;
}

void TestSampleWord::readingCount()
{
    QFETCH(int, channelCount);
    QFETCH(int, downloadedCount);
    QFETCH(int, readings);

    LoggerRecord::Readings held;
    held.recorded.channelCount = channelCount;
    held.words = downloadedCount;
    QCOMPARE(held.ReadingCount(), readings);
}

void TestSampleWord::copyOwnsSamples()
{
    auto original = std::make_unique<LoggerRecord>();
    original->readings.samples[42] = 250;
    original->imageWork[7] = 0x11;
    original->serialNumber = QStringLiteral("KQ-CC-123-4567");

    auto copy = std::make_unique<LoggerRecord>(*original);
    copy->readings.samples[42] = -1;
    copy->imageWork[7] = 0x22;
    copy->serialNumber[0] = QLatin1Char('X');

    QCOMPARE(original->readings.samples[42], qint16(250));
    QCOMPARE(original->imageWork[7], quint8(0x11));
    QCOMPARE(original->serialNumber, QStringLiteral("KQ-CC-123-4567"));
    QCOMPARE(copy->readings.samples[42], qint16(-1));
}

QTEST_GUILESS_MAIN(TestSampleWord)
#include "tst_sampleword.moc"
