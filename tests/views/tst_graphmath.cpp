#include "views/axislabels.h"
#include "views/plotdata.h"
#include "views/scrollticks.h"
#include "views/thresholdbands.h"

#include "support/recordbuilder.h"

#include <QtTest>

using ThresholdBands::Zone;

namespace {
// Points as plain core data: a test without a GUI application cannot hand
// QPolygonF through its data table.
using Points = QVector<QPointF>;
} // namespace

Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(ThresholdBands::Alarms)
Q_DECLARE_METATYPE(ThresholdBands::Levels)

class TestGraphMath : public QObject {
    Q_OBJECT

private slots:
    void dateTimeLabels_data();
    void dateTimeLabels();
    void elapsedLabels_data();
    void elapsedLabels();
    void slider_data();
    void slider();
    void visibleRangeRoundTrips();
    void bands_data();
    void bands();
    void bandWidth_data();
    void bandWidth();
    void filesOnOneDateTimeAxis();
    void curvePoints_data();
    void curvePoints();
    void columnEnvelope_data();
    void columnEnvelope();
};

void TestGraphMath::dateTimeLabels_data()
{
    QTest::addColumn<QDateTime>("base");
    QTest::addColumn<int>("secondsPerUnit");
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("label");
    const QDateTime file(QDate(2016, 3, 14), QTime(13, 5, 0));
    QTest::newRow("day first") << file << 300 << 0 << 12.0 << "14/03/2016\n 14:05:00";
    QTest::newRow("month first") << file << 300 << 1 << 12.0 << "03/14/2016\n 14:05:00";
    QTest::newRow("between readings truncates") << file << 300 << 0 << 12.99 << "14/03/2016\n 14:09:57";
    QTest::newRow("several files, seconds") << QDateTime(QDate(2016, 3, 14), QTime(8, 0)) << 1 << 0 << 3600.0
                                            << "14/03/2016\n 09:00:00";
    QTest::newRow("past midnight") << QDateTime(QDate(2016, 12, 31), QTime(23, 0)) << 60 << 0 << 61.0
                                   << "01/01/2017\n 00:01:00";
}

void TestGraphMath::dateTimeLabels()
{
    QFETCH(QDateTime, base);
    QFETCH(int, secondsPerUnit);
    QFETCH(int, dateFormat);
    QFETCH(double, x);
    QFETCH(QString, label);
    QCOMPARE(AxisLabels::DateTimeLabel(base, secondsPerUnit, dateFormat, x), label);
}

void TestGraphMath::elapsedLabels_data()
{
    QTest::addColumn<int>("secondsPerUnit");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("label");
    QTest::newRow("start") << 60 << 0.0 << "00:00:00";
    QTest::newRow("90 readings") << 60 << 90.0 << "01:30:00";
    QTest::newRow("one day") << 60 << 1440.0 << "1d 00:00:00";
    QTest::newRow("day and time") << 60 << 2000.0 << "1d 09:20:00";
    QTest::newRow("45 days") << 3600 << 45 * 24 + 7.5 << "45d 07:30:00";
    QTest::newRow("half reading truncated") << 60 << 0.5 << "00:00:30";
    QTest::newRow("almost one reading") << 60 << 0.999 << "00:00:59";
    QTest::newRow("before the start") << 60 << -1.0 << "-00:01:00";
    QTest::newRow("far off the axis stays finite") << 60 << 1e300 << "24855d 03:14:07";
}

void TestGraphMath::elapsedLabels()
{
    QFETCH(int, secondsPerUnit);
    QFETCH(double, x);
    QFETCH(QString, label);
    QCOMPARE(AxisLabels::ElapsedLabel(secondsPerUnit, x), label);
}

void TestGraphMath::slider_data()
{
    QTest::addColumn<double>("baseMin");
    QTest::addColumn<double>("baseMax");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QVector<int>>("expected"); // minimum, maximum, single, page, position
    QTest::newRow("zoomed 60..80 of 0..100") << 0.0 << 100.0 << 60.0 << 80.0 << false
                                            << QVector<int>{100000, 900000, 1000, 200000, 700000};
    QTest::newRow("same on a reversed bar") << 0.0 << 100.0 << 60.0 << 80.0 << true
                                           << QVector<int>{100000, 900000, 1000, 200000, 300000};
    QTest::newRow("whole base") << 0.0 << 100.0 << 0.0 << 100.0 << false
                               << QVector<int>{500000, 500000, 5000, 1000000, 500000};
    QTest::newRow("1/250000 of the base") << 0.0 << 250000.0 << 10.0 << 11.0 << false
                                         << QVector<int>{2, 999998, 1, 4, 42};
    QTest::newRow("empty base shows the whole bar") << 5.0 << 5.0 << 5.0 << 5.0 << false
                                                   << QVector<int>{500000, 500000, 5000, 1000000, 500000};
    QTest::newRow("view wider than the base") << 0.0 << 10.0 << -10.0 << 20.0 << false
                                             << QVector<int>{500000, 500000, 5000, 1000000, 500000};
}

