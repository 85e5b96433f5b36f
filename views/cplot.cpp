#include "views/cplot.h"

#include "link/linkhost.h"
#include "link/readingclock.h"
#include "views/channelnames.h"
#include "views/ctable.h"
#include "views/curveseries.h"
#include "views/elapsedtimescaledraw.h"
#include "views/legendchecks.h"
#include "views/readingcurve.h"
#include "views/rectitem.h"
#include "views/thresholdbands.h"
#include "views/timescaledraw.h"
#include "views/trackertext.h"
#include "views/zoomer.h"

#include <QMouseEvent>

#include <qwt_legend.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>

#include <algorithm>

namespace {

// Language list indexes of the axis titles.
constexpr int kTextTemperature = 192;
constexpr int kTextHumidity = 193;
constexpr int kTextDateTime = 194;
constexpr int kTextElapsed = 195;

// Before anything is drawn the x axis runs 0..100 and the levels are parked
// outside any sensor range.
constexpr double kEmptyAxisEnd = 100.0;
constexpr double kParkedLevel = 1000.0;
constexpr double kHumidityTop = 100.0;
constexpr double kHumidityBottom = 0.0;
// The fitted y axis leaves one unit above and below the readings.
constexpr double kFitMargin = 1.0;

constexpr int kCursorPenWidth = 3;
constexpr int kRubberBandPenWidth = 2;
constexpr int kMarkSymbolSize = 12;
constexpr int kMarkPenWidth = 2;
// Curves of several files take these colours by list index.
constexpr int kPaletteSize = 16;
const Qt::GlobalColor kFilePalette[kPaletteSize] = {
    Qt::black,   Qt::red,       Qt::green,     Qt::blue,     Qt::cyan,        Qt::magenta,
    Qt::gray,    Qt::yellow,    Qt::darkRed,   Qt::darkGreen, Qt::darkBlue,   Qt::darkCyan,
    Qt::darkMagenta, Qt::darkYellow, Qt::darkGray, Qt::lightGray,
};
// Rendering of the bands, below everything else of the graph.
constexpr int kBandRtti = QwtPlotItem::Rtti_PlotUserItem + 1;
constexpr int kThresholdLineRtti = QwtPlotItem::Rtti_PlotUserItem + 2;

class BandItem : public RectItem {
public:
    int rtti() const override { return kBandRtti; }
};

class ThresholdLine : public QwtPlotMarker {
public:
    int rtti() const override { return kThresholdLineRtti; }
};

// Alarm-enable bits HH, H, L, LL of each channel, as LoggerRecord::flags
// holds them.
constexpr quint32 kAlarmBits[kChannelCount][kZoneCount] = {
    {0x1, 0x2, 0x4, 0x8},
    {0x100000, 0x200000, 0x400000, 0x800000},
    {0x10000, 0x20000, 0x40000, 0x80000},
};

constexpr Channel kChannels[kChannelCount] = {Channel::Internal, Channel::Humidity, Channel::External};

using Readings = LoggerRecord::Readings;

// Loggers before the multi-channel firmware record one internal
// temperature channel whatever their configuration says.
void AsOldFirmware(Readings &recording)
{
    LoggerConfiguration &recorded = recording.recorded;
    recorded.channelCount = 1;
    recorded.sensorPresence = (recorded.sensorPresence | SensorPresence::kInternal)
        & ~(SensorPresence::kExternal | SensorPresence::kDigital);
    recorded.flags |= ConfigFlag::kIntEnabled;
}

bool IsOldFirmware(const Readings &recording)
{
    return recording.recorded.firmwareVersion < CTable::kFirstMultiChannelFirmware;
}

double Levels(const Readings &r, Channel channel, int zone)
{
    const LoggerConfiguration &c = r.recorded;
    const double levels[kChannelCount][kZoneCount] = {
        {c.intHH, c.intH, c.intL, c.intLL},
        {c.humHH, c.humH, c.humL, c.humLL},
        {c.extHH, c.extH, c.extL, c.extLL},
    };
    return levels[std::size_t(channel)][zone];
}

} // namespace

CPlot::CPlot(QWidget *parent) : QwtPlot(parent)
{
    m_levels = {kParkedLevel, kParkedLevel, -kParkedLevel, -kParkedLevel};
}

