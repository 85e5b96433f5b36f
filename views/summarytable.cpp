#include "views/summarytable.h"

#include "link/linkhost.h"
#include "link/readingclock.h"

#include <QTime>

#include <cmath>
#include <optional>

namespace {
// Language list indexes of the labels.
enum TextIndex {
    kTextSerial = 4,
    kTextMemSize = 7,
    kTextTripZone = 8,
    kTextDescription = 10,
    kTextHigh = 100,
    kTextLow = 103,
    kTextRecordCount = 127,
    kTextProductCode = 132,
    kTextFirmware = 133,
    kTextUnitMode = 135,
    kTextConsecutiveDelay = 140,
    kTextTotalDelay = 141,
    kTextStartAt = 142,
    kTextStartButton = 143,
    kTextStopAt = 144,
    kTextStopAfter = 145,
    kTextInterval = 146,
    kTextContinuous = 147,
    kTextStopButton = 148,
    kTextMemoryUsed = 149,
    kTextStarted = 153,
    kTextStopped = 154,
    kTextAutoRestart = 155,
    kTextTemperature = 192,
    kTextHumidity = 193,
    kTextBattery = 196,
    kTextOutOfSpec = 197,
    kTextYes = 207,
};

constexpr int kBytesPerKilo = 1024;
// A serial logger's memory begins with its configuration area; a raw image
// or the USB model holds readings only.
constexpr int kConfigAreaBytes = 768;
constexpr int kPercent = 100;
constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerMinute = 60;
constexpr double kTenthsPerUnit = 10.0;
const QColor kChannelText(0, 0, 0);
const QColor kTemperatureBackground(150, 150, 150);
const QColor kHumidityBackground(200, 200, 200);

const QString &NoValue()
{
    static const QString kText = QString::fromLatin1(SummaryTable::kNoValue);
    return kText;
}

QString Fixed1(double value)
{
    return QString::number(value, 'f', 1);
}

QString ReplaceFirst(QString text, const QString &from, const QString &to)
{
    const int at = text.indexOf(from);
    if (at >= 0)
        text.replace(at, from.size(), to);
    return text;
}

QString OrNoValue(const QString &text)
{
    return text.isEmpty() ? NoValue() : text;
}

using Readings = LoggerRecord::Readings;
using Configuration = LoggerConfiguration;

// What the rows of one channel read of a recording.
struct ChannelFields {
    Channel channel;
    quint32 enableBit;
    int alarmShift;
    // How the readings were recorded: fields of Readings::recorded, the
    // logger's own mean among them.
    double Configuration::*levels[kZoneCount]; // HH, H, L, LL
    quint16 Configuration::*consecutiveDelay;
    quint16 Configuration::*totalDelay;
    double Configuration::*loggerMean;
    // What the data table found of the readings shown.
    QString Readings::*maxText;
    QString Readings::*minText;
};

const ChannelFields kChannels[] = {
    {Channel::Internal, ConfigFlag::kIntEnabled, 0,
     {&Configuration::intHH, &Configuration::intH, &Configuration::intL, &Configuration::intLL},
     &Configuration::intConsecutiveDelay, &Configuration::intTotalDelay, &Configuration::intLoggerStat,
     &Readings::intMaxText, &Readings::intMinText},
    {Channel::Humidity, ConfigFlag::kHumEnabled, 20,
     {&Configuration::humHH, &Configuration::humH, &Configuration::humL, &Configuration::humLL},
     &Configuration::humConsecutiveDelay, &Configuration::humTotalDelay, &Configuration::humLoggerStat,
     &Readings::humMaxText, &Readings::humMinText},
    {Channel::External, ConfigFlag::kExtEnabled, 16,
     {&Configuration::extHH, &Configuration::extH, &Configuration::extL, &Configuration::extLL},
     &Configuration::extConsecutiveDelay, &Configuration::extTotalDelay, &Configuration::extLoggerStat,
     &Readings::extMaxText, &Readings::extMinText},
};

// The view's extremes, mean and MKT; humidity and external ones are held
// as floats. Humidity has no MKT.
struct ViewValues {
    double min, max, mean;
    std::optional<double> mkt;
};

ViewValues ViewOf(const Readings &r, Channel channel)
{
    switch (channel) {
    case Channel::Internal:
        return {r.intViewMin, r.intViewMax, r.intAverage, r.intMkt};
    case Channel::Humidity:
        return {r.humViewMin, r.humViewMax, r.humAverage, std::nullopt};
    case Channel::External:
        break;
    }
    return {r.extViewMin, r.extViewMax, r.extAverage, r.extMkt};
}

class Builder {
public:
    Builder(const QList<const Readings *> &records, const SummaryTable::Options &options)
        : m_records(records), m_options(options)
    {
        for (const Readings *record : records)
            m_twoProbe = m_twoProbe || SummaryTable::TwoProbeProduct(record->recorded.productCode);
        m_unit = options.celsius ? QStringLiteral(" (°C)") : QStringLiteral(" (°F)");
    }

