#include "mainwindow/programmingfollowup.h"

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