CPlot::~CPlot() = default;

void CPlot::SetData(const ViewContext &context, int index)
{
    m_context = context;
    m_index = index;
}

std::unique_ptr<LoggerRecord::Readings> CPlot::RecordCopy(int row) const
{
    if (m_context.host == nullptr)
        return nullptr;
    // Link threads write live records; the graph draws a copy of the
    // recording.
    return m_context.host->loggers.CopyReadings(row);
}

QString CPlot::Text(int index) const
{
    return m_context.text ? m_context.text(index) : QString();
}

void CPlot::Build()
{
    const auto own = RecordCopy(m_index);
    SetLevelsAndRange();

    const AppSettings &look = m_context.settings;
    if (look.graphBackground.isValid()) {
        setAutoFillBackground(true);
        setPalette(QPalette(look.graphBackground));
    }
    if (m_context.selection.size() >= 2)
        setTitle(QStringLiteral("Multi-Link"));
    else if (own)
        setTitle(tr("%1 %2").arg(own->recorded.serialNumber, own->recorded.productCode));

    setAxisTitle(xBottom, QStringLiteral("Time"));
    setAxisScale(xBottom, 0, kEmptyAxisEnd);

    auto *grid = new QwtPlotGrid;
    grid->setMajorPen(QPen(Qt::darkGray, 0, Qt::SolidLine));
    grid->enableY(look.graphShowHGrid);
    grid->enableX(look.graphShowVGrid);
    grid->attach(this);

    m_smallestInterval = -1;
    BuildCurves();
    DrawThresholdBands();

    m_legend = new QwtLegend;
    m_legend->setDefaultItemMode(QwtLegendData::Checkable);
    insertLegend(m_legend, QwtPlot::BottomLegend);
    connect(m_legend, &QwtLegend::checked, this,
            [this](const QVariant &info, bool on, int) { ShowItem(infoToItem(info), on); });
    for (const DrawnCurve &drawn : m_curves) {
        SetLegendChecked(drawn.curve, true);
        drawn.curve->setVisible(true);
    }

    // The zoomer takes the scales as they are now as its zoom base.
    m_zoomer = new Zoomer(this);
    m_zoomer->setRubberBandPen(QPen(Qt::black, kRubberBandPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_zoomer->setTrackerMode(QwtPicker::AlwaysOn);
}

bool CPlot::SameRecords(const CPlot &other) const
{
    if (m_zoomer == nullptr || other.m_zoomer == nullptr || m_zoomer->zoomBase() != other.m_zoomer->zoomBase())
        return false;
    return std::equal(m_curves.cbegin(), m_curves.cend(), other.m_curves.cbegin(), other.m_curves.cend(),
                      [](const DrawnCurve &a, const DrawnCurve &b) { return a.curve->title() == b.curve->title(); });
}

void CPlot::TakeOverView(const CPlot &shown)
{
    if (!SameRecords(shown))
        return;
    // As the user's clicks on the legend did.
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        if (!shown.LegendChecked(shown.m_curves[i].curve)) {
            SetLegendChecked(m_curves[i].curve, false);
            ShowItem(m_curves[i].curve, false);
        }
    }
    // The zoom stack sets the zoomer's own layout (scroll bar margins, held
    // label room); the scales come last, as the shown graph has them
    // whatever the order of zooming and legend clicks was.
    m_zoomer->setZoomStack(shown.m_zoomer->zoomStack(), int(shown.m_zoomer->zoomRectIndex()));
    for (const int axis : {xBottom, yLeft})
        setAxisScaleDiv(axis, shown.axisScaleDiv(axis));
    replot();
}

void CPlot::SetLevelsAndRange()
{
    double runningBottom = kParkedLevel;
    double runningTop = -kParkedLevel;
    const bool celsius = m_context.Celsius();
    const auto unit = [celsius](double value) { return celsius ? value : LinkHost::CelsiusToFahrenheit(value); };
    for (const int row : m_context.selection) {
        auto recording = RecordCopy(row);
        if (!recording)
            continue;
        if (IsOldFirmware(*recording)) {
            m_shown[std::size_t(Channel::Humidity)] = false;
            m_shown[std::size_t(Channel::External)] = false;
        }
        m_shownCount = CountShownChannels(*recording);
        double top = recording->recorded.rangeMax;
        double bottom = recording->recorded.rangeMin;
        const bool tempShown = m_shown[std::size_t(Channel::Internal)] || m_shown[std::size_t(Channel::External)];
        if (m_shownCount == 1 && m_context.selection.size() == 1) {
            const auto shown = std::find(m_shown.cbegin(), m_shown.cend(), true) - m_shown.cbegin();
            const Channel channel = kChannels[shown];
            for (int zone = 0; zone < kZoneCount; ++zone) {
                const double level = Levels(*recording, channel, zone);
                m_levels[std::size_t(zone)] = channel == Channel::Humidity ? level : unit(level);
            }
            if (channel == Channel::Humidity) {
                top = kHumidityTop;
                bottom = kHumidityBottom;
            } else {
                top = unit(top);
                bottom = unit(bottom);
            }
        } else {
            m_levels = {kParkedLevel, kParkedLevel, -kParkedLevel, -kParkedLevel};
            if (tempShown) {
                top = unit(top);
                bottom = unit(bottom);
            }
        }
        if (m_shown[std::size_t(Channel::Humidity)] && recording->ChannelEnabled(Channel::Humidity)) {
            top = std::max(top, kHumidityTop);
            bottom = std::min(bottom, kHumidityBottom);
        }
        m_rangeTop = top;
        m_rangeBottom = bottom;
        runningBottom = std::min(runningBottom, bottom);
        runningTop = std::max(runningTop, top);
    }
    if (runningBottom <= runningTop)
        setAxisScale(yLeft, runningBottom, runningTop);
}

int CPlot::CountShownChannels(const LoggerRecord::Readings &recording)
{
    // Flags are only ever cleared: a channel one file lacks is shown for
    // none of the files.
    for (const Channel channel : kChannels)
        if (!recording.ChannelEnabled(channel))
            m_shown[std::size_t(channel)] = false;
    return int(std::count(m_shown.cbegin(), m_shown.cend(), true));
}

void CPlot::BuildCurves()
{
    if (m_context.selection.size() >= 2) {
        QVector<std::shared_ptr<const LoggerRecord::Readings>> held;
        QVector<const LoggerRecord::Readings *> records;
        for (const int row : m_context.selection) {
            std::shared_ptr<const LoggerRecord::Readings> recording = RecordCopy(row);
            if (recording) {
                held.append(recording);
                records.append(recording.get());
            }
        }
        const PlotData::DateTimeAxis axis = PlotData::SpanOfFiles(records);
        m_firstStart = axis.firstStart;
        m_lastEnd = axis.lastEnd;
        m_smallestInterval = axis.smallestInterval;
        m_span = axis.span;
    }
    bool drewAll = true;
    for (int i = 0; i < m_context.selection.size() && drewAll; ++i)
        drewAll = DrawFile(m_context.selection[i]);
    if (!drewAll)
        return;
    DrawCursors();
    replot();
}

bool CPlot::DrawFile(int row)
{
    // A record that holds no readings to show has no recording to copy.
    auto recording = RecordCopy(row);
    if (!recording)
        return false;
    m_drawStart = recording->viewStart;
    const int first = PlotData::FirstReading(*recording, m_context.settings.graphTrimMode);
    if (IsOldFirmware(*recording)) {
        AsOldFirmware(*recording);
        m_shown = {{true, false, false}};
    } else if (recording->recorded.channelCount <= 0) {
        return false;
    }
    const int channels = recording->recorded.channelCount;
    const int readings = PlotData::ViewReadings(*recording, channels, first);
    m_drawFirst = first;
    m_drawInterval = recording->intervalSeconds;

    const QString unit = m_context.Celsius() ? QStringLiteral("°C") : QStringLiteral("°F");
    if (recording->recorded.sensorPresence & SensorPresence::kDigital)
        setAxisTitle(yLeft, tr("%1 (%2) / %3 (%)").arg(Text(kTextTemperature), unit, Text(kTextHumidity)));
    else
        setAxisTitle(yLeft, tr("%1 (%2)").arg(Text(kTextTemperature), unit));

    PlotData::CurveInput input;
    input.channelCount = channels;
    input.first = first;
    input.readings = readings;
    const bool several = m_context.selection.size() >= 2;
    const bool dateTime = several && m_context.settings.multiLinkSyncDateTime;
    const bool hasWords = recording->words > 0;
    if (dateTime) {
        input.xStep = recording->intervalSeconds;
        input.xOffset = double(m_firstStart.secsTo(recording->viewStart));
    } else {
        m_span = readings;
    }
    SetTimeAxis(*recording);
    setAxisLabelAlignment(xBottom, Qt::AlignHCenter | Qt::AlignBottom);
    if (hasWords && readings > 0) {
        // A single reading is drawn one unit wide.
        const double last = dateTime ? m_span : std::max(m_span - 1, 1);
        setAxisScale(xBottom, 0, last);
    }

    if (hasWords) {
        for (const Channel channel : kChannels) {
            input.position = recording->ChannelPosition(channel);
            if (input.position >= 0)
                AddCurve(*recording, channel, row, input);
        }
    }
    FitYAxisToData();
    if (m_context.settings.graphShowThresholdLine)
        AddThresholdLines();
    return true;
}

void CPlot::SetTimeAxis(const LoggerRecord::Readings &recording)
{
    if (!m_context.settings.graphShowTime || recording.words <= 0)
        return;
    const bool several = m_context.selection.size() >= 2;
    if (!several) {
        setAxisScaleDraw(xBottom, new TimeScaleDraw(recording.viewStart, recording.intervalSeconds,
                                                    m_context.settings.dateFormat));
        setAxisTitle(xBottom, Text(kTextDateTime));
    } else if (m_context.settings.multiLinkSyncDateTime) {
        setAxisScaleDraw(xBottom, new TimeScaleDraw(m_firstStart, 1, m_context.settings.dateFormat));
        setAxisTitle(xBottom, Text(kTextDateTime));
    } else if (m_context.settings.multiLinkSyncElapsed) {
        setAxisScaleDraw(xBottom, new ElapsedTimeScaleDraw(recording.intervalSeconds));
        setAxisTitle(xBottom, Text(kTextElapsed));
    }
}

void CPlot::AddCurve(const LoggerRecord::Readings &recording, Channel channel, int listIndex,
                     const PlotData::CurveInput &input)
{
    const AppSettings &look = m_context.settings;
    PlotData::CurveInput in = input;
    in.toFahrenheit = channel != Channel::Humidity && !m_context.Celsius();
    PlotData::Curve points = PlotData::ChannelCurve(recording, in);

    QColor colour;
    if (m_context.selection.size() >= 2)
        colour = kFilePalette[listIndex % kPaletteSize];
    else
        colour = channel == Channel::Internal ? look.graphLineColor
            : channel == Channel::Humidity    ? look.graphLineHumColor
                                              : look.graphLineExtColor;

    DrawnCurve drawn;
    drawn.channel = channel;
    if (!points.y.empty()) {
        const auto [low, high] = std::minmax_element(points.y.cbegin(), points.y.cend());
        drawn.low = *low;
        drawn.high = *high;
    }
    if (!points.marks.empty()) {
        // All marks of a channel as one symbol-only item.
        QVector<QPointF> marks;
        marks.reserve(int(points.marks.size()));
        for (const int i : points.marks)
            marks.append(QPointF(points.x[std::size_t(i)], points.y[std::size_t(i)]));
        drawn.marks = new QwtPlotCurve;
        drawn.marks->setStyle(QwtPlotCurve::NoCurve);
        drawn.marks->setItemAttribute(QwtPlotItem::Legend, false);
        drawn.marks->setItemAttribute(QwtPlotItem::AutoScale, false);
        drawn.marks->setSymbol(new QwtSymbol(QwtSymbol::Star2, QBrush(Qt::gray), QPen(Qt::yellow, kMarkPenWidth),
                                             QSize(kMarkSymbolSize, kMarkSymbolSize)));
        drawn.marks->setSamples(marks);
        drawn.marks->setZ(drawn.marks->z() + 1);
    }
    drawn.curve = new ReadingCurve(recording.recorded.serialNumber
                                   + ChannelNames::SeriesSuffix(recording, channel, ChannelNames::Style::Graph));
    drawn.curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    drawn.curve->setLegendAttribute(QwtPlotCurve::LegendShowLine);
    drawn.curve->setPen(QPen(colour, look.graphLineThickness, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    drawn.curve->setData(new CurveSeries(std::move(points)));
    drawn.curve->attach(this);
    if (drawn.marks != nullptr) {
        drawn.marks->attach(this);
        drawn.marks->setVisible(m_shown[std::size_t(channel)]);
    }
    m_curves.push_back(drawn);
}

void CPlot::AddThresholdLines()
{
    for (const double level : m_levels) {
        auto *line = new ThresholdLine;
        line->setLineStyle(QwtPlotMarker::HLine);
        line->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
        line->setLinePen(QPen(Qt::black, 1, Qt::SolidLine));
        line->setYValue(level);
        line->attach(this);
    }
}

void CPlot::FitYAxisToData()
{
    if (m_context.settings.graphShowFullRange || m_context.selection.isEmpty())
        return;
    // Fitted to the readings drawn, in the unit they are drawn in.
    double low = kParkedLevel;
    double high = -kParkedLevel;
    for (const DrawnCurve &drawn : m_curves) {
        if (!m_shown[std::size_t(drawn.channel)] || drawn.curve->dataSize() == 0)
            continue;
        low = std::min(low, drawn.low);
        high = std::max(high, drawn.high);
    }
    if (low > high)
        return;
    setAxisScale(yLeft, low - kFitMargin, high + kFitMargin);
}

void CPlot::DrawCursors()
{
    const auto recording = RecordCopy(m_index);
    if (!recording || (recording->cursor1 == 0 && recording->cursor2 == 0))
        return;
    const int cursors[2] = {recording->cursor1, recording->cursor2};
    for (int i = 0; i < 2; ++i) {
        QwtPlotMarker *&marker = m_cursorMarkers[i];
        if (marker == nullptr) {
            marker = new QwtPlotMarker;
            marker->setLabelAlignment(Qt::AlignLeft | Qt::AlignBottom);
            marker->setLabelOrientation(Qt::Vertical);
            marker->setLineStyle(QwtPlotMarker::VLine);
            marker->setLinePen(QPen(Qt::red, kCursorPenWidth, i == 0 ? Qt::SolidLine : Qt::DashDotDotLine));
            marker->attach(this);
        }
        // Cursors are reading numbers of the whole recording; a view cut
        // to the cursors draws from the first one, so the line moves with
        // the curves.
        const int c = cursors[i];
        const QDateTime time = ReadingClock(m_drawStart, m_drawInterval).At(c - m_drawFirst);
        marker->setLabel(QwtText(QStringLiteral("#%1-%2").arg(c + 1).arg(time.toString(QStringLiteral("hh:mm:ss")))));
        marker->setXValue(c - m_drawFirst);
    }
    replot();
}

void CPlot::DrawThresholdBands()
{
    // A new set replaces the old one.
    detachItems(kBandRtti, true);
    const auto recording = RecordCopy(m_index);
    if (!recording)
        return;
    const double width = ThresholdBands::BandWidth(m_span, recording->recorded.channelCount);
    m_shownCount = CountShownChannels(*recording);
    const bool singleChannel = m_shownCount == 1 && m_context.selection.size() < 2;
    const AppSettings &look = m_context.settings;
    const auto colourOf = [&look](ThresholdBands::Zone zone) {
        switch (zone) {
        case ThresholdBands::Zone::HH:
            return look.graphThresholdHH;
        case ThresholdBands::Zone::H:
            return look.graphThresholdH;
        case ThresholdBands::Zone::Normal:
            return look.graphThresholdNormal;
        case ThresholdBands::Zone::MultiLink:
            return look.graphThresholdMultiLink;
        case ThresholdBands::Zone::L:
            return look.graphThresholdL;
        case ThresholdBands::Zone::LL:
            return look.graphThresholdLL;
        }
        return QColor();
    };
    const ThresholdBands::Levels levels{m_levels[kZoneHH], m_levels[kZoneH], m_levels[kZoneL],
                                        m_levels[kZoneLL], m_rangeTop, m_rangeBottom};
    for (const Channel channel : kChannels) {
        if (!m_shown[std::size_t(channel)])
            continue;
        const quint32 *bits = kAlarmBits[std::size_t(channel)];
        const quint32 flags = recording->recorded.flags;
        const ThresholdBands::Alarms alarms{(flags & bits[kZoneHH]) != 0, (flags & bits[kZoneH]) != 0,
                                            (flags & bits[kZoneL]) != 0, (flags & bits[kZoneLL]) != 0};
        for (const ThresholdBands::Band &band : ThresholdBands::ForSection(levels, alarms, singleChannel)) {
            auto *item = new BandItem;
            item->setRenderHint(QwtPlotItem::RenderAntialiased, true);
            item->setRect(QRectF(ThresholdBands::kBandLeft, band.lower, width, band.upper - band.lower));
            item->setBrush(QBrush(colourOf(band.zone), Qt::SolidPattern));
            item->attach(this);
        }
    }
}

bool CPlot::LegendChecked(QwtPlotItem *item) const
{
    return LegendChecks::IsChecked(*this, m_legend, item);
}

void CPlot::SetLegendChecked(QwtPlotItem *item, bool on)
{
    LegendChecks::SetChecked(*this, m_legend, item, on);
}

void CPlot::ShowItem(QwtPlotItem *item, bool on)
{
    const auto clicked = std::find_if(m_curves.cbegin(), m_curves.cend(),
                                      [item](const DrawnCurve &drawn) { return drawn.curve == item; });
    if (clicked == m_curves.cend())
        return;
    if (!on && std::none_of(m_curves.cbegin(), m_curves.cend(),
                            [this](const DrawnCurve &drawn) { return LegendChecked(drawn.curve); })) {
        // At least one curve stays shown.
        SetLegendChecked(item, true);
        return;
    }
    // A channel is shown while any of its curves is checked.
    m_shown = {{false, false, false}};
    for (const DrawnCurve &drawn : m_curves)
        if (drawn.curve == item ? on : LegendChecked(drawn.curve))
            m_shown[std::size_t(drawn.channel)] = true;
    SetLevelsAndRange();
    DrawThresholdBands();
    for (const DrawnCurve &drawn : m_curves)
        if (drawn.marks != nullptr)
            drawn.marks->setVisible(drawn.curve == item ? on : LegendChecked(drawn.curve));
    FitYAxisToData();
    item->setVisible(on);
    replot();
}

QString CPlot::TrackerTextAt(double x)
{
    if (m_context.host == nullptr)
        return QString();
    const auto locked = m_context.host->loggers.Lock();
    TrackerText::Inputs in;
    in.x = x;
    in.smallestInterval = m_smallestInterval;
    in.firstStart = m_firstStart;
    in.drawStart = m_drawStart;
    in.showInt = m_shown[std::size_t(Channel::Internal)];
    in.showHum = m_shown[std::size_t(Channel::Humidity)];
    in.showExt = m_shown[std::size_t(Channel::External)];
    in.celsius = m_context.Celsius();
    in.syncDateTime = m_context.settings.multiLinkSyncDateTime;
    in.trimMode = m_context.settings.graphTrimMode;
    for (const int row : m_context.selection)
        if (const LoggerRecord::Readings *readings = locked.ReadingsAtRow(row))
            in.selected.append(readings);
    LoggerRecord::Readings *own = locked.ReadingsAtRow(m_index);
    in.own = own;
    const TrackerText::Result result = TrackerText::Build(in);
    if (own != nullptr)
        own->trackerIndex = result.trackerIndex;
    return result.text;
}

void CPlot::mousePressEvent(QMouseEvent *event)
{
    if (!m_context.settings.graphTrimMode || m_context.host == nullptr) {
        // Not ours: the window's double click copies the graph.
        event->ignore();
        return;
    }
    {
        const auto locked = m_context.host->loggers.Lock();
        LoggerRecord::Readings *readings = locked.ReadingsAtRow(m_index);
        if (readings == nullptr)
            return;
        if (event->button() == Qt::LeftButton)
            readings->cursor1 = readings->trackerIndex;
        else if (event->button() == Qt::RightButton)
            readings->cursor2 = readings->trackerIndex;
    }
    DrawCursors();
}
