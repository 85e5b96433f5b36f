#include "link/cradlerule.h"

#include <utility>

CradleRule::Step CradleRule::ForFrame(bool changesLogger) const
{
    // A logger sending its readings does not listen: whatever was queued
    // meanwhile waits for the trailer, the stall or the stop.
    if (m_downloading)
        return Step::Wait;
    if (!changesLogger || m_known)
        return Step::Send;
    if (m_awaited)
        return Step::Wait;
    if (m_unsettled > kMaxRereads)
        return Step::GiveUp;
    return Step::ReadFirst;
}

void CradleRule::ReadSent(bool leads)
{
    // A read still awaited when another goes out is answered first.
    if (m_awaited) {
        m_lateAnswerOwed = true;
        m_owedConfirms = m_awaitedAnswer.confirmsOnly;
    }
    m_awaited = true;
    m_answeredSinceSent = false;
    m_awaitedAnswer.confirmsOnly = std::exchange(m_nextReadConfirms, false);
    m_awaitedAnswer.leads = leads;
}

CradleRule::Answer CradleRule::AnswerCame()
{
    m_answeredSinceSent = true;
    if (m_lateAnswerOwed) {
        m_lateAnswerOwed = false;
        // It answers the read given up, of that read's kind: the answer to
        // the link's own read leaves the record as the command left it.
        Answer late;
        late.confirmsOnly = m_owedConfirms;
        return late;
    }
    if (!m_awaited)
        return Answer();
    m_awaited = false;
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
            m_unsettled = 0;
        }
        break;
    case Judged::AnotherLogger:
        // The queue went with the logger taken out; the newcomer's own
        // commands come after the link has been idle.
        m_known = false;
        m_unsettled = 0;
        break;
    case Judged::Unsettled:
        m_known = false;
        // A read still awaited (the answer was a given-up read's) decides;
        // otherwise the logger is read again.
        if (!m_awaited && ++m_unsettled <= kMaxRereads) {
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
    // An answer that came in this read's time may have been the read's own,
    // taken for an older read's: then nothing is owed any more.
    m_lateAnswerOwed = !m_answeredSinceSent;
    m_owedConfirms = m_awaitedAnswer.confirmsOnly;
    if (++m_unsettled <= kMaxRereads) {
        m_nextReadConfirms = m_awaitedAnswer.confirmsOnly;
        return Step::ReadFirst;
    }
    // Each of the reads had its whole time and none was answered: the
    // cradle is empty or its logger deaf, and no answer is on its way. The
    // next command's read is answered by its own answer; were that taken
    // for a late one, it would be read twice and judged as the wrong read.
    m_lateAnswerOwed = false;
    m_unsettled = 0;
    return Step::GiveUp;
}

void CradleRule::QueueEmptied()
{
    m_known = false;
    m_awaitedAnswer.leads = false;
}

void CradleRule::QueueDropped()
{
    QueueEmptied();
    m_nextReadConfirms = false;
    // The command is gone, and with it what was known of its reads: an
    // answer still on its way comes with no read awaited and makes sure of
    // nothing. Were the next command's read taken for one sent behind an
    // awaited read, every answer after it would be taken for the read
    // before its own.
    m_awaited = false;
    m_lateAnswerOwed = false;
}

void CradleRule::DownloadEnded()
{
    m_downloading = false;
    // The cradle may have gone quiet at the trailer as at a stall.
    m_known = false;
}