    QVector<SummaryRow> Build()
    {
        if (m_options.forReport)
            Add(SummaryTable::LabelTitle(m_options), [](const Readings &r) { return r.recorded.serialNumber; });
        DeviceRows();
        ProgramRows();
        for (const ChannelFields &fields : kChannels)
            ChannelRows(fields);
        return m_rows;
    }

private:
    QString Text(int index) const { return m_options.text ? m_options.text(index) : QString(); }
    double Shown(double celsius) const
    {
        return m_options.celsius ? celsius : LinkHost::CelsiusToFahrenheit(celsius);
    }
    QString DateTimeText(const QDateTime &time, bool seconds) const
    {
        if (!time.isValid())
            return NoValue();
        const QString date = m_options.dateFormat == 0 ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("MM/dd/yyyy");
        return time.toString(date + (seconds ? QStringLiteral(" hh:mm:ss") : QStringLiteral(" hh:mm")));
    }

    template <typename ValueOf>
    void Add(const QString &label, ValueOf valueOf, const QColor &background = QColor())
    {
        SummaryRow row;
        row.label = label;
        for (const Readings *record : m_records)
            row.values << OrNoValue(valueOf(*record));
        if (background.isValid()) {
            row.coloured = true;
            row.text = kChannelText;
            row.background = background;
        }
        m_rows << row;
    }

    void DeviceRows()
    {
        Add(Text(kTextProductCode), [](const Readings &r) { return r.recorded.productCode; });
        Add(Text(kTextFirmware), [this](const Readings &r) {
            QString firmware = r.recorded.firmwareText;
            firmware.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            return firmware + QStringLiteral(" / VentraPlus:%1").arg(m_options.version);
        });
        Add(Text(kTextMemSize), [](const Readings &r) {
            const qint64 kilo = (qint64(std::max(r.recorded.memorySize, 0)) + 1) / kBytesPerKilo;
            // Two bytes a reading: half the kilobytes are thousands of readings.
            return QStringLiteral("%1K Rec.").arg(QString::number(kilo / 2.0, 'g', 6));
        });
        bool anyHumidity = false;
        for (const Readings *record : m_records)
            anyHumidity = anyHumidity || (record->recorded.sensorPresence & SensorPresence::kDigital);
        const QString rangeLabel = anyHumidity
                                       ? QStringLiteral("%1 / %2").arg(Text(kTextTemperature), Text(kTextHumidity))
                                       : Text(kTextTemperature);
        // Each record shows the humidity range of its own sensor.
        Add(rangeLabel, [this](const Readings &r) {
            const LoggerConfiguration &recorded = r.recorded;
            QString range = SummaryTable::RangeText(recorded.rangeMin, recorded.rangeMax, m_options.celsius) + m_unit;
            if (recorded.sensorPresence & SensorPresence::kDigital)
                range += QStringLiteral("   0-100%");
            return range;
        });
        Add(Text(kTextBattery), [this](const Readings &r) {
            return Text((r.recorded.statusWord & LoggerStatus::kLowBattery) ? kTextLow : kTextHigh);
        });
        Add(Text(kTextTripZone), [](const Readings &r) {
            const LoggerConfiguration &recorded = r.recorded;
            QString text = QStringLiteral("%1 / UTC:%2").arg(recorded.tripCount).arg(int(qint8(recorded.loggerZoneHours)));
            if (recorded.loggerDaylight != 0)
                text += QStringLiteral(" DST");
            return text;
        });
        Add(Text(kTextDescription), [](const Readings &r) { return r.recorded.description; });
        Add(Text(kTextUnitMode), [](const Readings &r) {
            return (r.recorded.flags & ConfigFlag::kCelsius) ? QStringLiteral("Celsius (°C)")
                                                                      : QStringLiteral("Fahrenheit (°F)");
        });
    }

