// Program templates (".xtp"): the programming of a logger as a "[TEMPLATE]"
// file of KEY=value lines, so it can be applied to other loggers.
#include "files/cfilestore.h"

#include "files/appsettings.h"
#include "files/iniline.h"
#include "link/loggerrecord.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <map>

namespace {

const QString kTemplateHeader = QStringLiteral("[TEMPLATE]");
const QString kDateTimePattern = QStringLiteral("yyyy/MM/dd hh:mm");
// The start-wait delay is kept as a date-time whose year counts the days.
// Written as the year's last two digits; read back on 1 January of the
// year 1900 + days, as a two-digit year parses.
const QString kStartDelayPattern = QStringLiteral("yy-hh:mm");
constexpr int kReadBackBaseYear = 1900;
constexpr int kMinutesPerDay = 1440;
constexpr int kMinutesPerHour = 60;
constexpr int kFlagsHexDigits = 8;

QString Line(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + value + QStringLiteral("\r\n");
}

using Setter = std::function<void(LoggerRecord &, const IniLine &)>;

Setter Level(double LoggerRecord::*field)
{
    return [field](LoggerRecord &r, const IniLine &line) { r.*field = line.Decimal(); };
}

Setter Delay(quint16 LoggerRecord::*field)
{
    return [field](LoggerRecord &r, const IniLine &line) { r.*field = quint16(line.Int()); };
}

Setter DateTime(QDateTime LoggerRecord::*field)
{
    return [field](LoggerRecord &r, const IniLine &line) {
        r.*field = QDateTime::fromString(line.parts.at(1), kDateTimePattern);
    };
}

void ReadStartDelay(LoggerRecord &r, const IniLine &line)
{
    r.startWait = QDateTime::fromString(line.parts.at(1), kStartDelayPattern);
    // A delay that does not fit the pattern leaves the minutes as they were.
    if (!r.startWait.isValid())
        return;
    const int days = r.startWait.date().year() - kReadBackBaseYear;
    const QTime time = r.startWait.time();
    r.startDelayMinutes = quint16(days * kMinutesPerDay + time.hour() * kMinutesPerHour + time.minute());
}

// The keys the reader takes; the product code and the time zone lines are
// written for information only.
const std::map<QString, Setter> &Setters()
{
    using R = LoggerRecord;
    static const std::map<QString, Setter> setters = {
        {"DESCRIPTION", [](R &r, const IniLine &line) { r.description = line.text; }},
        {"MODE",
         [](R &r, const IniLine &line) {
             bool ok = false;
             const int flags = line.parts.at(1).toInt(&ok, 16);
             r.flags = ok ? quint32(flags) : 0;
         }},
        {"ALARM_HIGH_HIGH", Level(&R::intHH)},
        {"ALARM_HIGH", Level(&R::intH)},
        {"ALARM_LOW", Level(&R::intL)},
        {"ALARM_LOW_LOW", Level(&R::intLL)},
        {"CONS_ALARM_DELAY", Delay(&R::intConsecutiveDelay)},
        {"TOTAL_ALARM_DELAY", Delay(&R::intTotalDelay)},
        {"ALARM_HIGH_HIGH_HUM", Level(&R::humHH)},
        {"ALARM_HIGH_HUM", Level(&R::humH)},
        {"ALARM_LOW_HUM", Level(&R::humL)},
        {"ALARM_LOW_LOW_HUM", Level(&R::humLL)},
        {"CONS_ALARM_DELAY_HUM", Delay(&R::humConsecutiveDelay)},
        {"TOTAL_ALARM_DELAY_HUM", Delay(&R::humTotalDelay)},
        {"ALARM_HIGH_HIGH_EXT", Level(&R::extHH)},
        {"ALARM_HIGH_EXT", Level(&R::extH)},
        {"ALARM_LOW_EXT", Level(&R::extL)},
        {"ALARM_LOW_LOW_EXT", Level(&R::extLL)},
        {"CONS_ALARM_DELAY_EXT", Delay(&R::extConsecutiveDelay)},
        {"TOTAL_ALARM_DELAY_EXT", Delay(&R::extTotalDelay)},
        {"PRG_INTERVAL", [](R &r, const IniLine &line) { r.intervalSeconds = line.Int(); }},
        {"PRG_START_DATE", DateTime(&R::startAt)},
        {"PRG_STOP_DATE", DateTime(&R::stopAt)},
        {"PRG_START_DELAY", ReadStartDelay},
        {"PRG_STOP_AFTER_NB_READING",
         [](R &r, const IniLine &line) { r.stopAfterReadings = line.parts.at(1).toUInt(); }},
    };
    return setters;
}

} // namespace

