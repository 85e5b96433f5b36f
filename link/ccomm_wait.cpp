// What a logger link tells other threads at the end of each turn: whether
// the logger in the cradle is known to be the record's, and what the link
// waits for before its next frame.

#include "link/ccomm.h"

#include <QMutexLocker>

void CComm::PublishRule()
{
    loggerKnown = rule.LoggerKnown();
    readOpen = rule.ReadOpen();
    LinkWait::Seen seen;
    seen.port = portLost ? LinkWait::PortState::Lost
                         : (portOpen ? LinkWait::PortState::Open : LinkWait::PortState::Closed);
    seen.loggerKnown = rule.LoggerKnown();
    seen.readAwaited = rule.ReadAwaited();
    seen.readOpen = rule.ReadOpen();
    seen.answerMayCome = rule.AnswerMayCome();
    seen.lastRead = rule.LastReadLate();
    seen.echoLate = rule.EchoLate();
    seen.downloading = rule.Downloading();
    QMutexLocker lock(&queueLock);
    seen.queue = commandQueue;
    publishedWait = LinkWait::Of(seen);
}

LinkWait CComm::Waiting() const
{
    QMutexLocker lock(&queueLock);
    return publishedWait;
}