    void ProgramRows()
    {
        Add(Text(kTextStartAt), [this](const Readings &r) {
            const LoggerConfiguration &recorded = r.recorded;
            return (recorded.flags & ConfigFlag::kStartAtTime) ? DateTimeText(recorded.startAt, false) : NoValue();
        });
        Add(Text(kTextStartButton), [](const Readings &r) {
            // The delay is held as a date-time whose two-digit year counts
            // the whole days.
            const LoggerConfiguration &recorded = r.recorded;
            return (recorded.flags & ConfigFlag::kStartAfterDelay) && recorded.startWait.isValid()
                       ? recorded.startWait.toString(QStringLiteral("yy'd' hh:mm"))
                       : NoValue();
        });
        Add(Text(kTextStopAt), [this](const Readings &r) {
            const LoggerConfiguration &recorded = r.recorded;
            return (recorded.flags & ConfigFlag::kStopAtTime) ? DateTimeText(recorded.stopAt, false) : NoValue();
        });
        Add(Text(kTextStopAfter), [](const Readings &r) {
            const LoggerConfiguration &recorded = r.recorded;
            return (recorded.flags & ConfigFlag::kStopAfterReadings) ? QString::number(recorded.stopAfterReadings)
                                                                     : NoValue();
        });
        Add(Text(kTextInterval), [](const Readings &r) {
            return QTime(0, 0).addSecs(r.intervalSeconds).toString(QStringLiteral("HH'h'mm'm'ss's'"));
        });
        const struct {
            int label;
            quint32 flag;
        } yesRows[] = {{kTextContinuous, ConfigFlag::kContinueWhenFull},
                       {kTextStopButton, ConfigFlag::kStopByButton},
                       {kTextAutoRestart, ConfigFlag::kAutoRestart}};
        for (const auto &row : yesRows)
            Add(Text(row.label), [this, &row](const Readings &r) {
                return (r.recorded.flags & row.flag) ? Text(kTextYes) : NoValue();
            });
        Add(Text(kTextMemoryUsed), [](const Readings &r) {
            const LoggerConfiguration &recorded = r.recorded;
            if (recorded.statusWord & LoggerStatus::kMemoryWrapped)
                return QStringLiteral("Roll over 100%");
            if (recorded.memorySize == 0)
                return QStringLiteral("0%");
            const qint64 bytes =
                recorded.usbModel ? recorded.memorySize : qint64(recorded.memorySize) - kConfigAreaBytes;
            const qint64 capacity = bytes >> 1;
            // Sizes no logger has leave no capacity to measure against.
            if (capacity <= 0)
                return NoValue();
            return QString::number(qint64(r.viewWords) * kPercent / capacity) + QLatin1Char('%');
        });
        Add(Text(kTextRecordCount), [](const Readings &r) { return QString::number(r.viewWords); });
        Add(Text(kTextStarted), [this](const Readings &r) {
            return r.viewWords == 0 ? NoValue() : DateTimeText(r.viewStart, true);
        });
        Add(Text(kTextStopped), [this](const Readings &r) {
            if (r.viewWords == 0)
                return NoValue();
            if (r.recorded.usbModel)
                return DateTimeText(r.endTime, true);
            const int channels = r.recorded.channelCount;
            qint64 span = (qint64(r.viewWords) - channels) * r.intervalSeconds;
            if (channels > 0)
                span /= channels;
            return DateTimeText(ReadingClock(r).After(span), true);
        });
        Add(QStringLiteral("Configured / Downloaded by"), [](const Readings &r) {
            constexpr int kNoUser = 255;
            const LoggerConfiguration &recorded = r.recorded;
            if (recorded.userIdConfigured == 0 || recorded.userIdConfigured == kNoUser)
                return NoValue();
            return QStringLiteral("#%1:%2 / #%3:%4")
                .arg(recorded.userIdConfigured)
                .arg(recorded.userNameConfigured)
                .arg(recorded.userIdDownloaded)
                .arg(recorded.userNameDownloaded);
        });
    }

