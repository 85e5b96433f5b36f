#include "views/trackertext.h"

#include "support/recordbuilder.h"

#include <QtTest>

namespace {
const QDateTime kEight(QDate(2016, 3, 14), QTime(8, 0, 0));
}

class TestTrackerText : public QObject {
    Q_OBJECT

private slots:
    void oneFile_data();
    void oneFile();
    void wordValues_data();
    void wordValues();
    void severalFilesOnDateTime_data();
    void severalFilesOnDateTime();
    void sameMouseGivesSameText();
};

void TestTrackerText::oneFile_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("celsius");
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("trimMode");
    QTest::addColumn<int>("cursor1"); // view cut to the cursors from here; 0 = whole
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("reading 13") << 12.7 << true << "TL-1" << false << 0 << 12 << "#13-08:12:00  intT:4.5°C  intH:55.2%";
    QTest::newRow("fahrenheit") << 12.0 << false << "TL-1" << false << 0 << 12 << "#13-08:12:00  intT:40.1°F  intH:55.2%";
    QTest::newRow("just before the first reading") << -0.5 << true << "TL-1" << false << 0 << 0
                                                   << "#1-08:00:00  intT:0.0°C  intH:55.2%";
    QTest::newRow("before the axis") << -1.5 << true << "TL-1" << false << 0 << 0 << "";
    QTest::newRow("past the readings") << 20.0 << true << "TL-1" << false << 0 << 20 << "";
    QTest::newRow("two-probe model names its probes") << 12.0 << true << " RI-2D " << false << 0 << 12
                                                      << "#13-08:12:00  extTL:4.5°C  intH:55.2%";
    QTest::newRow("cut view reads from the first cursor") << 1.0 << true << "TL-1" << false << 11 << 1
                                                         << "#2-08:01:00  intT:4.5°C  intH:55.2%";
    QTest::newRow("trim mode reads the whole recording") << 1.0 << true << "TL-1" << true << 11 << 1
                                                        << "#2-08:01:00  intT:0.0°C  intH:55.2%";
}

void TestTrackerText::oneFile()
{
    QFETCH(double, x);
    QFETCH(bool, celsius);
    QFETCH(QString, product);
    QFETCH(bool, trimMode);
    QFETCH(int, cursor1);
    QFETCH(int, index);
    QFETCH(QString, text);
    RecordBuilder::Shape shape;
    shape.humidity = true;
    shape.productCode = product;
    shape.start = kEight;
    QVector<double> values;
    for (int i = 0; i < 20; ++i)
        values << (i == 12 ? 4.5 : 0.0) << 55.2;
    auto record = RecordBuilder::Make(shape, values);
    record->readings.viewStored = cursor1 != 0;
    record->readings.cursor1 = cursor1;
    TrackerText::Inputs in;
    in.x = x;
    in.celsius = celsius;
    in.trimMode = trimMode;
    in.drawStart = kEight;
    in.selected = {&record->readings};
    in.own = &record->readings;
    const TrackerText::Result result = TrackerText::Build(in);
    QCOMPARE(result.trackerIndex, index);
    QCOMPARE(result.text, text);
}

void TestTrackerText::wordValues_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("temperature");
    QTest::addColumn<bool>("celsius");
    QTest::addColumn<double>("value");
    QTest::newRow("0x7FF") << 0x7FF << true << true << -0.1;
    QTest::newRow("0x400") << 0x400 << true << true << -102.4;
    QTest::newRow("0x3FF") << 0x3FF << true << true << 102.3;
    QTest::newRow("event mark ignored") << 0xBFF << true << true << 102.3;
    QTest::newRow("5.0 C in F") << 50 << true << false << 41.0;
    QTest::newRow("humidity never converted") << 552 << false << false << 55.2;
}

void TestTrackerText::wordValues()
{
    QFETCH(int, word);
    QFETCH(bool, temperature);
    QFETCH(bool, celsius);
    QFETCH(double, value);
    QCOMPARE(TrackerText::WordValue(qint16(word), temperature, celsius), value);
}

void TestTrackerText::severalFilesOnDateTime_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    // A: 08:00:00, 60 s, 5 readings; B: 08:10:00, 30 s, 5 readings. Moments
    // are taken at the end of the 30 s step the mouse is in.
    QTest::newRow("in A only") << 100.0 << "#2-08:02:00  intT:1.0°C";
    QTest::newRow("at A's start: no reading") << -30.0 << "";
    QTest::newRow("in B only") << 620.0 << "#1-08:10:30  intT:10.0°C";
    QTest::newRow("between the files") << 400.0 << "";
}

void TestTrackerText::severalFilesOnDateTime()
{
    QFETCH(double, x);
    QFETCH(QString, text);
    RecordBuilder::Shape a;
    a.start = kEight;
    RecordBuilder::Shape b = a;
    b.serial = QStringLiteral("B");
    b.start = kEight.addSecs(600);
    b.interval = 30;
    const auto fileA = RecordBuilder::Make(a, {0, 1, 2, 3, 4});
    const auto fileB = RecordBuilder::Make(b, {10, 11, 12, 13, 14});
    TrackerText::Inputs in;
    in.x = x;
    in.smallestInterval = 30;
    in.firstStart = kEight;
    in.selected = {&fileA->readings, &fileB->readings};
    in.own = &fileA->readings;
    QCOMPARE(TrackerText::Build(in).text, text);

    // Where both files record at the moment, the read-out says nothing.
    const auto overlapping = RecordBuilder::Make(a, {0, 1, 2, 3, 4});
    in.selected = {&fileA->readings, &overlapping->readings};
    in.x = 100.0;
    QCOMPARE(TrackerText::Build(in).text, QString());
}

void TestTrackerText::sameMouseGivesSameText()
{
    RecordBuilder::Shape shape;
    const auto record = RecordBuilder::Make(shape, {1, 2, 3});
    TrackerText::Inputs in;
    in.x = 1.0;
    in.drawStart = shape.start;
    in.selected = {&record->readings};
    in.own = &record->readings;
    const QString first = TrackerText::Build(in).text;
    QCOMPARE(TrackerText::Build(in).text, first);
    QCOMPARE(first, QStringLiteral("#2-13:06:00  intT:2.0°C"));
}

QTEST_APPLESS_MAIN(TestTrackerText)
#include "tst_trackertext.moc"
