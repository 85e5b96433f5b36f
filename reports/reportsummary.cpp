#include "reports/reportsummary.h"

#include "files/appsettings.h"
#include "link/linkhost.h"
#include "link/loggerrecord.h"

#include <QTime>

namespace {

// Language list indexes of the device rows.
constexpr int kTextSerial = 4;
constexpr int kTextProductCode = 132;
constexpr int kTextTrip = 8;
constexpr int kTextDescription = 10;
constexpr int kTextInterval = 146;
constexpr int kTextRecords = 127;
constexpr int kTextStarted = 153;
constexpr int kTextStopped = 154;
constexpr int kTextConsecutiveDelay = 140;
constexpr int kTextTotalDelay = 141;

const QString kNone = QStringLiteral("-");

QString DateTime(const QDateTime &time, int dateFormat)
{
    return time.toString(dateFormat == 0 ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

struct ChannelFields {
    Channel channel;
    quint32 alarmBits[kZoneCount];
    double levels[kZoneCount];
    quint16 consecutive;
    quint16 total;
    QString maxText;
    QString minText;
    double average;
    double mkt;
    bool temperature;
};

QVector<ReportSummary::Row> ChannelRows(const LoggerRecord &r, const ChannelFields &f, const AppSettings &settings,
                                        const ReportSummary::TextLookup &text)
{
    const bool on = r.ChannelEnabled(f.channel);
    const bool celsius = settings.celsius != 0;
    const QString unit = f.temperature ? (celsius ? QStringLiteral(" (°C)") : QStringLiteral(" (°F)")) : QStringLiteral(" (%)");
    const auto shown = [&](double value) {
        const double converted = f.temperature && !celsius ? LinkHost::CelsiusToFahrenheit(value) : value;
        return QString::number(converted, 'f', 1) + unit;
    };
    static const char *const kZoneNames[kZoneCount] = {"HH", "H", "L", "LL"};
    QVector<ReportSummary::Row> rows;
    for (int zone = 0; zone < kZoneCount; ++zone) {
        const bool alarm = on && (r.flags & f.alarmBits[zone]);
        rows.append({QStringLiteral("Alarm %1").arg(QLatin1String(kZoneNames[zone])),
                     alarm ? shown(f.levels[zone]) : kNone});
    }
    rows.append({text(kTextConsecutiveDelay), on ? QString::number(f.consecutive) : kNone});
    rows.append({text(kTextTotalDelay), on ? QString::number(f.total) : kNone});
    const bool values = on && r.sampleCount > 0;
    rows.append({QStringLiteral("Value Max:"), values ? f.maxText + unit : kNone});
    rows.append({QStringLiteral("Value Avg:"), values ? shown(f.average) : kNone});
    rows.append({QStringLiteral("Value Min:"), values ? f.minText + unit : kNone});
    // Humidity has no mean kinetic value; its row keeps the blocks aligned.
    rows.append({QStringLiteral("MKT"), values && f.channel != Channel::Humidity ? shown(f.mkt) : kNone});
    return rows;
}

} // namespace

ReportSummary ReportSummary::FromRecord(const LoggerRecord &r, const AppSettings &settings, const TextLookup &text)
{
    ReportSummary summary;
    const QString serialLabel = text(kTextSerial).remove(QLatin1Char('#'));
    const bool readings = r.sampleCount > 0;
    QString stopped = kNone;
    if (readings && r.channelCount > 0)
        stopped = DateTime(r.startTime.addSecs(qint64(r.sampleCount - r.channelCount) * r.intervalSeconds / r.channelCount),
                           settings.dateFormat);
    const QString users = r.userIdConfigured == 0 || r.userIdConfigured == 255
        ? kNone
        : QStringLiteral("#%1:%2 / #%3:%4")
              .arg(r.userIdConfigured)
              .arg(r.userNameConfigured)
              .arg(r.userIdDownloaded)
              .arg(r.userNameDownloaded);
    summary.device = {
        {serialLabel, r.serialNumber},
        {text(kTextProductCode), r.productCode},
        {text(kTextTrip), QString::number(r.tripCount)},
        {text(kTextDescription), r.description},
        {text(kTextInterval), QTime(0, 0).addSecs(r.intervalSeconds).toString(QStringLiteral("HH'h'mm'm'ss's'"))},
        {text(kTextRecords), QString::number(r.sampleCount)},
        {text(kTextStarted), readings ? DateTime(r.startTime, settings.dateFormat) : kNone},
        {text(kTextStopped), stopped},
        {QStringLiteral("Configured / Downloaded by"), users},
    };
    summary.channels[0] = ChannelRows(r,
                                      {Channel::Internal, {0x1, 0x2, 0x4, 0x8}, {r.intHH, r.intH, r.intL, r.intLL},
                                       r.intConsecutiveDelay, r.intTotalDelay, r.intMaxText, r.intMinText,
                                       r.intAverage, r.intMkt, true},
                                      settings, text);
    summary.channels[1] = ChannelRows(r,
                                      {Channel::Humidity, {0x100000, 0x200000, 0x400000, 0x800000},
                                       {r.humHH, r.humH, r.humL, r.humLL}, r.humConsecutiveDelay, r.humTotalDelay,
                                       r.humMaxText, r.humMinText, r.humAverage, 0.0, false},
                                      settings, text);
    summary.channels[2] = ChannelRows(r,
                                      {Channel::External, {0x10000, 0x20000, 0x40000, 0x80000},
                                       {r.extHH, r.extH, r.extL, r.extLL}, r.extConsecutiveDelay, r.extTotalDelay,
                                       r.extMaxText, r.extMinText, r.extAverage, r.extMkt, true},
                                      settings, text);
    return summary;
}
