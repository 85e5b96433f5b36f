// The Graph, Histogram, Table and Summary tabs on the window's form with a
// free-standing logger list: no login, no controller, no timers.
#include "views/viewspanel.h"

#include "support/fakelinkhost.h"
#include "support/recordbuilder.h"
#include "views/chistogram.h"
#include "views/cplot.h"
#include "views/ctable.h"
#include "views/histogram.h"
#include "views/plotrender.h"
#include "views/zoomer.h"

#include "ui_mainwindow.h"

#include <QHBoxLayout>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QtTest>

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot_curve.h>

namespace {

struct Panel {
    FakeLinkHost host;
    AppSettings settings;
    CTable table{host, settings};
    QList<int> selection{0};
    QMainWindow window;
    Ui::MainWindow form;
    std::unique_ptr<ViewsPanel> panel;

    Panel()
    {
        form.setupUi(&window);
        panel = std::make_unique<ViewsPanel>(form, table, [this] {
            ViewContext context;
            context.host = &host;
            context.selection = selection;
            context.settings = settings;
            context.text = [](int index) { return QString::number(index); };
            return context;
        });
    }
};

// Two loggers of three channels each, T100 and T200.
void AddTwoLoggers(Panel &p)
{
    RecordBuilder::Shape shape;
    shape.humidity = shape.external = true;
    p.host.loggers.Append(*RecordBuilder::Make(shape, RecordBuilder::Ramp(120, 3, 5, 0.25)));
    shape.serial = QStringLiteral("T200");
    p.host.loggers.Append(*RecordBuilder::Make(shape, RecordBuilder::Ramp(90, 3, -3, 0.5)));
}

// What the user changed on the window's plots before a report is made.
enum class Change { None, Zoom, HideCurve, ZoomThenHideCurve, HideHistogramSeries };

// As a click on the plot's legend entry does.
void ClickLegend(QwtPlot &plot, QwtPlotItem *item)
{
    auto *legend = qobject_cast<QwtLegend *>(plot.legend());
    qobject_cast<QwtLegendLabel *>(legend->legendWidget(plot.itemToInfo(item)))->setChecked(false);
    emit legend->checked(plot.itemToInfo(item), false, 0);
}

void Apply(Change change, CPlot &graph, CHistogram &histogram)
{
    Zoomer *zoomer = graph.canvas()->findChild<Zoomer *>();
    const QRectF base = zoomer->zoomBase();
    const auto zoom = [&] { zoomer->zoom(QRectF(base.left() + 20, base.top() + 5, 30, base.height() / 2)); };
    // The humidity curve: the other two keep the graph's temperature scale.
    QwtPlotItem *humidity = graph.Curves().at(1).curve;
    switch (change) {
    case Change::None:
        break;
    case Change::Zoom:
        zoom();
        break;
    case Change::HideCurve:
        ClickLegend(graph, humidity);
        break;
    case Change::ZoomThenHideCurve:
        zoom();
        ClickLegend(graph, humidity);
        break;
    case Change::HideHistogramSeries:
        ClickLegend(histogram, histogram.Series().at(1));
        break;
    }
}

constexpr QSize kRenderSize(900, 600);

// The plot as a report page gets it. The first drawing of a plot places
// its axis labels by what the plot went through before (a replot on the
// screen, a zoom), and leaves that to the page it drew: what a plot
// shows is compared from its second drawing on.
QImage Rendered(QWidget *plot)
{
    QImage image(kRenderSize, QImage::Format_ARGB32);
    for (int drawing = 0; drawing < 2; ++drawing) {
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderPlot(plot, painter, QRectF(QPointF(0, 0), kRenderSize));
    }
    return image;
}

} // namespace

class TestViewsPanel : public QObject {
    Q_OBJECT
private slots:
    void plotsReplacedOnRebuild();
    void plotsMadeApart();
    void shownPlotsDrawnAsTheWindowsOwn_data();
    void shownPlotsDrawnAsTheWindowsOwn();
    void shownPlotsOfOtherRecordsTakeNothing();
    void tableWaitsForEveryRecordsReadings();
};

void TestViewsPanel::plotsReplacedOnRebuild()
{
    Panel p;
    p.host.loggers.Append(*RecordBuilder::Make({}, RecordBuilder::Ramp(100, 1, 0, 0.1)));
    QCOMPARE(p.panel->GraphWidget(), p.form.m_widgetGraph);
    QCOMPARE(p.panel->HistogramWidget(), p.form.m_widgetHistogram);

    p.panel->RebuildPlots(0);
    const QPointer<QWidget> firstGraph = p.panel->GraphWidget();
    const QPointer<QWidget> firstHistogram = p.panel->HistogramWidget();
    QVERIFY(qobject_cast<CPlot *>(firstGraph.data()));
    QVERIFY(qobject_cast<CHistogram *>(firstHistogram.data()));
    QCOMPARE(firstGraph->parentWidget(), p.form.m_widgetGraph);
    QCOMPARE(firstHistogram->parentWidget(), p.form.m_widgetHistogram);

    p.panel->RebuildPlots(0);

    // The previous graph and histogram are gone; their tabs hold only the
    // new ones.
    QVERIFY(firstGraph.isNull() && firstHistogram.isNull());
    QCOMPARE(p.panel->m_graphLayout->count(), 1);
    QCOMPARE(p.panel->m_histogramLayout->count(), 1);
    QCOMPARE(p.panel->m_graphLayout->itemAt(0)->widget(), p.panel->GraphWidget());
    QCOMPARE(p.panel->m_histogramLayout->itemAt(0)->widget(), p.panel->HistogramWidget());
}

