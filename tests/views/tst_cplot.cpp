#include "views/cplot.h"
#include "views/rectitem.h"
#include "views/scrollbar.h"
#include "views/zoomer.h"

#include "support/fakelinkhost.h"
#include "support/recordbuilder.h"

#include <QtTest>

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_symbol.h>

namespace {

QString English(int index)
{
    switch (index) {
    case 192:
        return QStringLiteral("Temperature");
    case 193:
        return QStringLiteral("Humidity");
    case 194:
        return QStringLiteral("Date & Time");
    case 195:
        return QStringLiteral("Elapsed Time");
    }
    return QString();
}

// A graph of the host's records at the rows; the first row is its own.
struct Graph {
    explicit Graph(FakeLinkHost &host, const QList<int> &rows, ViewContext context = ViewContext())
    {
        context.host = &host;
        context.selection = rows;
        context.text = English;
        plot.SetData(context, rows.value(0, -1));
        plot.resize(800, 600);
        plot.Build();
    }
    Zoomer *zoomer() const { return plot.canvas()->findChild<Zoomer *>(); }
    QList<RectItem *> bands() const
    {
        QList<RectItem *> bands;
        for (QwtPlotItem *item : plot.itemList())
            if (auto *band = dynamic_cast<RectItem *>(item))
                bands.append(band);
        return bands;
    }
    QwtLegendLabel *label(QwtPlotItem *item) const
    {
        const auto *legend = qobject_cast<const QwtLegend *>(plot.legend());
        return qobject_cast<QwtLegendLabel *>(legend->legendWidget(plot.itemToInfo(item)));
    }
    void click(QwtPlotItem *item, bool on)
    {
        label(item)->setChecked(on);
        emit qobject_cast<QwtLegend *>(plot.legend())->checked(plot.itemToInfo(item), on, 0);
    }
    CPlot plot;
};

// All four alarms of the internal channel on, at 30, 25, 2 and -5 degrees.
void SetIntAlarms(LoggerRecord &record)
{
    constexpr quint32 kAllIntAlarms = 0xF;
    record.flags |= kAllIntAlarms;
    record.intHH = 30;
    record.intH = 25;
    record.intL = 2;
    record.intLL = -5;
    RecordBuilder::Recorded(record);
}

} // namespace

class TestCPlot : public QObject {
    Q_OBJECT

private slots:
    void oneFileTwoChannels();
    void bandsAtTheRecordsThresholds();
    void severalFilesOnOneDateTimeAxis();
    void legendKeepsOneCurveAndRefitsLevels();
    void fittedAxisAndFahrenheit();
    void zoomShowsScrollBarsAndBackAtBase();
    void trimModePressPlacesCursor();
    void eventMarksOnTheirCurve();
};

