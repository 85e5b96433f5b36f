#include "programming/programpanel.h"

#include "link/configencoder.h"
#include "link/linkhost.h"

#include <QCoreApplication>
#include <QTime>

namespace ProgramPanel {

namespace {

// The USB model takes a start delay of at most 22 days.
constexpr int kMinutesPerDay = 1440;
constexpr int kUsbMaxStartWaitDays = 22;
constexpr int kUsbMaxStartWaitMinutes = kUsbMaxStartWaitDays * kMinutesPerDay;

constexpr const char *kTimeOfDayFormat = "HH'h'mm'm'ss's'";

QString TimeOfDayText(qint64 seconds)
{
    return QTime(0, 0).addSecs(int(seconds)).toString(QLatin1String(kTimeOfDayFormat));
}

} // namespace

int ClampInterval(qint64 seconds)
{
    return int(qBound<qint64>(kMinIntervalSeconds, seconds, kMaxIntervalSeconds));
}

QString DurationText(qint64 seconds)
{
    const qint64 d = qMax<qint64>(0, seconds);
    if (d < kSecondsPerDay)
        return TimeOfDayText(d);
    return QCoreApplication::translate("MainWindow", "%1d %2").arg(d / kSecondsPerDay).arg(TimeOfDayText(d % kSecondsPerDay));
}

qint64 ShownDuration(quint32 words, qint64 interval, int channels)
{
    return qint64(words) * interval / qMax(1, channels);
}

QString DraftDurationText(const LoggerConfiguration &draft)
{
    return DurationText(ShownDuration(draft.stopAfterReadings, draft.intervalSeconds, draft.EnabledChannels()));
}

quint32 MemoryWords(qint32 memorySize, bool usbModel)
{
    const qint32 bytes = usbModel ? memorySize : memorySize - kConfigAreaBytes;
    return bytes > 0 ? quint32(bytes / kBytesPerWord) : 0u;
}

quint32 ReadingCountFromText(const QString &text, quint32 memoryWords)
{
    bool ok = false;
    const qlonglong typed = text.trimmed().toLongLong(&ok);
    if (!ok || typed == 0)
        return 1;
    if (typed < 0 || typed > qlonglong(memoryWords))
        return memoryWords;
    return quint32(typed);
}

QDateTime HeldStartWait(const QDateTime &typed, bool usbModel)
{
    const int longest = usbModel ? kUsbMaxStartWaitMinutes : ConfigEncoder::kMaxStartWaitMinutes;
    if (ConfigEncoder::StartWaitTotalMinutes(typed) > longest)
        return LinkHost::StartWaitFromMinutes(longest);
    return typed;
}

QString MemoryNumber(qint32 memorySize, bool rawImageFile)
{
    if (rawImageFile)
        return QString::number(memorySize / kUsbBytesPerThousandWords);
    const qint32 kilobytes = (memorySize + 1) / kBytesPerKilobyte;
    return QString::number(kilobytes / 2.0, 'g', 6);
}

} // namespace ProgramPanel
