#include "files/cfilestore.h"

#include "files/appsettings.h"
#include "link/linkhost.h"
#include "link/loggerrecord.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

constexpr const char *kProductionLogPrefix = "VentraPlusLog-";
constexpr const char *kProductionLogDayFormat = "yyMMdd";
constexpr const char *kProductionLogExtension = ".csv";
constexpr const char *kProductionDateFormat = "MM/dd/yyyy";
constexpr const char *kProductionTimeFormat = "hh:mm:ss";
// The time zone is written in its shortest form: 0, 5.5, -3.5.
constexpr int kTimeZoneSignificantDigits = 6;
constexpr int kFirmwareMinorBits = 8;
constexpr quint16 kFirmwareMinorMask = 0xFF;

QString YesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// An alarm level with exactly one decimal, in the unit of the settings.
QString Level(double celsius, bool inCelsius)
{
    const double value = inCelsius ? celsius : LinkHost::CelsiusToFahrenheit(celsius);
    // Adding 0.0 turns a negative zero into zero, so "-0.0" is never written.
    return QString::number(value + 0.0, 'f', 1);
}

QString FirmwareText(quint16 version)
{
    return QStringLiteral("%1.%2")
        .arg(version >> kFirmwareMinorBits)
        .arg(version & kFirmwareMinorMask, 2, 10, QLatin1Char('0'));
}

} // namespace

const char *const CFileStore::kProductionLogHeader =
    "User,Customer,Order#,Date,Time,Old Serial No.,New Serial No.,Product Code,Time Zone,"
    "Daylight,Unit,HH,H,L,LL,Interval,Trip Duration,Readings,Delay,Trip Nb.,Max Trip,FW,"
    "Stop Enable,Description";

QString CFileStore::CsvField(const QString &value)
{
    static const QString kNeedsQuotes = QStringLiteral(",\"\r\n");
    bool needsQuotes = false;
    for (const QChar c : value)
        needsQuotes = needsQuotes || kNeedsQuotes.contains(c);
    if (!needsQuotes)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CFileStore::ProductionLogPath(const QString &folder, const QDate &day)
{
    const QString name = QLatin1String(kProductionLogPrefix) + day.toString(kProductionLogDayFormat)
                         + QLatin1String(kProductionLogExtension);
    // An empty folder means the current folder, not the file system's root.
    if (folder.isEmpty())
        return name;
    return QDir(folder).filePath(name);
}

bool CFileStore::AppendProductionLog(const QString &folder, const QString &line,
                                     const QDateTime &now) const
{
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        return false;
    const QString path = ProductionLogPath(folder, now.date());
    // The header goes in with the day's first line, in the same write, so a
    // file never holds a header without its line or a line without header.
    QString text;
    if (!QFile::exists(path))
        text = QLatin1String(kProductionLogHeader) + QLatin1Char('\n');
    text += line + QLatin1Char('\n');
    return AppendText(path, text);
}

QString CFileStore::ProductionLogLine(const LoggerRecord &record, const QString &newSerial,
                                      const QString &tripDuration, const AppSettings &settings,
                                      const AdminSettings &admin, const QDateTime &now)
{
    const bool inCelsius = settings.celsius != 0;
    const QStringList fields{
        CsvField(admin.prodUser),
        CsvField(admin.prodCustomer),
        CsvField(admin.prodOrder),
        now.toString(kProductionDateFormat),
        now.toString(kProductionTimeFormat),
        CsvField(record.serialNumber),
        CsvField(newSerial),
        CsvField(record.productCode),
        QString::number(static_cast<double>(settings.timeZone), 'g', kTimeZoneSignificantDigits),
        YesNo(settings.timeZoneDaylight != 0),
        inCelsius ? QStringLiteral("C") : QStringLiteral("F"),
        Level(record.intHH, inCelsius),
        Level(record.intH, inCelsius),
        Level(record.intL, inCelsius),
        Level(record.intLL, inCelsius),
        QString::number(static_cast<quint32>(record.intervalSeconds)),
        CsvField(tripDuration),
        QString::number(record.stopAfterReadings),
        QString::number(record.startDelayMinutes),
        QString::number(record.tripCount),
        QString::number(record.maxTrips),
        FirmwareText(record.firmwareVersion),
        YesNo((record.flags & ConfigFlag::kStopByButton) != 0),
        CsvField(record.description),
    };
    return fields.join(QLatin1Char(','));
}

bool CFileStore::LogProgramming(const LoggerRecord &record, const QString &newSerial,
                                const QString &tripDuration, const AppSettings &settings,
                                const AdminSettings &admin) const
{
    const QDateTime now = (m_host && m_host->clock) ? m_host->clock() : QDateTime::currentDateTime();
    const QDateTime local = now.toLocalTime();
    return AppendProductionLog(admin.prodPath,
                               ProductionLogLine(record, newSerial, tripDuration, settings, admin, local),
                               local);
}
