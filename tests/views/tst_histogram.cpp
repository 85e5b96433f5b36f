#include "views/chistogram.h"
#include "views/histogram.h"
#include "views/histogrambins.h"

#include "support/fakelinkhost.h"
#include "support/recordbuilder.h"

#include <QtTest>

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_scale_div.h>

Q_DECLARE_METATYPE(QVector<double>)

class TestHistogram : public QObject {
    Q_OBJECT

private slots:
    void bins_data();
    void bins();
    void binsOfACutView();
    void fullRange_data();
    void fullRange();
    void widgetShowsSeriesAndLegendNarrowsAxis();
    void recordWithoutReadingsHasNoSeries();
};

void TestHistogram::bins_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("celsius");
    QTest::addColumn<int>("lower");
    QTest::addColumn<QVector<int>>("counts");
    QTest::newRow("around zero every bin is one unit")
        << QVector<double>{-1.0, -0.5, -0.1, 0.0, 0.4, 0.9, 1.0} << true << -1 << QVector<int>{3, 3, 1};
    QTest::newRow("20.3 to 25.7") << QVector<double>{20.3, 22.0, 25.7} << true << 20 << QVector<int>{1, 0, 1, 0, 0, 1};
    QTest::newRow("one whole degree") << QVector<double>{7.1, 7.9} << true << 7 << QVector<int>{2};
    QTest::newRow("fahrenheit bins") << QVector<double>{0.0, 0.5, 1.0} << false << 32 << QVector<int>{2, 1};
    QTest::newRow("range ends of a sample word") << QVector<double>{-102.4, 102.3} << true << -103
                                                 << [] { QVector<int> c(206, 0); c.first() = 1; c.last() = 1; return c; }();
}

void TestHistogram::bins()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, celsius);
    QFETCH(int, lower);
    QFETCH(QVector<int>, counts);
    const auto record = RecordBuilder::Make({}, values);
    const HistogramBins::ChannelBins bins = HistogramBins::Count(record->readings, Channel::Internal, celsius);
    QCOMPARE(bins.lower, lower);
    QCOMPARE(bins.counts, counts);
    const HistogramBins::Bounds bounds = HistogramBins::OfBins({&bins});
    QVERIFY(bounds.valid);
    QCOMPARE(bounds.lower, double(lower));
    QCOMPARE(bounds.upper, double(lower + counts.size()));
}

void TestHistogram::binsOfACutView()
{
    RecordBuilder::Shape shape;
    shape.external = true;
    // Readings (internal, external): (1,11) (2,12) (3,13) (4,14).
    auto record = RecordBuilder::Make(shape, {1, 11, 2, 12, 3, 13, 4, 14});
    record->readings.viewStored = true;
    record->readings.cursor1 = 2;
    record->readings.viewWords = 4;
    const HistogramBins::ChannelBins internal = HistogramBins::Count(record->readings, Channel::Internal, true);
    const HistogramBins::ChannelBins external = HistogramBins::Count(record->readings, Channel::External, true);
    QCOMPARE(internal.lower, 3);
    QCOMPARE(internal.counts, (QVector<int>{1, 1}));
    QCOMPARE(external.lower, 13);
    QCOMPARE(external.counts, (QVector<int>{1, 1}));
    QVERIFY(HistogramBins::Count(record->readings, Channel::Humidity, true).isEmpty());
}

void TestHistogram::fullRange_data()
{
    QTest::addColumn<bool>("temperature");
    QTest::addColumn<bool>("humidity");
    QTest::addColumn<bool>("celsius");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::newRow("temperature") << true << false << true << -40.0 << 80.0;
    QTest::newRow("with humidity") << true << true << true << -40.0 << 100.0;
    QTest::newRow("humidity alone") << false << true << true << 0.0 << 100.0;
    QTest::newRow("fahrenheit with humidity") << true << true << false << -40.0 << 176.0;
}

void TestHistogram::fullRange()
{
    QFETCH(bool, temperature);
    QFETCH(bool, humidity);
    QFETCH(bool, celsius);
    QFETCH(double, lower);
    QFETCH(double, upper);
    const auto record = RecordBuilder::Make({}, {1});
    const HistogramBins::Bounds bounds = HistogramBins::FullRange(record->readings, temperature, humidity, celsius);
    QCOMPARE(bounds.lower, lower);
    QCOMPARE(bounds.upper, upper);
}

void TestHistogram::widgetShowsSeriesAndLegendNarrowsAxis()
{
    FakeLinkHost host;
    RecordBuilder::Shape shape;
    shape.serial = QStringLiteral("H7");
    shape.humidity = true;
    host.loggers.Append(*RecordBuilder::Make(shape, {20.5, 55.0, 21.5, 60.2, 22.5, 61.0}));
    ViewContext context;
    context.host = &host;
    context.selection = {0};
    context.settings.histogramShowFullRange = false;
    CHistogram histogram;
    histogram.SetData(context, 0);
    histogram.Build();

    const QList<Histogram *> series = histogram.Series();
    QCOMPARE(series.size(), 2);
    QCOMPARE(series[0]->title().text(), QStringLiteral("H7 Int.Temp.(Digital)"));
    QCOMPARE(series[1]->title().text(), QStringLiteral("H7 Int.Hum.(Digital)"));
    QCOMPARE(series[1]->channel(), Channel::Humidity);
    histogram.updateAxes();
    QCOMPARE(histogram.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 20.0);
    QCOMPARE(histogram.axisScaleDiv(QwtPlot::xBottom).upperBound(), 62.0);

    // Unchecking the humidity series in the legend hides it and narrows the
    // axis to the temperature bins.
    auto *legend = qobject_cast<QwtLegend *>(histogram.legend());
    QVERIFY(legend);
    auto *label = qobject_cast<QwtLegendLabel *>(legend->legendWidget(histogram.itemToInfo(series[1])));
    QVERIFY(label && label->isChecked());
    label->setChecked(false);
    emit legend->checked(histogram.itemToInfo(series[1]), false, 0);
    QVERIFY(!series[1]->isVisible());
    QCOMPARE(histogram.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 20.0);
    QCOMPARE(histogram.axisScaleDiv(QwtPlot::xBottom).upperBound(), 23.0);
}

void TestHistogram::recordWithoutReadingsHasNoSeries()
{
    FakeLinkHost host;
    auto record = RecordBuilder::Make({}, {});
    host.loggers.Append(*record);
    ViewContext context;
    context.host = &host;
    context.selection = {0, -1};
    CHistogram histogram;
    histogram.SetData(context, 0);
    histogram.Build();
    QVERIFY(histogram.Series().isEmpty());
}

QTEST_MAIN(TestHistogram)
#include "tst_histogram.moc"
