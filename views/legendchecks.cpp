#include "views/legendchecks.h"

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot.h>

namespace LegendChecks {
namespace {

QwtLegendLabel *LabelOf(const QwtPlot &plot, const QwtLegend *legend, QwtPlotItem *item)
{
    return legend ? qobject_cast<QwtLegendLabel *>(legend->legendWidget(plot.itemToInfo(item))) : nullptr;
}

} // namespace

bool IsChecked(const QwtPlot &plot, const QwtLegend *legend, QwtPlotItem *item)
{
    const QwtLegendLabel *label = LabelOf(plot, legend, item);
    return label != nullptr && label->isChecked();
}

void SetChecked(const QwtPlot &plot, const QwtLegend *legend, QwtPlotItem *item, bool on)
{
    if (QwtLegendLabel *label = LabelOf(plot, legend, item))
        label->setChecked(on);
}

} // namespace LegendChecks
