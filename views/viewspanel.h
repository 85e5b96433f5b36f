#pragma once

#include "views/viewcontext.h"

#include <QList>

#include <functional>
#include <memory>

class CHistogram;
class CPlot;
class CTable;
class QHBoxLayout;
class QTableView;
class QTableWidget;
class QWidget;
namespace Ui {
class MainWindow;
}

// The Graph, Histogram, Table and Summary tabs of the window's form: the
// graph and the histogram made anew on every rebuild, the data table and
// the summary refilled. What a rebuild reads (the records, the selection,
// the settings and the texts) comes from the context function, asked at
// each rebuild.
class ViewsPanel {
public:
    // The widgets are the tabs' own in `form`; the table builder outlives
    // the panel.
    ViewsPanel(const Ui::MainWindow &form, CTable &table, std::function<ViewContext()> context);
    ViewsPanel(const ViewsPanel &) = delete;
    ViewsPanel &operator=(const ViewsPanel &) = delete;

    // Graph and histogram of the record at the row, placed in their tabs.
    void RebuildPlots(int row);
    // The graph and the histogram of the record at the row with the records
    // of the selection, built but not placed anywhere.
    struct Plots {
        std::unique_ptr<CPlot> graph;
        std::unique_ptr<CHistogram> histogram;
    };
    Plots MakePlots(int row, const QList<int> &selection);
    // The graph and the histogram of the record at the row alone, laid out
    // as the window's own: a report drawn from them is the one drawn from
    // the window's plots of that record.
    Plots MakeDetachedPlots(int row);
    // The graph and the histogram a rebuild for the row would place, laid
    // out as the window's own and with what the user changed on the shown
    // ones (zoom, curves hidden): a report drawn from them is the one drawn
    // from the window's plots, and stays so when the window rebuilds them.
    // None while the window shows none.
    Plots MakeShownPlots(int row);
    // Refills the data table for the rows; empties it when there are none or
    // one of them holds no readings, so that no row shows readings that are
    // not its own.
    void RefreshTableViews(const QList<int> &rows);
    // The summary tab for the selected rows, from the statistics the last
    // rebuild stored.
    void RefreshSummary();
    // The row holds no readings yet (a logger whose configuration is still
    // being read): graph, histogram, data table and summary show none,
    // rather than those of the row chosen before.
    void ShowNoReadings(int row);

    // The graph and the histogram as shown (their tab containers before the
    // first rebuild), for pictures, the clipboard and the report.
    QWidget *GraphWidget() const;
    QWidget *HistogramWidget() const;

    // Null until the first rebuild; the tab containers own them.
    CPlot *m_plot = nullptr;
    CHistogram *m_histogram = nullptr;
    QHBoxLayout *m_graphLayout;
    QHBoxLayout *m_histogramLayout;

private:
    // Sizes the plots as the window's and lets them work out their scales
    // and layout, which a plot never shown does not do by itself.
    void LayOutAsShown(const Plots &plots) const;

    QWidget *m_graphTab;
    QWidget *m_histogramTab;
    QTableView *m_dataTable;
    QTableWidget *m_summary;
    CTable &m_table;
    std::function<ViewContext()> m_context;
};