void TestCPlot::oneFileTwoChannels()
{
    FakeLinkHost host;
    RecordBuilder::Shape shape;
    shape.humidity = true;
    shape.interval = 1;
    host.loggers.Append(*RecordBuilder::Make(shape, RecordBuilder::Ramp(1000, 2, 10, 0.01)));
    Graph graph(host, {0});

    const auto &curves = graph.plot.Curves();
    QCOMPARE(int(curves.size()), 2);
    QCOMPARE(int(curves[0].curve->dataSize()), 1000);
    QCOMPARE(int(curves[1].curve->dataSize()), 1000);
    QCOMPARE(curves[0].curve->title().text(), QStringLiteral("T100 Int.Temp.(Digital)"));
    QCOMPARE(curves[1].curve->title().text(), QStringLiteral("T100 Int.Hum.(Digital)"));
    QCOMPARE(graph.plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 0.0);
    QCOMPARE(graph.plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), 999.0);
    QCOMPARE(graph.plot.axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Temperature (°C) / Humidity (%)"));
    QCOMPARE(graph.plot.axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Date & Time"));
    QCOMPARE(graph.plot.axisScaleDraw(QwtPlot::xBottom)->label(0).text(), QStringLiteral("14/03/2016\n 13:05:00"));
    QCOMPARE(graph.plot.title().text(), QStringLiteral("T100 TL-1"));
    QVERIFY(graph.label(curves[0].curve)->isChecked());
}

void TestCPlot::bandsAtTheRecordsThresholds()
{
    FakeLinkHost host;
    auto record = RecordBuilder::Make({}, RecordBuilder::Ramp(300, 1, 0, 0.1));
    SetIntAlarms(*record);
    host.loggers.Append(*record);
    ViewContext context;
    context.settings.graphThresholdHH = Qt::red;
    context.settings.graphThresholdNormal = Qt::green;
    context.settings.graphThresholdLL = Qt::blue;
    Graph graph(host, {0}, context);

    QList<RectItem *> bands = graph.bands();
    QCOMPARE(bands.size(), 5);
    const QVector<QPair<double, double>> edges{{30, 80}, {25, 30}, {2, 25}, {-5, 2}, {-40, -5}};
    for (int i = 0; i < bands.size(); ++i) {
        QCOMPARE(bands[i]->boundingRect().bottom(), edges[i].second);
        QCOMPARE(bands[i]->boundingRect().top(), edges[i].first);
        QCOMPARE(bands[i]->boundingRect().left(), -100.0);
        QCOMPARE(bands[i]->boundingRect().width(), 1000.0);
    }
    QCOMPARE(bands[0]->brush().color(), QColor(Qt::red));
    QCOMPARE(bands[2]->brush().color(), QColor(Qt::green));
    QCOMPARE(bands[4]->brush().color(), QColor(Qt::blue));

    // A legend change redraws the set instead of piling a new one on it.
    graph.click(graph.plot.Curves()[0].curve, true);
    QCOMPARE(graph.bands().size(), 5);
}

void TestCPlot::severalFilesOnOneDateTimeAxis()
{
    FakeLinkHost host;
    RecordBuilder::Shape a;
    a.start = QDateTime(QDate(2016, 3, 14), QTime(10, 0, 0));
    RecordBuilder::Shape b = a;
    b.start = QDateTime(QDate(2016, 3, 14), QTime(10, 1, 30));
    b.interval = 30;
    host.loggers.Append(*RecordBuilder::Make(a, {1, 2, 3}));
    host.loggers.Append(*RecordBuilder::Make(a, {9}));
    host.loggers.Append(*RecordBuilder::Make(b, {4, 5, 6}));
    Graph graph(host, {0, 2});

    const auto &curves = graph.plot.Curves();
    QCOMPARE(int(curves.size()), 2);
    const auto xs = [](const QwtPlotCurve *curve) {
        QVector<double> x;
        for (size_t i = 0; i < curve->dataSize(); ++i)
            x.append(curve->sample(int(i)).x());
        return x;
    };
    QCOMPARE(xs(curves[0].curve), (QVector<double>{0, 60, 120}));
    QCOMPARE(xs(curves[1].curve), (QVector<double>{90, 120, 150}));
    QCOMPARE(graph.plot.Span(), 150);
    QCOMPARE(graph.plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), 150.0);
    QCOMPARE(curves[0].curve->pen().color(), QColor(Qt::black));
    QCOMPARE(curves[1].curve->pen().color(), QColor(Qt::green));
    QCOMPARE(graph.plot.title().text(), QStringLiteral("Multi-Link"));
    QCOMPARE(graph.plot.axisScaleDraw(QwtPlot::xBottom)->label(90).text(), QStringLiteral("14/03/2016\n 10:01:30"));

    // Aligned by elapsed time both start at 0; the last file sets the labels.
    ViewContext elapsed;
    elapsed.settings.multiLinkSyncDateTime = false;
    elapsed.settings.multiLinkSyncElapsed = true;
    Graph byElapsed(host, {0, 2}, elapsed);
    QCOMPARE(xs(byElapsed.plot.Curves()[1].curve), (QVector<double>{0, 1, 2}));
    QCOMPARE(byElapsed.plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), 2.0);
    QCOMPARE(byElapsed.plot.axisScaleDraw(QwtPlot::xBottom)->label(2).text(), QStringLiteral("00:01:00"));
}

