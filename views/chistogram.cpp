#include "views/chistogram.h"

#include "link/linkhost.h"
#include "views/channelnames.h"
#include "views/histogram.h"
#include "views/histogrambins.h"
#include "views/legendchecks.h"

#include <qwt_legend.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kTextRecords = 127;
constexpr int kTextTemperature = 192;
constexpr int kTextHumidity = 193;

} // namespace

CHistogram::CHistogram(QWidget *parent) : QwtPlot(parent) {}

CHistogram::~CHistogram() = default;

void CHistogram::SetData(const ViewContext &context, int recordIndex)
{
    m_context = context;
    m_recordIndex = recordIndex;
}

QString CHistogram::Text(int index) const
{
    return m_context.text ? m_context.text(index) : QString();
}

void CHistogram::Build()
{
    const AppSettings &look = m_context.settings;
    if (look.histogramBackground.isValid()) {
        setAutoFillBackground(true);
        setPalette(QPalette(look.histogramBackground));
    }
    if (look.histogramBack.isValid())
        setCanvasBackground(QBrush(look.histogramBack));
    plotLayout()->setAlignCanvasToScales(true);

    setAxisTitle(yLeft, Text(kTextRecords));
    QString bottomTitle = tr(m_context.Celsius() ? "%1 (°C)" : "%1 (°F)").arg(Text(kTextTemperature));
    if (m_context.host != nullptr) {
        const auto locked = m_context.host->loggers.Lock();
        const LoggerRecord::Readings *own = locked.ReadingsAtRow(m_recordIndex);
        if (own != nullptr && (own->recorded.sensorPresence & SensorPresence::kDigital)
            && (own->recorded.flags & ConfigFlag::kHumEnabled))
            bottomTitle += tr(" / %1 (%)").arg(Text(kTextHumidity));
    }
    setAxisTitle(xBottom, bottomTitle);

    auto *grid = new QwtPlotGrid;
    grid->enableX(look.histogramShowVGrid);
    grid->enableY(look.histogramShowHGrid);
    grid->enableXMin(false);
    grid->enableYMin(false);
    grid->setMajorPen(QPen(Qt::black, 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    grid->attach(this);

    for (const int row : m_context.selection)
        AddRecordItems(row);
    UpdateRange();

    m_legend = new QwtLegend;
    m_legend->setDefaultItemMode(QwtLegendData::Checkable);
    insertLegend(m_legend, QwtPlot::BottomLegend);
    connect(m_legend, &QwtLegend::checked, this,
            [this](const QVariant &info, bool on, int) { ShowItem(infoToItem(info), on); });
    for (Histogram *series : Series()) {
        LegendChecks::SetChecked(*this, m_legend, series, true);
        series->setVisible(true);
    }
}

void CHistogram::AddRecordItems(int row)
{
    if (m_context.host == nullptr)
        return;
    const std::unique_ptr<LoggerRecord::Readings> recording = m_context.host->loggers.CopyReadings(row);
    if (recording == nullptr)
        return;
    if (recording->words <= 0)
        return;
    const AppSettings &look = m_context.settings;
    for (const Channel channel : {Channel::Internal, Channel::Humidity, Channel::External}) {
        const HistogramBins::ChannelBins bins = HistogramBins::Count(*recording, channel, m_context.Celsius());
        if (bins.isEmpty())
            continue;
        QColor colour = channel == Channel::Humidity ? look.graphLineHumColor
            : channel == Channel::External           ? look.graphLineExtColor
            : recording->recorded.channelCount == 1     ? look.histogramLineColor
                                                     : look.graphLineColor;
        const QString suffix = ChannelNames::SeriesSuffix(*recording, channel, ChannelNames::Style::Histogram);
        auto *series = new Histogram(recording->recorded.serialNumber + suffix, colour, channel);
        series->SetBinCounts(bins);
        series->attach(this);
    }
}

QList<Histogram *> CHistogram::Series() const
{
    QList<Histogram *> series;
    for (QwtPlotItem *item : itemList(QwtPlotItem::Rtti_PlotHistogram))
        if (auto *histogram = dynamic_cast<Histogram *>(item))
            series.append(histogram);
    return series;
}

void CHistogram::UpdateRange()
{
    HistogramBins::Bounds bounds;
    if (m_context.settings.histogramShowFullRange && m_context.host != nullptr) {
        const auto locked = m_context.host->loggers.Lock();
        if (const LoggerRecord::Readings *own = locked.ReadingsAtRow(m_recordIndex)) {
            const LoggerRecord::Readings &readings = *own;
            const bool temperature = (m_shown[std::size_t(Channel::Internal)] && readings.ChannelEnabled(Channel::Internal))
                || (m_shown[std::size_t(Channel::External)] && readings.ChannelEnabled(Channel::External));
            const bool humidity = m_shown[std::size_t(Channel::Humidity)] && readings.ChannelEnabled(Channel::Humidity);
            bounds = HistogramBins::FullRange(readings, temperature, humidity, m_context.Celsius());
        }
    } else {
        QVector<const HistogramBins::ChannelBins *> shown;
        for (const Histogram *series : Series())
            if (m_shown[std::size_t(series->channel())])
                shown.append(&series->bins());
        bounds = HistogramBins::OfBins(shown);
    }
    if (bounds.valid)
        setAxisScale(xBottom, bounds.lower, bounds.upper);
    else
        setAxisAutoScale(xBottom);
}

void CHistogram::ShowItem(QwtPlotItem *item, bool on)
{
    // A channel counts for the bottom axis while any of its series is
    // checked; the legend entry names the series' own channel.
    m_shown = {{false, false, false}};
    for (Histogram *series : Series())
        if (series == item ? on : LegendChecked(series))
            m_shown[std::size_t(series->channel())] = true;
    UpdateRange();
    item->setVisible(on);
    replot();
}

bool CHistogram::LegendChecked(Histogram *series) const
{
    return LegendChecks::IsChecked(*this, m_legend, series);
}

void CHistogram::TakeOverView(const CHistogram &shown)
{
    const QList<Histogram *> mine = Series();
    const QList<Histogram *> theirs = shown.Series();
    const bool sameRecords = std::equal(mine.cbegin(), mine.cend(), theirs.cbegin(), theirs.cend(),
                                        [](const Histogram *a, const Histogram *b) { return a->title() == b->title(); });
    if (!sameRecords)
        return;
    // As the user's clicks on the legend did.
    for (int i = 0; i < mine.size(); ++i) {
        if (shown.LegendChecked(theirs.at(i)))
            continue;
        LegendChecks::SetChecked(*this, m_legend, mine.at(i), false);
        ShowItem(mine.at(i), false);
    }
}