QString CFileStore::TemplateText(const LoggerRecord &r, const AppSettings &settings)
{
    const auto decimal = [](double value) { return IniLine::FormatDecimal(value); };
    const auto number = [](quint32 value) { return QString::number(value); };
    QString text = kTemplateHeader + QStringLiteral("\r\n");
    text += Line("PRODUCTION_CODE", r.productCode);
    text += Line("DESCRIPTION", r.description);
    text += Line("MODE", QStringLiteral("%1").arg(r.flags, kFlagsHexDigits, 16, QLatin1Char('0')).toUpper());
    text += Line("ALARM_HIGH_HIGH", decimal(r.intHH));
    text += Line("ALARM_HIGH", decimal(r.intH));
    text += Line("ALARM_LOW", decimal(r.intL));
    text += Line("ALARM_LOW_LOW", decimal(r.intLL));
    text += Line("CONS_ALARM_DELAY", number(r.intConsecutiveDelay));
    text += Line("TOTAL_ALARM_DELAY", number(r.intTotalDelay));
    text += Line("ALARM_HIGH_HIGH_HUM", decimal(r.humHH));
    text += Line("ALARM_HIGH_HUM", decimal(r.humH));
    text += Line("ALARM_LOW_HUM", decimal(r.humL));
    text += Line("ALARM_LOW_LOW_HUM", decimal(r.humLL));
    text += Line("CONS_ALARM_DELAY_HUM", number(r.humConsecutiveDelay));
    text += Line("TOTAL_ALARM_DELAY_HUM", number(r.humTotalDelay));
    text += Line("ALARM_HIGH_HIGH_EXT", decimal(r.extHH));
    text += Line("ALARM_HIGH_EXT", decimal(r.extH));
    text += Line("ALARM_LOW_EXT", decimal(r.extL));
    text += Line("ALARM_LOW_LOW_EXT", decimal(r.extLL));
    text += Line("CONS_ALARM_DELAY_EXT", number(r.extConsecutiveDelay));
    text += Line("TOTAL_ALARM_DELAY_EXT", number(r.extTotalDelay));
    text += Line("PRG_INTERVAL", number(quint32(r.intervalSeconds)));
    text += Line("PRG_START_DATE", r.startAt.toString(kDateTimePattern));
    text += Line("PRG_STOP_DATE", r.stopAt.toString(kDateTimePattern));
    text += Line("PRG_START_DELAY", r.startWait.toString(kStartDelayPattern));
    text += Line("PRG_STOP_AFTER_NB_READING", number(r.stopAfterReadings));
    text += Line("TIME_ZONE", decimal(double(settings.timeZone)));
    text += Line("TIME_ZONE_INDEX", QString::number(settings.timeZoneIndex));
    text += Line("TIME_ZONE_DAYLIGHT", QString::number(settings.timeZoneDaylight));
    return text;
}

void CFileStore::ApplyTemplateLines(const QStringList &lines, LoggerRecord &record)
{
    for (const IniLine &line : IniLine::AfterHeader(lines, kTemplateHeader)) {
        const auto setter = Setters().find(line.Key());
        if (setter != Setters().end())
            setter->second(record, line);
    }
}

bool CFileStore::WriteTemplate(const QString &path, const LoggerRecord &record, const AppSettings &settings) const
{
    return WriteTextFile(path, TemplateText(record, settings));
}

bool CFileStore::ReadTemplate(const QString &path, LoggerRecord &record) const
{
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines)
        return false;
    ApplyTemplateLines(*lines, record);
    return true;
}