void TestGraphMath::slider()
{
    QFETCH(double, baseMin);
    QFETCH(double, baseMax);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(bool, reversed);
    QFETCH(QVector<int>, expected);
    const ScrollTicks::Slider s = ScrollTicks::SliderFor({baseMin, baseMax}, {min, max}, reversed);
    QCOMPARE((QVector<int>{s.minimum, s.maximum, s.singleStep, s.pageStep, s.position}), expected);
}

void TestGraphMath::visibleRangeRoundTrips()
{
    const ScrollTicks::Range base{0, 100};
    for (const bool reversed : {false, true}) {
        const ScrollTicks::Slider s = ScrollTicks::SliderFor(base, {60, 80}, reversed);
        const ScrollTicks::Range shown = ScrollTicks::VisibleRange(base, s.position, s.pageStep, reversed);
        QCOMPARE(shown.min, 60.0);
        QCOMPARE(shown.max, 80.0);
    }
}

Q_DECLARE_METATYPE(QVector<ThresholdBands::Band>)

void TestGraphMath::bands_data()
{
    using Bands = QVector<ThresholdBands::Band>;
    QTest::addColumn<ThresholdBands::Alarms>("alarms");
    QTest::addColumn<ThresholdBands::Levels>("levels");
    QTest::addColumn<bool>("single");
    QTest::addColumn<Bands>("expected");
    const ThresholdBands::Levels inRange{30, 25, 2, -5, 80, -40};
    QTest::newRow("no alarm: normal over the range")
        << ThresholdBands::Alarms{} << inRange << true << Bands{{Zone::Normal, -40, 80}};
    QTest::newRow("all alarms: five adjoining bands")
        << ThresholdBands::Alarms{true, true, true, true} << inRange << true
        << Bands{{Zone::HH, 30, 80}, {Zone::H, 25, 30}, {Zone::Normal, 2, 25}, {Zone::L, -5, 2}, {Zone::LL, -40, -5}};
    QTest::newRow("HH only leaves gaps")
        << ThresholdBands::Alarms{true, false, false, false} << inRange << true
        << Bands{{Zone::HH, 30, 80}, {Zone::Normal, 2, 25}};
    QTest::newRow("H without HH reaches the top, L without LL the bottom")
        << ThresholdBands::Alarms{false, true, true, false} << inRange << true
        << Bands{{Zone::H, 25, 80}, {Zone::Normal, 2, 25}, {Zone::L, -40, 2}};
    QTest::newRow("several channels: parked levels, multi-link colour")
        << ThresholdBands::Alarms{true, false, false, true} << ThresholdBands::Levels{1000, 1000, -1000, -1000, 80, -40}
        << false << Bands{{Zone::HH, 1000, 80}, {Zone::MultiLink, -1000, 1000}, {Zone::LL, -40, -1000}};
}

void TestGraphMath::bands()
{
    QFETCH(ThresholdBands::Alarms, alarms);
    QFETCH(ThresholdBands::Levels, levels);
    QFETCH(bool, single);
    QFETCH(QVector<ThresholdBands::Band>, expected);
    const QVector<ThresholdBands::Band> bands = ThresholdBands::ForSection(levels, alarms, single);
    QCOMPARE(bands.size(), expected.size());
    for (int i = 0; i < bands.size(); ++i) {
        QCOMPARE(bands[i].zone, expected[i].zone);
        QCOMPARE(bands[i].lower, expected[i].lower);
        QCOMPARE(bands[i].upper, expected[i].upper);
    }
}

void TestGraphMath::bandWidth_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("channels");
    QTest::addColumn<double>("width");
    QTest::newRow("2 x 300 x 2") << 300 << 2 << 1200.0;
    QTest::newRow("raised to 1000") << 200 << 1 << 1000.0;
    QTest::newRow("no channels counts one") << 800 << 0 << 1600.0;
    QTest::newRow("negative span") << -5 << 3 << 1000.0;
}

void TestGraphMath::bandWidth()
{
    QFETCH(int, span);
    QFETCH(int, channels);
    QFETCH(double, width);
    QCOMPARE(ThresholdBands::BandWidth(span, channels), width);
}

