#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

struct LoggerConfiguration;

// Numbers and texts of the start, stop and interval panel of the Logger
// page.
namespace ProgramPanel {

constexpr qint64 kSecondsPerDay = 86400;
// The logger's interval field: the firmware refuses intervals below 5 s,
// and the page edits the interval as a time of day below 12 hours.
constexpr int kMinIntervalSeconds = 5;
constexpr int kMaxIntervalSeconds = 43199;
// The memory holds the 768-byte configuration area, then sample words of
// two bytes.
constexpr qint32 kConfigAreaBytes = 768;
constexpr qint32 kBytesPerWord = 2;
// Memory sizes are shown in thousands of readings: a raw USB image counts
// decimal thousands of words, a serial logger binary kilobytes of which a
// word takes two.
constexpr qint32 kUsbBytesPerThousandWords = 2000;
constexpr qint32 kBytesPerKilobyte = 1024;

// The interval a typed one is held to: 5..43,199 s.
int ClampInterval(qint64 seconds);

// "23h59m59s" below a day, "3d 11h20m00s" from a day on; a negative span
// (a stop before its start, corrected at the next refresh) shows as none.
QString DurationText(qint64 seconds);

// The trip the page shows for a count of sample words: readings of
// `channels` words each, one every `interval` seconds. No channel counts
// as one.
qint64 ShownDuration(quint32 words, qint64 interval, int channels);
// The same for a draft, whose channel boxes say how many channels it
// records, as DurationText shows it.
QString DraftDurationText(const LoggerConfiguration &draft);

// Sample words the memory holds ("Max"): the USB model keeps its
// configuration apart, a serial logger in front of the readings.
quint32 MemoryWords(qint32 memorySize, bool usbModel);

// A typed stop count: no number or 0 gives 1, more than the memory (a
// negative count included) gives the memory.
quint32 ReadingCountFromText(const QString &text, quint32 memoryWords);

// The start wait a logger can store, for a typed or read one: a serial
// logger counts minutes in 16 bits (at most 45 days 12:15), the USB model
// at most 22 days (the field's 2022-01-01 00:00). A longer wait gives the
// longest.
QDateTime HeldStartWait(const QDateTime &typed, bool usbModel);

// The number of the memory text, in thousands of readings ("32", "0.5").
QString MemoryNumber(qint32 memorySize, bool rawImageFile);

} // namespace ProgramPanel
