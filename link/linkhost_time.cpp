#include "link/linkhost.h"

#include "link/readingclock.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = 1440;
constexpr int kLoggerEpochYear = 2000;

// Fields of the USB model's packed date-time word.
constexpr int kPackedYearMask = 0x3F;
constexpr int kPackedMonthShift = 6;
constexpr int kPackedMonthMask = 0xF;
constexpr int kPackedDayShift = 10;
constexpr int kPackedDayMask = 0x1F;
constexpr int kPackedSecondShift = 15;
constexpr int kPackedSecondMask = 0x3F;
constexpr int kPackedMinuteShift = 21;
constexpr int kPackedMinuteMask = 0x3F;
constexpr int kPackedHourShift = 27;

constexpr qint64 kMSecsPerSecond = 1000;

// The logger's epoch, 2000-01-01 00:00:00 on the host's wall clock, as an
// instant.
qint64 LoggerEpochMSecs()
{
    return *LocalClock::MSecsOf(QDateTime(QDate(kLoggerEpochYear, 1, 1), QTime(0, 0), Qt::LocalTime));
}
}

QDateTime LinkHost::SecondsToDateTime(qint32 seconds)
{
    // Elapsed seconds: across a change of the zone's offset the wall clock
    // reading moves by the change, as the logger's own count does not. The
    // result keeps its instant, also in an hour the wall clock repeats.
    return LocalClock::At(LoggerEpochMSecs() + qint64(seconds) * kMSecsPerSecond);
}

qint32 LinkHost::DateTimeToSeconds(const QDateTime &dateTime)
{
    // A local date-time is a wall-clock reading (LocalClock::MSecsOf): one in
    // the hour the clock skips counts as the time a clock shows after the
    // gap, never as the epoch.
    const std::optional<qint64> msecs = LocalClock::MSecsOf(dateTime);
    if (!msecs)
        return 0;
    return static_cast<qint32>((*msecs - LoggerEpochMSecs()) / kMSecsPerSecond);
}

qint32 LinkHost::LoggerClockNow() const
{
    const QDateTime now = clock();
    const std::optional<qint64> offset = ZoneOffsetSeconds(CurrentLinkSettings());
    // The host clock's instant; a local date-time would be read as a wall
    // clock, which is an hour off in the second pass of a repeated hour.
    if (!offset)
        return DateTimeToSeconds(now.toUTC());

    // The chosen zone's wall clock, read as if it were the host's local
    // time, because the logger's epoch is a local date-time.
    const QDateTime zone = now.toUTC().addSecs(*offset);
    const QDateTime wall(zone.date(), zone.time(), Qt::LocalTime);
    if (wall.isValid())
        return DateTimeToSeconds(wall);
    // The zone's wall clock falls into the host's spring-forward gap, which
    // has no local date-time: count it with the offset after the gap rather
    // than giving the logger the epoch.
    const QDateTime afterGap(zone.date(), zone.time().addSecs(kSecondsPerHour), Qt::LocalTime);
    return DateTimeToSeconds(afterGap) - kSecondsPerHour;
}

std::optional<qint64> LinkHost::ZoneOffsetSeconds(const LinkSettings &settings)
{
    if (settings.timeZoneIndex == 0)
        return std::nullopt;
    double offset = static_cast<double>(settings.timeZone) * kSecondsPerHour;
    if (settings.timeZoneDaylight != 0)
        offset += kSecondsPerHour;
    // Also keeps an infinite or absurd value from the float-to-integer
    // conversion, which has no defined result out of range.
    if (!(std::fabs(offset) <= kSecondsPerDay))
        return std::nullopt;
    return static_cast<qint64>(std::trunc(offset));
}

QDateTime LinkHost::UnpackDateTime(quint32 packed)
{
    const QDate date(kLoggerEpochYear + static_cast<int>(packed & kPackedYearMask),
                     static_cast<int>((packed >> kPackedMonthShift) & kPackedMonthMask),
                     static_cast<int>((packed >> kPackedDayShift) & kPackedDayMask));
    const QTime time(static_cast<int>(packed >> kPackedHourShift),
                     static_cast<int>((packed >> kPackedMinuteShift) & kPackedMinuteMask),
                     static_cast<int>((packed >> kPackedSecondShift) & kPackedSecondMask), 0);
    // QDateTime would take an invalid time as midnight.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

std::optional<quint32> LinkHost::PackDateTime(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const int year = date.year() - kLoggerEpochYear;
    if (!date.isValid() || !time.isValid() || year < 0 || year > kPackedYearMask)
        return std::nullopt;
    return quint32(time.hour()) << kPackedHourShift | quint32(time.minute()) << kPackedMinuteShift
           | quint32(time.second()) << kPackedSecondShift | quint32(date.day()) << kPackedDayShift
           | quint32(date.month()) << kPackedMonthShift | quint32(year);
}

float LinkHost::LocalUtcOffsetHours() const
{
    const QDateTime midnight(clock().toLocalTime().date(), QTime(0, 0), Qt::LocalTime);
    const int offsetSeconds = midnight.offsetFromUtc();
    const int hours = offsetSeconds / kSecondsPerHour;
    const int minutes = std::abs(offsetSeconds % kSecondsPerHour) / kSecondsPerMinute;
    float fraction = 0.0f;
    switch (minutes) {
    case 15: fraction = 0.25f; break;
    case 30: fraction = 0.5f; break;
    case 45: fraction = 0.75f; break;
    default: break;
    }
    // West of UTC the quarter hours make the offset more negative.
    return offsetSeconds < 0 ? hours - fraction : hours + fraction;
}

QDateTime LinkHost::StartWaitFromMinutes(int minutes)
{
    // Counted directly, so that delays of a month and more keep their days.
    const int days = minutes / kMinutesPerDay;
    const int rest = minutes % kMinutesPerDay;
    return QDateTime(QDate(kLoggerEpochYear + days, 1, 1), QTime(rest / kMinutesPerHour, rest % kMinutesPerHour, 0),
                     Qt::LocalTime);
}

void LinkHost::RecomputeProgramTimes()
{
    const int row = window->CurrentLoggerRow();
    const auto locked = loggers.Lock();
    LoggerRecord *found = locked.RecordAtRow(row);
    // A draft of the user's keeps the times the page gave it; one that
    // follows its logger took them with its read.
    if (found == nullptr || found->draft != LoggerRecord::Draft::AsRead)
        return;
    ProgramTimesFromSeconds(*found);
}

void LinkHost::ProgramTimesFromSeconds(LoggerConfiguration &config)
{
    config.startAt = SecondsToDateTime(static_cast<qint32>(config.startAtSeconds));
    config.stopAt = SecondsToDateTime(static_cast<qint32>(config.stopAtSeconds));

    config.startWait = StartWaitFromMinutes(config.startDelayMinutes);

    // A stop before the start gives a negative duration; the programming
    // page shows it as it is.
    config.durationSeconds = static_cast<qint32>(config.stopAtSeconds - config.startAtSeconds);
}
