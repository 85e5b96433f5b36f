#pragma once

#include "views/histogrambins.h"

#include <QColor>
#include <QString>

#include <qwt_plot_histogram.h>

// One record's channel as bars, one per whole unit.
class Histogram : public QwtPlotHistogram {
public:
    Histogram(const QString &title, const QColor &colour, Channel channel);
    ~Histogram() override;

    void ApplyColor(const QColor &colour);
    void SetBinCounts(const HistogramBins::ChannelBins &bins);
    Channel channel() const { return m_channel; }
    const HistogramBins::ChannelBins &bins() const { return m_bins; }

private:
    Channel m_channel;
    HistogramBins::ChannelBins m_bins;
};
