#include "views/histogram.h"

#include <QPalette>
#include <QPen>

#include <qwt_column_symbol.h>

namespace {
// Bars are see-through so overlapping channels stay readable.
constexpr int kBarAlpha = 180;
} // namespace

Histogram::Histogram(const QString &title, const QColor &colour, Channel channel)
    : QwtPlotHistogram(title), m_channel(channel)
{
    setStyle(QwtPlotHistogram::Columns);
    ApplyColor(colour);
}

Histogram::~Histogram() = default;

void Histogram::ApplyColor(const QColor &colour)
{
    QColor fill = colour;
    fill.setAlpha(kBarAlpha);
    setBrush(QBrush(fill));
    setPen(QPen(Qt::black));
    auto *symbol = new QwtColumnSymbol(QwtColumnSymbol::Box);
    symbol->setFrameStyle(QwtColumnSymbol::Raised);
    symbol->setLineWidth(1);
    symbol->setPalette(QPalette(fill));
    setSymbol(symbol);
}

void Histogram::SetBinCounts(const HistogramBins::ChannelBins &bins)
{
    m_bins = bins;
    QVector<QwtIntervalSample> samples;
    samples.reserve(bins.counts.size());
    for (int i = 0; i < bins.counts.size(); ++i) {
        QwtInterval interval(bins.lower + i, bins.lower + i + 1);
        interval.setBorderFlags(QwtInterval::ExcludeMaximum);
        samples.append(QwtIntervalSample(bins.counts[i], interval));
    }
    setSamples(samples);
}