void TestViewsPanel::plotsMadeApart()
{
    Panel p;
    p.host.loggers.Append(*RecordBuilder::Make({}, RecordBuilder::Ramp(100, 1, 0, 0.1)));
    p.host.loggers.Append(*RecordBuilder::Make({}, RecordBuilder::Ramp(50, 1, 3, 0.1)));
    p.selection = {0, 1};

    ViewsPanel::Plots plots = p.panel->MakePlots(1, {1});

    // Built for the row alone and placed nowhere: the tabs stay as they are.
    QVERIFY(plots.graph && plots.histogram);
    QVERIFY(!plots.graph->parentWidget() && !plots.histogram->parentWidget());
    QCOMPARE(p.panel->GraphWidget(), p.form.m_widgetGraph);
    QCOMPARE(p.panel->m_graphLayout->count(), 0);
}

void TestViewsPanel::shownPlotsDrawnAsTheWindowsOwn_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("twoRecords");
    QTest::newRow("as built") << int(Change::None) << false;
    QTest::newRow("zoomed") << int(Change::Zoom) << false;
    QTest::newRow("curve hidden") << int(Change::HideCurve) << false;
    // The legend fits the temperature scale to the curves left after the
    // zoom set it.
    QTest::newRow("zoomed, then a curve hidden") << int(Change::ZoomThenHideCurve) << false;
    QTest::newRow("histogram series hidden") << int(Change::HideHistogramSeries) << false;
    QTest::newRow("two records, zoomed") << int(Change::Zoom) << true;
}

void TestViewsPanel::shownPlotsDrawnAsTheWindowsOwn()
{
    QFETCH(int, change);
    QFETCH(bool, twoRecords);
    Panel p;
    AddTwoLoggers(p);
    if (twoRecords)
        p.selection = {0, 1};
    p.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.window));
    p.panel->RebuildPlots(0);
    // The window lays out its new plots before the user can print them.
    QCoreApplication::processEvents();
    const ViewsPanel::Plots asBuilt = p.panel->MakeShownPlots(0);

    Apply(Change(change), *p.panel->m_plot, *p.panel->m_histogram);
    const ViewsPanel::Plots plots = p.panel->MakeShownPlots(0);

    // Apart from the window, and drawn on a page as the window's are.
    QVERIFY(!plots.graph->parentWidget() && !plots.histogram->parentWidget());
    const std::pair<QWidget *, QWidget *> drawn[] = {{plots.graph.get(), p.panel->m_plot},
                                                      {plots.histogram.get(), p.panel->m_histogram}};
    for (const auto &[made, shown] : drawn)
        QVERIFY2(Rendered(made) == Rendered(shown), shown->metaObject()->className());
    // The change shows on the page.
    if (Change(change) != Change::None) {
        const bool graphChanged = Change(change) != Change::HideHistogramSeries;
        QCOMPARE(Rendered(plots.graph.get()) != Rendered(asBuilt.graph.get()), graphChanged);
        QCOMPARE(Rendered(plots.histogram.get()) != Rendered(asBuilt.histogram.get()), !graphChanged);
    }
}

void TestViewsPanel::shownPlotsOfOtherRecordsTakeNothing()
{
    Panel p;
    AddTwoLoggers(p);
    // None before the window shows plots.
    QVERIFY(!p.panel->MakeShownPlots(0).graph);
    p.panel->RebuildPlots(0);
    Apply(Change::ZoomThenHideCurve, *p.panel->m_plot, *p.panel->m_histogram);
    Apply(Change::HideHistogramSeries, *p.panel->m_plot, *p.panel->m_histogram);

    // The first logger leaves the list; the window has not rebuilt its
    // plots yet.
    {
        const auto locked = p.host.loggers.Lock();
        locked->removeAt(0);
    }
    const ViewsPanel::Plots plots = p.panel->MakeShownPlots(0);

    // Of the record now at the row, as built.
    QCOMPARE(plots.graph->title().text(), QStringLiteral("T200 TL-1"));
    QCOMPARE(plots.graph->canvas()->findChild<Zoomer *>()->zoomRectIndex(), 0u);
    for (const CPlot::DrawnCurve &drawn : plots.graph->Curves())
        QVERIFY(drawn.curve->isVisible());
    for (const Histogram *series : plots.histogram->Series())
        QVERIFY(series->isVisible());
}

void TestViewsPanel::tableWaitsForEveryRecordsReadings()
{
    Panel p;
    p.host.loggers.Append(*RecordBuilder::Make({}, RecordBuilder::Ramp(30, 1, 5, 0.5)));
    LoggerRecord pending = *RecordBuilder::Make({}, {});
    pending.dataPresent = false;
    p.host.loggers.Append(pending);

    p.panel->RefreshTableViews({0, 1});
    QVERIFY(!p.form.m_tableWidgetTable->model() || p.form.m_tableWidgetTable->model()->rowCount() == 0);

    p.panel->RefreshTableViews({0});
    QCOMPARE(p.form.m_tableWidgetTable->model()->rowCount(), 30);

    p.panel->RefreshSummary();
    QVERIFY(p.form.m_tableWidgetTableSummary->rowCount() > 0);
}

QTEST_MAIN(TestViewsPanel)
#include "tst_viewspanel.moc"
