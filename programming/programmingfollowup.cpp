#include "programming/programmingfollowup.h"

#include "link/configimage.h"
#include "link/linkhost.h"

void ProgrammingFollowUp::StartSeries()
{
    m_retries = 0;
    StartAttempt();
}

void ProgrammingFollowUp::StartAttempt()
{
    m_phase = Phase::Draining;
    m_clockAttempts = 0;
    m_readsBefore = 0;
    m_waitTicks = 0;
    m_clockWaitTicks = 0;
}

ProgrammingFollowUp::Action ProgrammingFollowUp::Failed()
{
    if (m_retries < kMaxRetries) {
        ++m_retries;
        return Action::Retry;
    }
    m_retries = 0;
    return Action::GiveUp;
}

ProgrammingFollowUp::Action ProgrammingFollowUp::Tick(const Inputs &in)
{
    if (in.queueLength > 0)
        return Action::Progress;

    if (m_phase == Phase::Draining) {
        if (!in.clockVerified) {
            // The setting just sent is judged by its own reply: on a loaded
            // machine it comes ticks after the queue has emptied.
            if (in.clockReplyAwaited && m_clockWaitTicks++ < kClockReplyWaitTicks)
                return Action::None;
            m_clockWaitTicks = 0;
            if (m_clockAttempts >= kMaxClockAttempts)
                return Failed();
            ++m_clockAttempts;
            return Action::QueueClock;
        }
        // Only a read that comes after this point shows what the logger
        // kept of the transfer.
        m_phase = Phase::ReadBack;
        m_readsBefore = in.configReads;
        m_waitTicks = 0;
        return Action::QueueReadBack;
    }

    if (in.configReads != m_readsBefore) {
        if (!in.imageMatches)
            return Failed();
        m_retries = 0;
        return Action::Success;
    }
    // A slow logger's answer comes seconds late, and the link takes it as
    // long as it may still come: the attempt waits for it. A read that goes
    // unanswered the link reads again or gives up, and says so.
    if (in.readAnswerAwaited)
        return Action::None;
    if (++m_waitTicks > kReadBackWaitTicks)
        return Failed();
    return Action::None;
}

ProgrammingFollowUp::Image ProgrammingFollowUp::LoggerOrder(const Image &host, quint16 firmwareVersion)
{
    Image image = host;
    if (firmwareVersion >= ConfigImage::kFirstNewLayoutFirmware)
        LinkHost::SwapConfigByteOrder(image.data());
    return image;
}

namespace {

struct ByteRange {
    int offset;
    int length;
};
constexpr int kU32Bytes = 4;
constexpr int kU16Bytes = 2;
// Lowest, highest and the logger's own statistic of a channel.
constexpr int kStatisticsBytes = 3 * ConfigImage::kFieldBytes;

// Fields a recording logger rewrites itself.
constexpr ByteRange kNewLayoutLoggerKept[] = {
    {ConfigImage::New::kLoggerStart, kU32Bytes},
    {ConfigImage::New::kEndTime, kU32Bytes},
    {ConfigImage::New::kWritePointer, kU32Bytes},
    {ConfigImage::New::kInternal.statistics, kStatisticsBytes},
    {ConfigImage::New::kExternal.statistics, kStatisticsBytes},
    {ConfigImage::New::kHumidity.statistics, kStatisticsBytes},
};
constexpr ByteRange kOldLayoutLoggerKept[] = {
    {ConfigImage::Old::kWritePointer, kU16Bytes},
    {ConfigImage::Old::kLoggerStart, kU32Bytes},
    {ConfigImage::Old::kEndTime, kU32Bytes},
    {ConfigImage::Old::kExtWritePointer, kU32Bytes},
    {ConfigImage::Old::kInternal.statistics, kStatisticsBytes},
    {ConfigImage::Old::kExternal.statistics, kStatisticsBytes},
    {ConfigImage::Old::kHumidity.statistics, kStatisticsBytes},
};

// The newer layout's stamp of the user who last read the logger: the
// employee number and the short name over the serial check text.
constexpr ByteRange kNewLayoutReaderStamp[] = {
    {ConfigImage::New::kUserIdDownloaded, 1},
    {ConfigImage::New::kSerialCheck, ConfigImage::kTextBytes},
};

template <size_t N>
void Clear(std::bitset<kConfigImageBytes> &bytes, const ByteRange (&ranges)[N])
{
    for (const ByteRange &range : ranges)
        for (int i = range.offset; i < range.offset + range.length; ++i)
            bytes[size_t(i)] = false;
}

} // namespace

ProgrammingFollowUp::ChangedBytes::ChangedBytes(const Image &before, const Image &wanted,
                                                quint16 firmwareVersion)
    : m_wanted(wanted)
{
    for (int i = kFirstProgrammedByte; i < kConfigImageBytes; ++i)
        m_changed[size_t(i)] = true;
    if (firmwareVersion >= ConfigImage::kFirstNewLayoutFirmware) {
        for (const ByteRange &range : kNewLayoutReaderStamp)
            for (int i = range.offset; i < range.offset + range.length; ++i)
                m_changed[size_t(i)] = before[size_t(i)] != wanted[size_t(i)];
        Clear(m_changed, kNewLayoutLoggerKept);
    } else {
        Clear(m_changed, kOldLayoutLoggerKept);
    }
}

bool ProgrammingFollowUp::ChangedBytes::Kept(const Image &readBack) const
{
    for (int i = kFirstProgrammedByte; i < kConfigImageBytes; ++i)
        if (m_changed[size_t(i)] && readBack[size_t(i)] != m_wanted[size_t(i)])
            return false;
    return true;
}

ProgrammingFollowUp::Image ProgrammingFollowUp::ChangedBytes::RetryImage(const Image &readBack) const
{
    Image image = readBack;
    for (int i = kFirstProgrammedByte; i < kConfigImageBytes; ++i)
        if (m_changed[size_t(i)])
            image[size_t(i)] = m_wanted[size_t(i)];
    return image;
}
