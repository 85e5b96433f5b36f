// The graph and the histogram of the current record are made anew on every
// view rebuild and placed in their tabs, replacing the previous ones; the
// data table and the summary are refilled.

#include "views/viewspanel.h"

#include "ui_mainwindow.h"

#include "link/linkhost.h"
#include "views/chistogram.h"
#include "views/cplot.h"
#include "views/ctable.h"

#include <QHBoxLayout>

#include <memory>
#include <utility>

ViewsPanel::ViewsPanel(const Ui::MainWindow &form, CTable &table, std::function<ViewContext()> context)
    : m_graphLayout(new QHBoxLayout(form.m_widgetGraph)),
      m_histogramLayout(new QHBoxLayout(form.m_widgetHistogram)),
      m_graphTab(form.m_widgetGraph),
      m_histogramTab(form.m_widgetHistogram),
      m_dataTable(form.m_tableWidgetTable),
      m_summary(form.m_tableWidgetTableSummary),
      m_table(table),
      m_context(std::move(context))
{
}

void ViewsPanel::RebuildPlots(int row)
{
    Plots plots = MakePlots(row, m_context().selection);
    // The previous widgets go as the new ones take their place.
    const std::unique_ptr<CPlot> previousPlot(std::exchange(m_plot, plots.graph.release()));
    const std::unique_ptr<CHistogram> previousHistogram(std::exchange(m_histogram, plots.histogram.release()));
    m_graphLayout->setContentsMargins(0, 0, 0, 0);
    m_graphLayout->addWidget(m_plot);
    m_histogramLayout->setContentsMargins(0, 0, 0, 0);
    m_histogramLayout->addWidget(m_histogram);
}

ViewsPanel::Plots ViewsPanel::MakePlots(int row, const QList<int> &selection)
{
    ViewContext context = m_context();
    context.selection = selection;
    LinkHost &records = *context.host;
    // While cursors are placed the graph shows the whole recording; the
    // record keeps its cut window for the other views.
    bool restored = false;
    {
        const auto locked = records.loggers.Lock();
        LoggerRecord::Readings *readings = locked.ReadingsAtRow(row);
        if (readings != nullptr && readings->viewStored && context.settings.graphTrimMode) {
            LinkHost::RestoreUntrimmedWindow(*readings);
            restored = true;
        }
    }
    auto plot = std::make_unique<CPlot>();
    plot->SetData(context, row);
    plot->Build();
    if (restored) {
        const auto locked = records.loggers.Lock();
        if (LoggerRecord::Readings *readings = locked.ReadingsAtRow(row))
            LinkHost::ApplyTrimWindow(*readings);
    }
    auto histogram = std::make_unique<CHistogram>();
    histogram->SetData(context, row);
    histogram->Build();
    return {std::move(plot), std::move(histogram)};
}

ViewsPanel::Plots ViewsPanel::MakeDetachedPlots(int row)
{
    Plots plots = MakePlots(row, {row});
    LayOutAsShown(plots);
    return plots;
}

ViewsPanel::Plots ViewsPanel::MakeShownPlots(int row)
{
    if (m_plot == nullptr || m_histogram == nullptr)
        return {};
    Plots plots = MakePlots(row, m_context().selection);
    // Laid out first, as the window's are before the user zooms them.
    LayOutAsShown(plots);
    plots.graph->TakeOverView(*m_plot);
    plots.histogram->TakeOverView(*m_histogram);
    return plots;
}

void ViewsPanel::LayOutAsShown(const Plots &plots) const
{
    // A shown plot works out its scales when it is polished and lays itself
    // out for its size when it is resized; one never shown does neither
    // until it is asked to. The size is that of the plot the window holds
    // (its tab before the first rebuild), which the report is drawn from.
    const std::pair<QwtPlot *, QWidget *> placed[] = {{plots.graph.get(), GraphWidget()},
                                                      {plots.histogram.get(), HistogramWidget()}};
    for (const auto &[plot, shown] : placed) {
        plot->resize(shown->size());
        plot->ensurePolished();
        plot->replot();
        plot->updateLayout();
    }
}

void ViewsPanel::RefreshTableViews(const QList<int> &rows)
{
    bool held = !rows.isEmpty();
    {
        LinkHost &records = *m_context().host;
        const auto locked = records.loggers.Lock();
        for (const int row : rows) {
            const LoggerRecord *record = locked.RecordAtRow(row);
            held = held && record && record->dataPresent;
        }
    }
    if (!held) {
        m_table.Clear();
        return;
    }
    // The statistics belong to the records (the data file keeps them); they
    // are stored here, at every rebuild after a download, an open or a
    // trim, before anything shows or exports them.
    m_table.StoreStatistics(rows);
    m_table.SetTableWidget(m_dataTable);
    if (m_table.FillHeader(rows))
        m_table.FillTable(rows);
}

void ViewsPanel::RefreshSummary()
{
    const QList<int> selection = m_context().selection;
    m_table.PrepareSummary(m_summary, selection);
    m_table.FillSummary(m_summary, selection, false);
}

void ViewsPanel::ShowNoReadings(int row)
{
    RebuildPlots(row);
    m_table.Clear();
    m_table.PrepareSummary(m_summary, {});
}

QWidget *ViewsPanel::GraphWidget() const
{
    return m_plot != nullptr ? static_cast<QWidget *>(m_plot) : m_graphTab;
}

QWidget *ViewsPanel::HistogramWidget() const
{
    return m_histogram != nullptr ? static_cast<QWidget *>(m_histogram) : m_histogramTab;
}
