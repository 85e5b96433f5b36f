#pragma once

#include "link/loggerrecord.h"

#include <QString>

#include <array>
#include <cstdint>

// The configuration area at the start of a logger's memory. The host copies
// (LoggerRecord::imageWork, imageToProgram, imageProgrammed) hold every
// multi-byte field big-endian; read them with LinkHost::GetBigEndian.
// Levels and statistics are signed 16-bit hundredths (the USB model keeps
// tenths for its internal channel); times are u32 logger time.
namespace ConfigImage {

using Bytes = std::array<quint8, kConfigImageBytes>;

constexpr int kUsbBytes = 256;
constexpr int kTextBytes = 16;

// Firmware versions that change the layout.
constexpr quint16 kFirstExtendedFirmware = 277;  // 277-281: older layout + extension
constexpr quint16 kFirstNewLayoutFirmware = 282; // newer layout, little-endian head
constexpr quint16 kFirstHalfIntervalFirmware = 306; // may store half the interval
// A firmware word 0xA5nn marks a raw USB memory image loaded from a file.
constexpr quint16 kRawUsbImageMask = 0xFF00;
constexpr quint16 kRawUsbImageMark = 0xA500;
constexpr quint8 kUsbDeviceType = 2;

// Memory sizes kept in one byte count 4096-byte pages.
constexpr int kMemoryPageBytes = 4096;
// Write pointers count bytes; each sample word takes two.
constexpr int kBytesPerSampleWord = 2;

// Unset statistics of the older layout's extra channels read 0xFFFF.
constexpr quint16 kNoStatistic = 0xFFFF;

// One channel's block: four levels (HH, H, L, LL), two delays
// (consecutive, total) and three statistics (lowest, highest, logger's own),
// each field 16 bits wide.
struct ChannelBlock {
    int levels;
    int delays;
    int statistics;
};
constexpr int kFieldBytes = 2;

// Older serial layout (firmware below 282) and, with its own units, the
// USB model.
namespace Old {
constexpr int kImageByte0 = 0;
constexpr int kDeviceType = 1;
constexpr int kLoggerWord = 2;
constexpr int kStartAt = 4;
constexpr int kStopAt = 8;
constexpr int kStartDelayMinutes = 12;
constexpr int kInterval = 14;
constexpr int kFlagsLow = 16;
constexpr ChannelBlock kInternal{18, 26, 48};
constexpr int kMemorySize = 30;     // u16 bytes; 277-281: u8 pages
constexpr int kWritePointer = 32;   // u16 bytes, up to 276
constexpr int kRangeMin = 35;
constexpr int kRangeMax = 36;
constexpr int kZoneHours = 37;
constexpr int kStopAfterReadings = 38; // u16, up to 276
constexpr int kLoggerStart = 40;    // start of the recording; programming clears it
constexpr int kTripCount = 54;
constexpr int kMaxTrips = 56;
constexpr int kEndTime = 60;
constexpr int kSerial = 64;
constexpr int kProduct = 80;
constexpr int kDescription = 96;
constexpr int kPassword = 120;
constexpr int kDescription2 = 128;
// Firmware 277-281 extension.
constexpr int kSensorPresence = 124;
constexpr int kFlagsHigh = 126;
constexpr ChannelBlock kExternal{144, 152, 156};
constexpr ChannelBlock kHumidity{162, 170, 174};
constexpr int kExtStopAfterReadings = 180; // u32
constexpr int kExtWritePointer = 184;      // u32 bytes
// Blank memory reads 0xFF in both bytes (125 is unused, 126 starts the high
// flags).
constexpr int kBlankMarkA = 125;
constexpr int kBlankMarkB = 126;
} // namespace Old

// USB mass-storage model: the first 256 bytes of its data file, at the
// older layout's offsets, little-endian on the drive.
namespace Usb {
constexpr int kFirmwareMinor = 2;  // the two version numbers, shown 3 then 2
constexpr int kFirmwareMajor = 3;
constexpr int kDaylight = 40;      // bit 0 of the u32
constexpr quint32 kDaylightBit = 0x1;
constexpr int kStatusWord = 44;
constexpr int kDescriptionEnd = 128; // description takes 96-127
constexpr int kPackedStart = 198;
constexpr int kPackedEnd = 202;
constexpr int kUserIdConfigured = 206;
constexpr int kUserNameConfigured = 208;
constexpr int kUserNameEnd = 224;
// Internal levels and statistics are tenths, not hundredths.
constexpr double kInternalScale = 10.0;

// Fields stored little-endian on the drive.
constexpr std::array<int, 18> kConvertedWords{
    2, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 38, 48, 50, 52, 54, 56};
constexpr std::array<int, 5> kConvertedDwords{4, 8, 40, 44, 60};
// Converted on loading only (see CMsd).
constexpr std::array<int, 2> kPackedDateTimes{kPackedStart, kPackedEnd};
} // namespace Usb

// Newer serial layout (firmware 282 and above). The logger keeps the
// numeric head (bytes 0-119) little-endian; SwapConfigByteOrder turns it
// into host order and back.
namespace New {
constexpr int kDeviceType = 1;
constexpr int kLoggerWord = 2;
constexpr int kRangeMin = 4;
constexpr int kRangeMax = 5;
constexpr int kMemoryPages = 6;
constexpr int kFlags = 8;
constexpr int kLoggerField = 12;
constexpr int kZoneHours = 16;
constexpr int kDaylight = 17;
constexpr int kStartDelayMinutes = 18;
constexpr int kInterval = 20;
constexpr int kTripCount = 22;
constexpr int kMaxTrips = 24;
constexpr int kStartAt = 32;
constexpr int kStopAt = 36;
constexpr int kLoggerStart = 40;
constexpr int kEndTime = 44;
constexpr int kPassword = 48;
constexpr int kStopAfterReadings = 52;
constexpr int kWritePointer = 56;
constexpr ChannelBlock kInternal{64, 72, 76};
constexpr ChannelBlock kExternal{82, 90, 94};
constexpr ChannelBlock kHumidity{100, 108, 112};
constexpr int kDescription = 128;
constexpr int kDescriptionBytes = 32;
constexpr int kSerial = 160;
constexpr int kProduct = 176;
constexpr int kSensorPresence = 192;
constexpr int kUserIdConfigured = 206;
constexpr int kUserIdDownloaded = 207;
constexpr int kUserNameConfigured = 208;
// The serial check text; the host also stamps the name of the user who
// read the logger here.
constexpr int kSerialCheck = 224;
constexpr int kProductCheck = 240;
constexpr int kBlankMarkA = 317;
constexpr int kBlankMarkB = 318;

// Fields the logger keeps little-endian: u16 at 2, 18-24 and every even
// offset 64-116; u32 at 8, 12 and 32-56.
constexpr std::array<int, 5> kConvertedWordsHead{2, 18, 20, 22, 24};
constexpr int kFirstConvertedChannelWord = 64;
constexpr int kLastConvertedChannelWord = 116;
constexpr std::array<int, 9> kConvertedDwords{8, 12, 32, 36, 40, 44, 48, 52, 56};

// A password word is valid only with this mark in bits 16-27.
constexpr quint32 kPasswordMarkMask = 0x0FFF0000;
constexpr quint32 kPasswordMark = 0x0A5A0000;
constexpr quint32 kPasswordKeep = 0xF000FFFF;

// A consistent image holds this sensor range.
constexpr int kExpectedRangeMin = -40;
constexpr int kExpectedRangeMax = 80;
} // namespace New

// Low 28 bits of a password word; all clear means "no password".
constexpr quint32 kPasswordValueMask = 0x0FFFFFFF;

// Text of image bytes [start, end), one Latin-1 character a byte, as
// programming writes them (a degree byte 0xB0 reads as the degree sign).
// It ends at the first NUL and, when stopAtFF is set, at the first 0xFF
// (erased memory). Offsets outside the image are clamped.
QString Text(const Bytes &image, int start, int end, bool stopAtFF);
// Writes text into a fixed-size text field: one byte per character (codes
// above 255 become 0), at most `length`, a NUL after a shorter text; the
// bytes after that NUL keep their values.
void PutText(Bytes &image, int offset, int length, const QString &text);

// Unsigned big-endian fields of a host-order image.
quint32 U8(const Bytes &image, int offset);
quint32 U16(const Bytes &image, int offset);
quint32 U32(const Bytes &image, int offset);
// Signed 16-bit field divided by `scale` (100 for hundredths).
double SignedField(const Bytes &image, int offset, double scale = 100.0);
// Signed 8-bit field.
int SignedByte(const Bytes &image, int offset);
// The logger password and its rights (PasswordBits) of a host-order image
// of the newer or the older layout; 0 when it holds none.
quint32 PasswordWord(const Bytes &image, bool newLayout);

// Statistic roundings of the decoders. Tenth truncation: trunc(v * 10) / 10,
// toward zero.
double TruncateTenths(double value);
// The newer layout's internal statistics: the hundredths digit of the raw
// 16-bit field is dropped (as an unsigned number, so -0.19 becomes -0.26
// before truncation and reads -0.2), then tenth truncation.
double HundredthsDropped(quint16 field);

// One channel's alarm configuration and statistics as stored: levels and
// statistics divided by the scale (100 for hundredths), delays raw.
struct ChannelValues {
    double hh = 0, h = 0, l = 0, ll = 0;
    quint16 consecutiveDelay = 0, totalDelay = 0;
    double min = 0, max = 0, stat = 0;
    // Raw statistic fields, for the "no statistic" mark.
    quint16 rawMin = 0, rawMax = 0;
};
ChannelValues ReadChannel(const Bytes &image, const ChannelBlock &block, double scale = 100.0);

// The record fields of one channel.
struct ChannelFields {
    double &hh, &h, &l, &ll;
    quint16 &consecutiveDelay, &totalDelay;
    double &min, &max, &stat;
};
ChannelFields FieldsOf(LoggerRecord &record, Channel channel);
// Stores a channel's values into the record as they were read.
void StoreChannel(LoggerRecord &record, Channel channel, const ChannelValues &values);

// A sample count read from an image, bounded by the record's sample array.
int ClampSampleCount(qint64 count);

// Words per reading: the channels fitted and enabled. The internal
// temperature counts once for the thermistor and once more for the digital
// sensor, as the logger stores it. A disabled channel takes no word, so the
// download and a data file of it must count alike.
int CountChannels(quint8 presence, quint32 flags);

// Whether a firmware version marks a raw USB memory image.
inline bool IsRawUsbImage(quint16 firmwareVersion)
{
    return (firmwareVersion & kRawUsbImageMask) == kRawUsbImageMark;
}

} // namespace ConfigImage
