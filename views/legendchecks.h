#pragma once

class QwtLegend;
class QwtPlot;
class QwtPlotItem;

// The check boxes of a plot's legend entries, through which the user shows
// and hides the plot's items. A legend not made yet, or an item without an
// entry, has none: it counts as unchecked and is left alone.
namespace LegendChecks {

bool IsChecked(const QwtPlot &plot, const QwtLegend *legend, QwtPlotItem *item);
void SetChecked(const QwtPlot &plot, const QwtLegend *legend, QwtPlotItem *item, bool on);

} // namespace LegendChecks