    // The screen prefix of a channel's labels; none for the internal
    // channel of the report.
    QString Prefix(Channel channel) const
    {
        switch (channel) {
        case Channel::Internal: {
            if (m_options.forReport)
                return QString();
            const bool combined = !m_records.isEmpty()
                                  && m_records.first()->recorded.productCode.startsWith(QLatin1String("RA-DU"));
            return SummaryTable::LeftProbeLabel(combined ? QStringLiteral("Int/Ext. Temp.")
                                                         : QStringLiteral("Int. Temp."),
                                                m_twoProbe);
        }
        case Channel::Humidity:
            return QStringLiteral("Int. Hum.");
        case Channel::External:
            break;
        }
        return SummaryTable::RightProbeLabel(QStringLiteral("Ext. Temp."), m_twoProbe);
    }

    // The internal channel's delay rows follow the language; the humidity
    // and external ones are fixed English texts, in the screen summary and
    // the report alike (the programming summary log's header has them).
    // Only the humidity prefix is followed by a blank.
    static QString DelayLabel(Channel channel, const QString &prefix, const QString &text, const QString &fixedText)
    {
        switch (channel) {
        case Channel::Internal:
            return prefix + text;
        case Channel::Humidity:
            return Joined(prefix, fixedText);
        case Channel::External:
            break;
        }
        return prefix + fixedText;
    }

    static QString Joined(const QString &prefix, const QString &text)
    {
        return prefix.isEmpty() ? text : prefix + QLatin1Char(' ') + text;
    }

    void ChannelRows(const ChannelFields &fields)
    {
        const Channel channel = fields.channel;
        const bool humidity = channel == Channel::Humidity;
        const QString prefix = Prefix(channel);
        const QColor background = humidity ? kHumidityBackground : kTemperatureBackground;
        const QString valueUnit = humidity ? QStringLiteral("%") : m_unit;
        const auto on = [&fields](const Readings &r) {
            return (r.recorded.flags & fields.enableBit) != 0;
        };
        const auto alarmOn = [&fields, on](const Readings &r, int zone) {
            return on(r) && (r.recorded.flags & (quint32(1) << (zone + fields.alarmShift))) != 0;
        };
        static const char *const kZoneNames[kZoneCount] = {"HH", "H", "L", "LL"};

        for (int zone = 0; zone < kZoneCount; ++zone)
            Add(Joined(prefix, QStringLiteral("Alarm %1").arg(QLatin1String(kZoneNames[zone]))),
                [&, zone](const Readings &r) {
                    if (!alarmOn(r, zone))
                        return NoValue();
                    const double level = r.recorded.*fields.levels[zone];
                    return humidity ? Fixed1(level) + QStringLiteral(" (%)") : Fixed1(Shown(level)) + m_unit;
                },
                background);
        const struct {
            int text;
            const char *fixedText;
            quint16 LoggerConfiguration::*delay;
        } delays[] = {{kTextConsecutiveDelay, "Consecutive alarm delay", fields.consecutiveDelay},
                      {kTextTotalDelay, "Total alarm delay", fields.totalDelay}};
        for (const auto &delay : delays)
            Add(DelayLabel(channel, prefix, Text(delay.text), QLatin1String(delay.fixedText)),
                [&](const Readings &r) {
                    return on(r) ? QString::number(r.recorded.*delay.delay) : NoValue();
                },
                background);
        for (int zone = 0; zone < kZoneCount; ++zone)
            Add(Joined(prefix, Text(kTextOutOfSpec) + QLatin1Char(' ') + QLatin1String(kZoneNames[zone])),
                [&, zone](const Readings &r) {
                    if (!alarmOn(r, zone) || (channel == Channel::Internal && r.words == 0))
                        return NoValue();
                    // The counts are those of the last view rebuild; a record
                    // whose readings went since (a programming clears them)
                    // spent no time out of specification.
                    if (r.viewWords <= 0)
                        return SummaryTable::DurationText(0);
                    // H counts the HH readings too, and L the LL ones.
                    const auto &counts = r.zoneCounts[int(channel)];
                    qint64 readings = counts[zone];
                    if (zone == kZoneH)
                        readings += counts[kZoneHH];
                    if (zone == kZoneL)
                        readings += counts[kZoneLL];
                    return SummaryTable::DurationText(readings * r.intervalSeconds);
                },
                background);

        const auto withReadings = [on](const Readings &r) { return on(r) && r.viewWords > 0; };
        const auto shown = [&](double value) { return humidity ? value : Shown(value); };
        const auto extreme = [&](const Readings &r, QString Readings::*text, bool maximum) {
            if (!withReadings(r))
                return NoValue();
            if (!r.viewStored)
                return (r.*text).isEmpty() ? NoValue() : r.*text + valueUnit;
            const ViewValues view = ViewOf(r, channel);
            const double value = shown(maximum ? view.max : view.min);
            return Fixed1(std::trunc(value * kTenthsPerUnit) / kTenthsPerUnit) + valueUnit;
        };
        Add(Joined(prefix, QStringLiteral("Value Max:")),
            [&](const Readings &r) { return extreme(r, fields.maxText, true); }, background);
        Add(Joined(prefix, QStringLiteral("Value Avg:")),
            [&](const Readings &r) {
                if (!withReadings(r))
                    return NoValue();
                const double mean = r.viewStored ? ViewOf(r, channel).mean : r.recorded.*fields.loggerMean;
                return Fixed1(shown(mean)) + valueUnit;
            },
            background);
        Add(Joined(prefix, QStringLiteral("Value Min:")),
            [&](const Readings &r) { return extreme(r, fields.minText, false); }, background);

        QString mktLabel = Joined(prefix, QStringLiteral("MKT"));
        if (m_options.forReport && channel == Channel::Internal)
            mktLabel = QStringLiteral("MKT (%1 kJ/mol)").arg(QString::number(m_options.mktActivationEnergy, 'f', 3));
        else if (m_options.forReport)
            mktLabel = QStringLiteral("MKT");
        Add(mktLabel,
            [&](const Readings &r) {
                const std::optional<double> mkt = ViewOf(r, channel).mkt;
                if (!withReadings(r) || !mkt)
                    return NoValue();
                return Fixed1(Shown(*mkt)) + m_unit;
            },
            background);
    }

