// The graph and the histogram of the current record: made anew on every
// view rebuild and placed in their tabs, replacing the previous ones.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/languagetable.h"
#include "views/chistogram.h"
#include "views/cplot.h"
#include "views/viewcontext.h"

#include <QHBoxLayout>
#include <QMutexLocker>

#include <memory>
#include <utility>

void MainWindow::RebuildPlots(int row)
{
    Plots plots = MakePlots(row, m_app->selectedLoggers);
    // The previous widgets go as the new ones take their place.
    const std::unique_ptr<CPlot> previousPlot(std::exchange(m_plot, plots.graph.release()));
    const std::unique_ptr<CHistogram> previousHistogram(std::exchange(m_histogram, plots.histogram.release()));
    m_graphLayout->setContentsMargins(0, 0, 0, 0);
    m_graphLayout->addWidget(m_plot);
    m_histogramLayout->setContentsMargins(0, 0, 0, 0);
    m_histogramLayout->addWidget(m_histogram);
}

MainWindow::Plots MainWindow::MakePlots(int row, const QList<int> &selection)
{
    const LanguageTable *texts = m_app->languageTable.get();
    ViewContext context;
    context.host = m_app.get();
    context.selection = selection;
    context.settings = m_app->settings;
    context.text = [texts](int index) { return texts->Text(index); };
    // While cursors are placed the graph shows the whole recording; the
    // record keeps its cut window for the other views.
    bool restored = false;
    {
        QMutexLocker lock(&m_app->loggersLock);
        LoggerRecord *record = m_app->RecordAtRow(row);
        if (record != nullptr && record->viewStored && context.settings.graphTrimMode) {
            LinkHost::RestoreUntrimmedWindow(*record);
            restored = true;
        }
    }
    auto plot = std::make_unique<CPlot>();
    plot->SetData(context, row);
    plot->Build();
    if (restored) {
        QMutexLocker lock(&m_app->loggersLock);
        if (LoggerRecord *record = m_app->RecordAtRow(row))
            LinkHost::ApplyTrimWindow(*record);
    }
    auto histogram = std::make_unique<CHistogram>();
    histogram->SetData(context, row);
    histogram->Build();
    return {std::move(plot), std::move(histogram)};
}

QWidget *MainWindow::GraphWidget() const
{
    return m_plot != nullptr ? static_cast<QWidget *>(m_plot) : m_ui->m_widgetGraph;
}

QWidget *MainWindow::HistogramWidget() const
{
    return m_histogram != nullptr ? static_cast<QWidget *>(m_histogram) : m_ui->m_widgetHistogram;
}
