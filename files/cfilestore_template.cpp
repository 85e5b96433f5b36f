// Program templates (".xtp"): the programming of a logger as a "[TEMPLATE]"
// file of KEY=value lines, so it can be applied to other loggers.
#include "files/cfilestore.h"

#include "files/appsettings.h"
#include "files/iniline.h"
#include "link/linkhost.h"
#include "link/loggerrecord.h"
#include "link/readingclock.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>

namespace {

const QString kTemplateHeader = QStringLiteral("[TEMPLATE]");
const QString kDatePattern = QStringLiteral("yyyy/MM/dd");
const QString kTimePattern = QStringLiteral("hh:mm");
const QString kDateTimePattern = kDatePattern + QLatin1Char(' ') + kTimePattern;
// The start-wait delay is kept as a date-time whose year counts the days
// from 2000 (LinkHost::StartWaitFromMinutes). Written as the year's last two
// digits, which hold every delay a logger takes (at most 45 days); read back
// onto 2000 again, not onto the 1900s a two-digit year parses to, so that
// a wait comes back as it was saved.
const QString kStartDelayPattern = QStringLiteral("yy-hh:mm");
constexpr int kTwoDigitYears = 100;
constexpr int kMinutesPerDay = 1440;
constexpr int kMinutesPerHour = 60;
constexpr int kFlagsHexDigits = 8;

QString Line(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + value + QStringLiteral("\r\n");
}

// A setter stores one line's value and says whether the value is one the
// field can hold; a template with any other value is refused whole.
using Setter = std::function<bool(LoggerRecord &, const IniLine &)>;

Setter Level(double LoggerRecord::*field)
{
    return [field](LoggerRecord &r, const IniLine &line) {
        bool ok = false;
        const double value = line.parts.at(1).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return false;
        r.*field = value;
        return true;
    };
}

Setter Delay(quint16 LoggerRecord::*field)
{
    return [field](LoggerRecord &r, const IniLine &line) {
        bool ok = false;
        const uint value = line.parts.at(1).toUInt(&ok, 10);
        if (!ok || value > std::numeric_limits<quint16>::max())
            return false;
        r.*field = quint16(value);
        return true;
    };
}

// An empty date stands for a date the page never set; anything else has to
// fit the pattern.
Setter DateTime(QDateTime LoggerRecord::*field)
{
    return [field](LoggerRecord &r, const IniLine &line) {
        const QString text = line.parts.at(1);
        // A reading of the host's wall clock, counted as the page counts a
        // typed one: a time the clock skips reads forward by the gap.
        const QDateTime value = LocalClock::FromText(text, kDateTimePattern);
        if (!text.isEmpty() && !value.isValid())
            return false;
        r.*field = value;
        return true;
    };
}

bool ReadStartDelay(LoggerRecord &r, const IniLine &line)
{
    const QString text = line.parts.at(1);
    const QDateTime wait = QDateTime::fromString(text, kStartDelayPattern);
    if (!text.isEmpty() && !wait.isValid())
        return false;
    if (!wait.isValid()) {
        r.startWait = wait;
        return true;
    }
    const int days = wait.date().year() % kTwoDigitYears;
    const QTime time = wait.time();
    const int minutes = days * kMinutesPerDay + time.hour() * kMinutesPerHour + time.minute();
    r.startWait = LinkHost::StartWaitFromMinutes(minutes);
    // The logger's 16-bit field: a longer wait wraps here and is held to
    // the field when the template is fitted to a logger.
    r.startDelayMinutes = quint16(minutes);
    return true;
}

// The writer writes the flags word as eight hexadecimal digits and the
// interval as an unsigned number: read them back the same way, so a word
// with bit 31 set and an interval written from a negative number return
// as they were written.
bool ReadMode(LoggerRecord &r, const IniLine &line)
{
    bool ok = false;
    const uint flags = line.parts.at(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    r.flags = flags;
    return true;
}

bool ReadInterval(LoggerRecord &r, const IniLine &line)
{
    bool ok = false;
    const qlonglong value = line.parts.at(1).toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<quint32>::max())
        return false;
    r.intervalSeconds = qint32(quint32(value));
    return true;
}

bool ReadStopCount(LoggerRecord &r, const IniLine &line)
{
    bool ok = false;
    const qulonglong value = line.parts.at(1).toULongLong(&ok, 10);
    if (!ok || value > std::numeric_limits<quint32>::max())
        return false;
    r.stopAfterReadings = quint32(value);
    return true;
}

// The keys the reader takes; the product code and the time zone lines are
// written for information only.
const std::map<QString, Setter> &Setters()
{
    using R = LoggerRecord;
    static const std::map<QString, Setter> setters = {
        {"DESCRIPTION",
         [](R &r, const IniLine &line) {
             r.description = line.text;
             return true;
         }},
        {"MODE", ReadMode},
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
        {"PRG_INTERVAL", ReadInterval},
        {"PRG_START_DATE", DateTime(&R::startAt)},
        {"PRG_STOP_DATE", DateTime(&R::stopAt)},
        {"PRG_START_DELAY", ReadStartDelay},
        {"PRG_STOP_AFTER_NB_READING", ReadStopCount},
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

bool CFileStore::ApplyTemplateLines(const QStringList &lines, LoggerRecord &record)
{
    if (!lines.contains(kTemplateHeader))
        return false;
    // Read into a copy: a refused template leaves the record as it was.
    auto read = std::make_unique<LoggerRecord>(record);
    for (const IniLine &line : IniLine::AfterHeader(lines, kTemplateHeader)) {
        const auto setter = Setters().find(line.Key());
        if (setter != Setters().end() && !setter->second(*read, line))
            return false;
    }
    record = *read;
    return true;
}

bool CFileStore::WriteTemplate(const QString &path, const LoggerRecord &record, const AppSettings &settings) const
{
    return WriteTextFile(path, TemplateText(record, settings));
}

bool CFileStore::ReadTemplate(const QString &path, LoggerRecord &record) const
{
    const std::optional<QStringList> lines = ReadTextLines(path);
    return lines && ApplyTemplateLines(*lines, record);
}