    const QList<const Readings *> &m_records;
    const SummaryTable::Options &m_options;
    bool m_twoProbe = false;
    QString m_unit;
    QVector<SummaryRow> m_rows;
};
} // namespace

QString SummaryTable::LabelTitle(const Options &options)
{
    QString title = options.text ? options.text(kTextSerial) : QString();
    return title.remove(QLatin1Char('#'));
}

QVector<SummaryRow> SummaryTable::Rows(const QList<const Readings *> &recordings, const Options &options)
{
    return Builder(recordings, options).Build();
}

QString SummaryTable::RangeText(double low, double high, bool celsius)
{
    const double lo = celsius ? low : LinkHost::CelsiusToFahrenheit(low);
    const double hi = celsius ? high : LinkHost::CelsiusToFahrenheit(high);
    const QString first = QString::number(lo, 'g', 6);
    const QString second = QString::number(hi, 'g', 6);
    return (lo > 0 ? QLatin1Char('+') + first : first) + QLatin1Char('/') + (hi > 0 ? QLatin1Char('+') + second : second);
}

QString SummaryTable::DurationText(qint64 seconds)
{
    const qint64 rest = seconds % kSecondsPerHour;
    return QStringLiteral("%1h%2m%3s")
        .arg(seconds / kSecondsPerHour)
        .arg(rest / kSecondsPerMinute, 2, 10, QLatin1Char('0'))
        .arg(rest % kSecondsPerMinute, 2, 10, QLatin1Char('0'));
}

QString SummaryTable::RightProbeLabel(const QString &label, bool twoProbe)
{
    return twoProbe ? ReplaceFirst(label, QStringLiteral("Ext."), QStringLiteral("Right Ext.")) : label;
}

QString SummaryTable::LeftProbeLabel(const QString &label, bool twoProbe)
{
    return twoProbe ? ReplaceFirst(label, QStringLiteral("Int."), QStringLiteral("Left Ext")) : label;
}

bool SummaryTable::TwoProbeProduct(const QString &productCode)
{
    return productCode.toLower().trimmed().contains(QLatin1String("ri-2d"));
}
