#include "views/cellformat.h"

#include "files/fixeddigits.h"
#include "link/linkhost.h"

#include <cmath>

namespace {
constexpr int kPaddedCellLength = 5;
// Alarm enable bits: the internal ones in flag bits 0-3 (HH, H, L, LL), the
// external ones 16 bits up and the humidity ones 20 bits up.
constexpr int kExtAlarmShift = 16;
constexpr int kHumAlarmShift = 20;
constexpr quint32 kIntAlarms = ConfigFlag::kIntHH | ConfigFlag::kIntH | ConfigFlag::kIntL | ConfigFlag::kIntLL;

struct ChannelAlarmFields {
    int alarmShift;
    // Levels in the order of ZoneColumn: HH, H, L, LL.
    double LoggerConfiguration::*levels[kZoneCount];
};

const ChannelAlarmFields &AlarmFieldsOf(Channel channel)
{
    using C = LoggerConfiguration;
    static const ChannelAlarmFields kAlarmFields[] = {
        {0, {&C::intHH, &C::intH, &C::intL, &C::intLL}},
        {kHumAlarmShift, {&C::humHH, &C::humH, &C::humL, &C::humLL}},
        {kExtAlarmShift, {&C::extHH, &C::extH, &C::extL, &C::extLL}},
    };
    return kAlarmFields[static_cast<int>(channel)];
}

// Zone of a value with the levels LL < L < H < HH; -1 between L and H. With
// levels out of order the last zone test that holds wins.
int ZoneOf(double v, const double (&levels)[kZoneCount])
{
    const double hh = levels[kZoneHH], h = levels[kZoneH], l = levels[kZoneL], ll = levels[kZoneLL];
    if (l < v && v < h)
        return -1;
    int zone = -1;
    if (v <= ll)
        zone = kZoneLL;
    if (ll < v && v <= l)
        zone = kZoneL;
    if (h <= v && v < hh)
        zone = kZoneH;
    if (v >= hh)
        zone = kZoneHH;
    return zone;
}
} // namespace

CellFormat CellFormat::Of(const LoggerRecord::Readings &readings, Channel channel, bool celsius)
{
    const LoggerConfiguration &recorded = readings.recorded;
    CellFormat format;
    format.channel = channel;
    format.raw = recorded.deviceType >= SampleWord::kFirstRawDeviceType && channel != Channel::Humidity;
    format.celsius = celsius || channel == Channel::Humidity;
    const ChannelAlarmFields &fields = AlarmFieldsOf(channel);
    format.alarms = (recorded.flags & (kIntAlarms << fields.alarmShift)) != 0;
    for (int zone = 0; zone < kZoneCount; ++zone)
        format.levels[zone] = recorded.*fields.levels[zone];
    return format;
}

TableCell CellFormat::Evaluate(qint16 word) const
{
    TableCell cell;
    cell.color = NoAlarmColor();
    if (raw) {
        const int count = SampleWord::RawCount(word);
        cell.value = channel == Channel::Internal || word >= 0 ? count : -count;
        cell.shown = cell.value;
        return cell;
    }
    const double v = SampleWord::Value(word);
    cell.value = v;
    cell.mark = SampleWord::HasEventMark(word);
    // Adding 0.0 turns a truncated -0.0 into 0.0, so no "-0.0" is shown.
    cell.shown = (celsius ? v : LinkHost::CelsiusToFahrenheit(v)) + 0.0;
    if (!alarms)
        return cell;
    cell.zone = ZoneOf(v, levels);
    cell.color = ZoneColor(cell.zone);
    return cell;
}

TableCell CellFormat::Format(qint16 word) const
{
    TableCell cell = Evaluate(word);
    cell.text = TextOf(cell);
    return cell;
}

QString CellFormat::Text(qint16 word) const
{
    return TextOf(Evaluate(word));
}

QString CellFormat::TextOf(const TableCell &cell) const
{
    // A factory record's external count carries an "R".
    if (raw && channel == Channel::External)
        return QString::number(int(cell.value)) + QLatin1Char('R');
    if (raw)
        return QString::number(int(cell.value));
    // Every shown value is a whole number of tenths (the Fahrenheit
    // conversion truncates to tenths), so it is written from that integer:
    // the same text as a one-decimal number, at a fraction of the cost.
    constexpr double kTenthsPerUnit = 10.0;
    const long tenths = std::lround(cell.shown * kTenthsPerUnit);
    const unsigned long magnitude = static_cast<unsigned long>(tenths < 0 ? -tenths : tenths);
    char text[48];
    char *end = text;
    if (tenths < 0)
        *end++ = '-';
    end = FixedDigits::Put(end, magnitude / 10);
    *end++ = '.';
    end = FixedDigits::Put(end, magnitude % 10);
    return QString::fromLatin1(text, int(end - text));
}

void CellFormat::Pad(QString &text)
{
    if (text.size() < kPaddedCellLength)
        text = text.rightJustified(kPaddedCellLength, QLatin1Char(' '));
}

QColor CellFormat::ZoneColor(int zone)
{
    switch (zone) {
    case kZoneHH:
        return QColor(200, 0, 0);
    case kZoneH:
        return QColor(255, 100, 100);
    case kZoneL:
        return QColor(100, 100, 255);
    case kZoneLL:
        return QColor(0, 0, 200);
    default:
        return NormalColor();
    }
}

QColor CellFormat::NormalColor()
{
    return QColor(50, 200, 50);
}

QColor CellFormat::NoAlarmColor()
{
    return QColor(0, 0, 0);
}

QColor CellFormat::MarkColor()
{
    // Light enough that every zone colour, darkened a little, reads on it.
    return QColor(210, 210, 210);
}
