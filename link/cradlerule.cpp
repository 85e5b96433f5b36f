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
        return m_awaited || m_answerMayCome ? Step::Wait : Step::Send;
    case Frame::ChangesLogger:
        break;
    }
    if (m_known)
        return Step::Send;
    if (m_awaited)
        return Step::Wait;
    if (m_unsure > kMaxRereads || m_answeredLate > kMaxRereads)
        return Step::GiveUp;
    return Step::ReadFirst;
}

void CradleRule::ReadSent(bool leads)
{
    // The link sends no read while another may still be answered; were one
    // sent all the same, neither answer could make sure of the logger.
    const bool alone = !m_awaited && !m_answerMayCome;
    if (m_awaited) {
        m_answerMayCome = true;
        m_lateConfirms = m_awaitedAnswer.confirmsOnly;
    }
    m_awaited = true;
    m_awaitedAnswer.confirmsOnly = std::exchange(m_nextReadConfirms, false);
    m_awaitedAnswer.leads = leads && alone;
}

void CradleRule::Heard()
{
    // In a read's time, or as the late answer of one given up: a logger is
    // there, should the next read go unanswered too.
    if (m_awaited || m_answerMayCome)
        m_heard = true;
}

CradleRule::Answer CradleRule::AnswerCame()
{
    Heard();
    if (!m_awaited) {
        // Late, or with no read of this link's on its way: it keeps the kind
        // of the read last given up, so the answer to the link's own read
        // leaves the record as the command left it.
        Answer late;
        late.confirmsOnly = m_lateConfirms;
        return late;
    }
    m_awaited = false;
    m_heard = false;
    Answer answer = std::exchange(m_awaitedAnswer, Answer());
    answer.awaited = true;
    return answer;
}

CradleRule::Step CradleRule::Judge(Judged judged, const Answer &answer)
{
    switch (judged) {
    case Judged::RecordsLogger:
        if (answer.awaited) {
            m_known = answer.leads;
            m_unsure = 0;
            m_answeredLate = 0;
        }
        break;
    case Judged::AnotherLogger:
        // The queue went with the logger taken out; the newcomer's own
        // commands come after the link has been idle.
        m_known = false;
        m_unsure = 0;
        m_answeredLate = 0;
        break;
    case Judged::Unsettled:
        m_known = false;
        // The logger is read again; after the read awaited was answered so,
        // at once.
        if (++m_unsure <= kMaxRereads) {
            m_nextReadConfirms = answer.confirmsOnly;
            return Step::ReadFirst;
        }
        break;
    }
    return Step::Send;
}

CradleRule::Step CradleRule::ReadTimedOut()
{
    m_awaited = false;
    m_known = false;
    m_answerMayCome = true;
    const bool confirms = std::exchange(m_awaitedAnswer, Answer()).confirmsOnly;
    m_lateConfirms = confirms;
    // A logger that answered something (cut short, or too late to count)
    // is there: its read does not count toward saying it did not answer.
    const bool heard = std::exchange(m_heard, false);
    if (heard ? ++m_answeredLate <= kMaxRereads : ++m_unsure <= kMaxRereads) {
        m_nextReadConfirms = confirms;
        return Step::ReadFirst;
    }
    // Answers that settle nothing give the command up at its frame.
    if (heard)
        return Step::Send;
    // The reads had their whole time, and the last one had nothing.
    m_unsure = 0;
    m_answeredLate = 0;
    return Step::GiveUp;
}

void CradleRule::Silence()
{
    m_known = false;
    m_awaitedAnswer.leads = false;
}

void CradleRule::QueueDropped()
{
    Silence();
    m_nextReadConfirms = false;
    // The command is gone: its read is no longer waited for, but its answer
    // may still come.
    if (m_awaited) {
        m_awaited = false;
        m_answerMayCome = true;
        m_lateConfirms = std::exchange(m_awaitedAnswer, Answer()).confirmsOnly;
    }
}

void CradleRule::CommandDone()
{
    m_unsure = 0;
    m_answeredLate = 0;
    m_heard = false;
}

void CradleRule::DownloadEnded()
{
    m_downloading = false;
    // The cradle may have gone quiet at the trailer as at a stall.
    m_known = false;
}
