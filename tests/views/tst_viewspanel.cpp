// The Graph, Histogram, Table and Summary tabs on the window's form with a
// free-standing logger list: no login, no controller, no timers.
#include "views/viewspanel.h"

#include "support/fakelinkhost.h"
#include "support/recordbuilder.h"
#include "views/chistogram.h"
#include "views/cplot.h"
#include "views/ctable.h"

#include "ui_mainwindow.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QPointer>
#include <QtTest>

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

} // namespace

class TestViewsPanel : public QObject {
    Q_OBJECT
private slots:
    void plotsReplacedOnRebuild();
    void plotsMadeApart();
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