void TestCPlot::legendKeepsOneCurveAndRefitsLevels()
{
    FakeLinkHost host;
    RecordBuilder::Shape shape;
    shape.humidity = true;
    auto record = RecordBuilder::Make(shape, {5, 50, 6, 55}, {1});
    SetIntAlarms(*record);
    host.loggers.Append(*record);
    Graph graph(host, {0});
    const auto curves = graph.plot.Curves();
    QCOMPARE(graph.plot.Level(kZoneHH), 1000.0);

    // Unchecking humidity hides it and its marks; the internal channel alone
    // now gives the levels.
    graph.click(curves[1].curve, false);
    QVERIFY(!curves[1].curve->isVisible());
    QVERIFY(!curves[1].marks->isVisible());
    QVERIFY(!graph.plot.IsShown(Channel::Humidity));
    QCOMPARE(graph.plot.Level(kZoneHH), 30.0);
    QCOMPARE(graph.plot.Level(kZoneLL), -5.0);
    QCOMPARE(graph.bands().size(), 5);

    // The last checked curve cannot be unchecked.
    graph.click(curves[0].curve, false);
    QVERIFY(graph.label(curves[0].curve)->isChecked());
    QVERIFY(curves[0].curve->isVisible());
}

void TestCPlot::fittedAxisAndFahrenheit()
{
    FakeLinkHost host;
    host.loggers.Append(*RecordBuilder::Make({}, {5.0, -10.0, 20.0}));
    ViewContext context;
    context.settings.graphShowFullRange = false;
    context.settings.graphShowThresholdLine = true;
    Graph fitted(host, {0}, context);
    QCOMPARE(fitted.plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), -11.0);
    QCOMPARE(fitted.plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 21.0);
    QCOMPARE(fitted.plot.itemList(QwtPlotItem::Rtti_PlotUserItem + 2).size(), 4);

    context.settings.graphShowFullRange = true;
    context.settings.celsius = 0;
    Graph full(host, {0}, context);
    QCOMPARE(full.plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), -40.0);
    QCOMPARE(full.plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 176.0);
    QCOMPARE(full.plot.Curves()[0].curve->sample(0).y(), 41.0);
    QCOMPARE(full.plot.axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Temperature (°F)"));
}

void TestCPlot::zoomShowsScrollBarsAndBackAtBase()
{
    FakeLinkHost host;
    host.loggers.Append(*RecordBuilder::Make({}, RecordBuilder::Ramp(200, 1, 0, 0.2)));
    Graph graph(host, {0});
    graph.plot.show();
    Zoomer *zoomer = graph.zoomer();
    QVERIFY(zoomer);
    QwtPlotLayout *layout = graph.plot.plotLayout();
    const int topMargin = layout->canvasMargin(QwtPlot::xTop);
    const QRectF base = zoomer->zoomBase();

    zoomer->zoom(QRectF(base.left() + 50, base.top(), 50, base.height()));
    ScrollBar *horizontal = zoomer->existingBar(Qt::Horizontal);
    QVERIFY(horizontal && horizontal->isVisibleTo(graph.plot.canvas()));
    QVERIFY(!zoomer->existingBar(Qt::Vertical) || !zoomer->existingBar(Qt::Vertical)->isVisibleTo(graph.plot.canvas()));
    QCOMPARE(layout->canvasMargin(QwtPlot::xTop), topMargin + horizontal->thickness());
    QCOMPARE(graph.plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), base.left() + 50);
    // The bar works in millionths of the base.
    QVERIFY(qAbs(horizontal->visibleMin() - (base.left() + 50)) < base.width() * 1e-6);
    QCOMPARE(horizontal->geometry().top(), graph.plot.canvas()->contentsRect().top());

    // Moving the bar moves the view.
    horizontal->setValue(horizontal->minimum());
    QCOMPARE(graph.plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), base.left());

    // Both directions: both bars and the corner.
    zoomer->zoom(QRectF(base.left() + 10, base.top() + 10, 20, 20));
    ScrollBar *vertical = zoomer->existingBar(Qt::Vertical);
    QVERIFY(vertical && vertical->isVisibleTo(graph.plot.canvas()));
    QVERIFY(zoomer->cornerWidget() && zoomer->cornerWidget()->isVisibleTo(graph.plot.canvas()));
    QCOMPARE(horizontal->width(), graph.plot.canvas()->contentsRect().width() - vertical->thickness());
    QCOMPARE(vertical->y(), horizontal->y() + horizontal->thickness());

    // Back at the base: no bar, the margin as before, also after a further
    // zoom out at the base.
    zoomer->zoom(0);
    QVERIFY(!horizontal->isVisibleTo(graph.plot.canvas()));
    QVERIFY(!vertical->isVisibleTo(graph.plot.canvas()));
    QCOMPARE(layout->canvasMargin(QwtPlot::xTop), topMargin);
    zoomer->zoom(-1);
    QCOMPARE(layout->canvasMargin(QwtPlot::xTop), topMargin);
    QCOMPARE(graph.plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), base.right());
}

