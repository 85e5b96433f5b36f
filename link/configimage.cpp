#include "link/configimage.h"

#include "link/linkhost.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace ConfigImage {

namespace {

constexpr quint8 kErasedByte = 0xFF;
constexpr int kMaxLatin1 = 0xFF;

} // namespace

QString Text(const Bytes &image, int start, int end, bool stopAtFF)
{
    start = std::clamp(start, 0, kConfigImageBytes);
    end = std::clamp(end, start, kConfigImageBytes);
    int stop = start;
    while (stop < end && image[stop] != 0 && !(stopAtFF && image[stop] == kErasedByte))
        ++stop;
    return QString::fromLatin1(reinterpret_cast<const char *>(image.data() + start), stop - start);
}

void PutText(Bytes &image, int offset, int length, const QString &text)
{
    const int count = std::min<int>(text.size(), length);
    for (int i = 0; i < count && offset + i < kConfigImageBytes; ++i) {
        const ushort code = text.at(i).unicode();
        image[offset + i] = code > kMaxLatin1 ? 0 : quint8(code);
    }
    if (count < length && offset + count < kConfigImageBytes)
        image[offset + count] = 0;
}

quint32 U8(const Bytes &image, int offset)
{
    return LinkHost::GetBigEndian(image.data(), offset, 8);
}

quint32 U16(const Bytes &image, int offset)
{
    return LinkHost::GetBigEndian(image.data(), offset, 16);
}

quint32 U32(const Bytes &image, int offset)
{
    return LinkHost::GetBigEndian(image.data(), offset, 32);
}

double SignedField(const Bytes &image, int offset, double scale)
{
    const qint16 raw = qint16((image[offset] << 8) | image[offset + 1]);
    return raw / scale;
}

int SignedByte(const Bytes &image, int offset)
{
    return qint8(image[offset]);
}

ChannelValues ReadChannel(const Bytes &image, const ChannelBlock &block, double scale)
{
    auto level = [&](int index) { return SignedField(image, block.levels + index * kFieldBytes, scale); };
    auto word = [&](int offset) { return quint16((image[offset] << 8) | image[offset + 1]); };
    ChannelValues values;
    values.hh = level(0);
    values.h = level(1);
    values.l = level(2);
    values.ll = level(3);
    values.consecutiveDelay = word(block.delays);
    values.totalDelay = word(block.delays + kFieldBytes);
    values.min = SignedField(image, block.statistics, scale);
    values.max = SignedField(image, block.statistics + kFieldBytes, scale);
    values.stat = SignedField(image, block.statistics + 2 * kFieldBytes, scale);
    values.rawMin = word(block.statistics);
    values.rawMax = word(block.statistics + kFieldBytes);
    return values;
}

ChannelFields FieldsOf(LoggerRecord &r, Channel channel)
{
    switch (channel) {
    case Channel::Humidity:
        return {r.humHH, r.humH, r.humL, r.humLL, r.humConsecutiveDelay, r.humTotalDelay,
                r.humMin, r.humMax, r.humLoggerStat};
    case Channel::External:
        return {r.extHH, r.extH, r.extL, r.extLL, r.extConsecutiveDelay, r.extTotalDelay,
                r.extMin, r.extMax, r.extLoggerStat};
    case Channel::Internal:
        break;
    }
    return {r.intHH, r.intH, r.intL, r.intLL, r.intConsecutiveDelay, r.intTotalDelay,
            r.intMin, r.intMax, r.intLoggerStat};
}

void StoreChannel(LoggerRecord &record, Channel channel, const ChannelValues &values)
{
    ChannelFields fields = FieldsOf(record, channel);
    fields.hh = values.hh;
    fields.h = values.h;
    fields.l = values.l;
    fields.ll = values.ll;
    fields.consecutiveDelay = values.consecutiveDelay;
    fields.totalDelay = values.totalDelay;
    fields.min = values.min;
    fields.max = values.max;
    fields.stat = values.stat;
}

int ClampSampleCount(qint64 count)
{
    return int(std::clamp<qint64>(count, 0, kMaxSampleWords));
}

double TruncateTenths(double value)
{
    return std::trunc(value * 10) / 10;
}

double HundredthsDropped(quint16 field)
{
    const quint16 whole = quint16(10 * (field / 10));
    return TruncateTenths(qint16(whole) / 100.0);
}

quint32 PasswordWord(const Bytes &image, bool newLayout)
{
    if (!newLayout) {
        const quint32 password = U32(image, Old::kPassword);
        return (password & kPasswordValueMask) ? password : 0;
    }
    // The newer layout's word counts only with its mark.
    const quint32 password = U32(image, New::kPassword);
    const bool marked = (password & New::kPasswordMarkMask) == New::kPasswordMark;
    return marked && (password & kPasswordValueMask) ? (password & New::kPasswordKeep) : 0;
}

int CountChannels(quint8 presence, quint32 flags)
{
    const bool intOn = flags & ConfigFlag::kIntEnabled;
    const bool extOn = flags & ConfigFlag::kExtEnabled;
    const bool humOn = flags & ConfigFlag::kHumEnabled;
    int count = 0;
    if ((presence & SensorPresence::kInternal) && intOn)
        ++count;
    if ((presence & SensorPresence::kExternal) && extOn)
        ++count;
    if (presence & SensorPresence::kDigital)
        count += int(intOn) + int(humOn);
    return count;
}

} // namespace ConfigImage
