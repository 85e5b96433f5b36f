#include "link/cradlerule.h"

#include <utility>

CradleRule::Step CradleRule::ForFrame(Frame frame) const
{
    // A logger sending its readings does not listen: whatever was queued
    // meanwhile waits for the trailer, the stall or the stop.
    if (m_downloading)
        return Step::Wait;
    switch (frame) {
    case Frame::Other:
        return Step::Send;
    case Frame::Read:
        // Its answer could not be told from an earlier read's.
        return m_read || m_strayAnswerMayCome ? Step::Wait : Step::Send;
    case Frame::ChangesLogger:
        break;
    }
    if (m_known)
        return Step::Send;
    // The open read's answer decides, also a late one.
    if (m_read)
        return Step::Wait;
    return Step::ReadFirst;
}

void CradleRule::ReadSent(bool leads)
{
    // The link sends no read while another may still be answered; were one
    // sent all the same, neither answer could make sure of the logger.
    const bool alone = !m_read && !m_strayAnswerMayCome;
    if (m_read) {
        m_strayAnswerMayCome = true;
        m_strayConfirms = m_read->answer.confirmsOnly;
    }
    OpenRead read;
    read.answer.confirmsOnly = std::exchange(m_nextReadConfirms, false);
    read.answer.leads = leads && alone;
    read.alone = alone;
    read.shortLinesItsOwn = alone && !m_memoryReadOpen;
    m_read = read;
}

void CradleRule::MemoryReadSent()
{
    m_memoryReadOpen = true;
    if (m_read)
        m_read->shortLinesItsOwn = false;
}

void CradleRule::Heard()
{
    // A logger is there, should the read end with no whole answer.
    if (m_read)
        m_read->heard = true;
}

CradleRule::Answer CradleRule::AnswerCame()
{
    Heard();
    if (!m_read) {
        // Its read was dropped with its command, or none of the link's went
        // out: it keeps the kind of the read dropped last, so the answer to
        // the link's own read leaves the record as the command left it.
        Answer stray;
        stray.confirmsOnly = m_strayConfirms;
        return stray;
    }
    const OpenRead read = *std::exchange(m_read, std::nullopt);
    Answer answer = read.answer;
    answer.awaited = read.alone;
    return answer;
}

CradleRule::ReadEnd CradleRule::Judge(Judged judged, const Answer &answer)
{
    if (!answer.awaited) {
        // No read of the link's waits for it: it makes sure of nothing and
        // asks for no read. The queue went with a logger taken out all the
        // same.
        if (judged == Judged::AnotherLogger)
            m_known = false;
        return ReadEnd::Open;
    }
    switch (judged) {
    case Judged::RecordsLogger:
        m_known = answer.leads;
        break;
    case Judged::AnotherLogger:
        // The queue went with the logger taken out; the newcomer's own
        // commands come after the link has been idle.
        m_known = false;
        break;
    case Judged::Unsettled:
        return Unsure(true, answer.confirmsOnly);
    }
    m_silent = 0;
    m_talked = 0;
    return ReadEnd::Settled;
}

CradleRule::ReadEnd CradleRule::ShortLineCame(bool wholeByItsCount)
{
    Heard();
    if (wholeByItsCount && m_memoryReadOpen) {
        m_memoryReadOpen = false;
        return ReadEnd::Open;
    }
    // A memory read may have been answered so, cut short: it only shows that
    // a logger talked, and the read's own answer may still come.
    if (!m_read || !m_read->shortLinesItsOwn)
        return ReadEnd::Open;
    // The read's own answer, cut short: nothing more of it comes, and the
    // logger is read again at once.
    const OpenRead read = *std::exchange(m_read, std::nullopt);
    return Unsure(true, read.answer.confirmsOnly);
}

void CradleRule::ReadTimedOut()
{
    if (!m_read)
        return;
    m_read->late = true;
    m_known = false;
}

bool CradleRule::LastReadLate() const
{
    if (!m_read || !m_read->late)
        return false;
    const int before = m_read->heard ? m_talked : m_silent;
    return before + 1 > kMaxRereads;
}

void CradleRule::EchoTimedOut()
{
    if (m_echo == Echo::Awaited)
        m_echo = Echo::Late;
}

CradleRule::ReadEnd CradleRule::LineQuiet()
{
    m_strayAnswerMayCome = false;
    m_memoryReadOpen = false;
    if (!m_read || !m_read->late)
        return ReadEnd::Open;
    const OpenRead read = *std::exchange(m_read, std::nullopt);
    return Unsure(read.heard, read.answer.confirmsOnly);
}

CradleRule::ReadEnd CradleRule::Unsure(bool talked, bool confirmsOnly)
{
    m_known = false;
    int &reads = talked ? m_talked : m_silent;
    if (++reads > kMaxRereads)
        return talked ? ReadEnd::Unsettled : ReadEnd::Unanswered;
    m_nextReadConfirms = confirmsOnly;
    return ReadEnd::ReadAgain;
}

void CradleRule::Silence()
{
    m_known = false;
    if (m_read)
        m_read->answer.leads = false;
}

void CradleRule::QueueDropped()
{
    Silence();
    m_nextReadConfirms = false;
    m_echo = Echo::None;
    // The command is gone: its read is no longer waited for, but its answer
    // may still come.
    if (m_read) {
        m_strayAnswerMayCome = true;
        m_strayConfirms = m_read->answer.confirmsOnly;
        m_read.reset();
    }
}

void CradleRule::CommandDone()
{
    m_silent = 0;
    m_talked = 0;
}

void CradleRule::DownloadEnded()
{
    m_downloading = false;
    // The cradle may have gone quiet at the trailer as at a stall.
    m_known = false;
}