void TestCPlot::trimModePressPlacesCursor()
{
    FakeLinkHost host;
    host.loggers.Append(*RecordBuilder::Make({}, RecordBuilder::Ramp(100, 1, 0, 0.1)));
    ViewContext zoomMode;
    Graph zooming(host, {0}, zoomMode);
    zooming.plot.TrackerTextAt(7.5);
    QTest::mouseClick(zooming.plot.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE((*host.loggers.Lock())[0].readings.cursor1, 0);

    ViewContext trimMode;
    trimMode.settings.graphZoomMode = false;
    trimMode.settings.graphTrimMode = true;
    Graph trimming(host, {0}, trimMode);
    trimming.plot.show();
    const QString text = trimming.plot.TrackerTextAt(7.5);
    QCOMPARE(text, QStringLiteral("#8-13:12:00  intT:0.7°C"));
    QCOMPARE((*host.loggers.Lock())[0].readings.trackerIndex, 7);
    // A press on the canvas still reaches the graph's own handler, which
    // places the cursor at the reading under the mouse.
    const auto readingAt = [&trimming](int pixel) {
        const int reading = int(trimming.plot.canvasMap(QwtPlot::xBottom).invTransform(pixel));
        trimming.plot.TrackerTextAt(reading);
        return reading;
    };
    const int left = readingAt(100);
    QTest::mouseClick(trimming.plot.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE((*host.loggers.Lock())[0].readings.cursor1, left);
    const int right = readingAt(300);
    QVERIFY(right > left);
    QTest::mouseClick(trimming.plot.canvas(), Qt::RightButton, Qt::NoModifier, QPoint(300, 100));
    QCOMPARE((*host.loggers.Lock())[0].readings.cursor2, right);
    const auto markers = trimming.plot.itemList(QwtPlotItem::Rtti_PlotMarker);
    QCOMPARE(markers.size(), 2);
    const auto *cursor1 = static_cast<QwtPlotMarker *>(markers[0]);
    QCOMPARE(cursor1->xValue(), double(left));
    QCOMPARE(cursor1->label().text(),
             QStringLiteral("#%1-%2").arg(left + 1).arg(QTime(13, 5).addSecs(60 * left).toString("hh:mm:ss")));
}

void TestCPlot::eventMarksOnTheirCurve()
{
    FakeLinkHost host;
    host.loggers.Append(*RecordBuilder::Make({}, {1, 2, 3, 4}, {2}));
    Graph graph(host, {0});
    const QwtPlotCurve *marks = graph.plot.Curves()[0].marks;
    QVERIFY(marks);
    QCOMPARE(int(marks->dataSize()), 1);
    QCOMPARE(marks->sample(0), QPointF(2, 3));
    QCOMPARE(marks->symbol()->style(), QwtSymbol::Star2);
    QCOMPARE(marks->symbol()->size(), QSize(12, 12));
}

QTEST_MAIN(TestCPlot)
#include "tst_cplot.moc"
