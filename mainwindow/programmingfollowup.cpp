#include "mainwindow/programmingfollowup.h"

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

ProgrammingFollowUp::ChangedBytes::ChangedBytes(const Image &before, const Image &wanted)
    : m_wanted(wanted)
{
    for (int i = kFirstProgrammedByte; i < kConfigImageBytes; ++i)
        m_changed[size_t(i)] = before[size_t(i)] != wanted[size_t(i)];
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
