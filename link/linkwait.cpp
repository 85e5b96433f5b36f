#include "link/linkwait.h"

#include "link/ccomm.h"
#include "link/loggername.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString WaitText(const char *text)
{
    return QCoreApplication::translate("LinkWait", text);
}

LinkWait::Command CommandOf(const QStringList &queue)
{
    if (queue.contains(CComm::CommandFrame(CComm::kCmdDownload)))
        return LinkWait::Command::Download;
    if (std::any_of(queue.begin(), queue.end(), CComm::ChangesLogger))
        return LinkWait::Command::Programming;
    return LinkWait::Command::Read;
}

// What a frame at the head of the queue waits for, once the port is open and
// nothing streams.
LinkWait::Why WhyHeadWaits(const LinkWait::Seen &seen)
{
    if (seen.readAwaited)
        return LinkWait::Why::Reading;
    if (seen.echoLate)
        return LinkWait::Why::Echo;
    // Once the line of dots is out, the wake's 00 heads the queue alone: it
    // still wakes the logger for the frame after it.
    QStringList queue = seen.queue;
    while (!queue.isEmpty() && queue.first() == CComm::CommandFrame(CComm::kCmdWake))
        queue.removeFirst();
    switch (CComm::HeadFrame(queue)) {
    case CradleRule::Frame::Other:
        return LinkWait::Why::None;
    case CradleRule::Frame::ChangesLogger:
        // Unless the logger is known, a read goes in front of it.
        if (seen.loggerKnown)
            return LinkWait::Why::None;
        break;
    case CradleRule::Frame::Read:
        break;
    }
    if (!seen.answerMayCome)
        return LinkWait::Why::Reading;
    return seen.lastRead ? LinkWait::Why::LastAnswer : LinkWait::Why::QuietLine;
}

LinkWait::Why WhyWaits(const LinkWait::Seen &seen)
{
    if (seen.queue.isEmpty() && !seen.readOpen && !seen.echoLate)
        return LinkWait::Why::None;
    switch (seen.port) {
    case LinkWait::PortState::Lost:
        // The record is dropped with its port; what was cut short is told
        // then.
        return LinkWait::Why::None;
    case LinkWait::PortState::Closed:
        return LinkWait::Why::Port;
    case LinkWait::PortState::Open:
        break;
    }
    // A download under way shows its own progress; only what waits behind
    // it is a wait.
    if (seen.downloading)
        return seen.queue.isEmpty() ? LinkWait::Why::None : LinkWait::Why::Download;
    return WhyHeadWaits(seen);
}

} // namespace

LinkWait LinkWait::Of(const Seen &seen)
{
    LinkWait wait;
    wait.why = WhyWaits(seen);
    if (wait.why != Why::None)
        wait.command = CommandOf(seen.queue);
    return wait;
}

QString LinkWait::Text(const LoggerName &logger) const
{
    // By the command that waits: a read, a download, a programming.
    static const char *const kPort[] = {
        QT_TRANSLATE_NOOP("LinkWait", "Waiting for %1 to open, to read %2..."),
        QT_TRANSLATE_NOOP("LinkWait", "Waiting for %1 to open, to download %2..."),
        QT_TRANSLATE_NOOP("LinkWait", "Waiting for %1 to open, to program %2..."),
    };
    static const char *const kReading[] = {
        QT_TRANSLATE_NOOP("LinkWait", "Reading %1..."),
        QT_TRANSLATE_NOOP("LinkWait", "Reading %1 to make sure it is the logger in the cradle before the "
                                      "download..."),
        QT_TRANSLATE_NOOP("LinkWait", "Reading %1 to make sure it is the logger in the cradle before programming "
                                      "it..."),
    };
    static const char *const kQuietLine[] = {
        QT_TRANSLATE_NOOP("LinkWait", "%1 did not answer in time: it is read again once the line has been quiet "
                                      "for a few seconds..."),
        QT_TRANSLATE_NOOP("LinkWait", "%1 did not answer in time: it is read again once the line has been quiet "
                                      "for a few seconds, then downloaded..."),
        QT_TRANSLATE_NOOP("LinkWait", "%1 did not answer in time: it is read again once the line has been quiet "
                                      "for a few seconds, then programmed..."),
    };
    static const char *const kLastAnswer[] = {
        QT_TRANSLATE_NOOP("LinkWait", "%1 did not answer the last read in time: its answer is taken until the line "
                                      "has been quiet for a few seconds, else the read is given up..."),
        QT_TRANSLATE_NOOP("LinkWait", "%1 did not answer the last read in time: its answer is taken until the line "
                                      "has been quiet for a few seconds, else the download is given up..."),
        QT_TRANSLATE_NOOP("LinkWait", "%1 did not answer the last read in time: its answer is taken until the line "
                                      "has been quiet for a few seconds, else the programming is given up..."),
    };
    const int command = int(this->command);
    switch (why) {
    case Why::None:
        break;
    case Why::Port:
        return WaitText(kPort[command]).arg(logger.Port(), logger.Logger());
    case Why::Reading:
        return WaitText(kReading[command]).arg(logger.LoggerOnPort());
    case Why::QuietLine:
        return WaitText(kQuietLine[command]).arg(LoggerName::Capitalised(logger.LoggerOnPort()));
    case Why::LastAnswer:
        return WaitText(kLastAnswer[command]).arg(LoggerName::Capitalised(logger.LoggerOnPort()));
    case Why::Echo:
        return WaitText("%1 has not confirmed a memory write in time: the programming goes on once it does, or the "
                        "write is sent again once the line has been quiet for a few seconds...")
            .arg(LoggerName::Capitalised(logger.LoggerOnPort()));
    case Why::Download:
        return WaitText("%1 is sending its readings: the next command waits until the download has ended...")
            .arg(LoggerName::Capitalised(logger.LoggerOnPort()));
    }
    return QString();
}