void TestGraphMath::filesOnOneDateTimeAxis()
{
    RecordBuilder::Shape a;
    a.start = QDateTime(QDate(2016, 3, 14), QTime(10, 0, 0));
    a.interval = 60;
    RecordBuilder::Shape b = a;
    b.start = QDateTime(QDate(2016, 3, 14), QTime(10, 1, 30));
    b.interval = 30;
    const auto fileA = RecordBuilder::Make(a, {1, 2, 3});
    const auto fileB = RecordBuilder::Make(b, {4, 5, 6});
    auto noChannels = RecordBuilder::Make(a, {});
    noChannels->readings.recorded.channelCount = 0;
    noChannels->readings.viewWords = 12;

    const PlotData::DateTimeAxis axis =
        PlotData::SpanOfFiles({&fileA->readings, &fileB->readings, &noChannels->readings});
    QCOMPARE(axis.firstStart, a.start);
    QCOMPARE(axis.lastEnd, QDateTime(QDate(2016, 3, 14), QTime(10, 2, 30)));
    QCOMPARE(axis.span, 150);
    QCOMPARE(axis.smallestInterval, 30);

    const auto xOf = [&axis](const LoggerRecord &record) {
        PlotData::CurveInput in;
        in.readings = 3;
        in.xStep = record.readings.intervalSeconds;
        in.xOffset = axis.firstStart.secsTo(record.readings.viewStart);
        return PlotData::ChannelCurve(record.readings, in).x;
    };
    QCOMPARE(xOf(*fileA), (std::vector<double>{0, 60, 120}));
    QCOMPARE(xOf(*fileB), (std::vector<double>{90, 120, 150}));
}

void TestGraphMath::curvePoints_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<bool>("fahrenheit");
    QTest::addColumn<std::vector<double>>("y");
    QTest::addColumn<std::vector<int>>("marks");
    // Two channels; the second (humidity) words are 50 + i.
    QTest::newRow("whole view") << 0 << 8 << false << std::vector<double>{1.5, -0.1, 2.5, 3.5}
                                << std::vector<int>{1};
    QTest::newRow("trimmed view from reading 2") << 2 << 4 << false << std::vector<double>{2.5, 3.5}
                                                 << std::vector<int>{};
    QTest::newRow("window past the words is held to them") << 3 << 8 << false << std::vector<double>{3.5, 3.5}
                                                          << std::vector<int>{};
    QTest::newRow("fahrenheit") << 0 << 2 << true << std::vector<double>{34.7, 34.7} << std::vector<int>{};
}

void TestGraphMath::curvePoints()
{
    QFETCH(int, first);
    QFETCH(int, sampleCount);
    QFETCH(bool, fahrenheit);
    QFETCH(std::vector<double>, y);
    QFETCH(std::vector<int>, marks);
    RecordBuilder::Shape shape;
    shape.humidity = true;
    auto record = RecordBuilder::Make(shape, {1.5, 50, -0.1, 51, 2.5, 52, 3.5, 53}, {2});
    record->readings.viewWords = sampleCount;
    PlotData::CurveInput in;
    in.channelCount = 2;
    in.first = first;
    in.readings = PlotData::ViewReadings(record->readings, 2, first) + 10; // more than held: bounded
    in.toFahrenheit = fahrenheit;
    const PlotData::Curve curve = PlotData::ChannelCurve(record->readings, in);
    // A single reading is drawn as two points of its value.
    QCOMPARE(curve.y, y);
    QCOMPARE(curve.x.size(), y.size());
    QCOMPARE(curve.marks, marks);
}

void TestGraphMath::columnEnvelope_data()
{
    QTest::addColumn<Points>("pixels");
    QTest::addColumn<Points>("envelope");
    const Points sparse({{0.5, 1}, {1.5, 2}, {2.5, 3}});
    QTest::newRow("one point a column is kept") << sparse << sparse;
    QTest::newRow("first, lowest, highest, last") << Points({{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.35, 7}, {0.4, 4}})
                                                  << Points({{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.4, 4}});
    QTest::newRow("highest before lowest keeps its order")
        << Points({{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.4, 1.5}}) << Points({{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.4, 1.5}});
    QTest::newRow("first is the lowest") << Points({{0.1, 1}, {0.2, 9}, {0.25, 3}, {0.3, 5}})
                                         << Points({{0.1, 1}, {0.2, 9}, {0.3, 5}});
    QTest::newRow("columns apart") << Points({{0.1, 1}, {0.9, 3}, {1.2, 8}, {1.5, 2}, {1.7, 4}})
                                   << Points({{0.1, 1}, {0.9, 3}, {1.2, 8}, {1.5, 2}, {1.7, 4}});
    QTest::newRow("negative pixels") << Points({{-0.5, 2}, {-0.2, 0}, {0.0, 1}}) << Points({{-0.5, 2}, {-0.2, 0}, {0.0, 1}});
    QTest::newRow("empty") << Points() << Points();
}

void TestGraphMath::columnEnvelope()
{
    QFETCH(Points, pixels);
    QFETCH(Points, envelope);
    QCOMPARE(PlotData::ColumnEnvelope(pixels.size(), [&pixels](int i) { return pixels[i]; }), QPolygonF(envelope));
}

QTEST_APPLESS_MAIN(TestGraphMath)
#include "tst_graphmath.moc"
