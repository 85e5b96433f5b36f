#include "link/ccomm.h"

#include "link/cgestionserie.h"
#include "link/linkhost.h"
#include "platform/serialports.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QSerialPort>

#include <algorithm>
#include <utility>

namespace {

// Every frame starts with a full stop and two code digits; the link picks
// its pauses by these beginnings.
const QString kReadMemoryPrefix = QStringLiteral(".03");
const QString kWritePrefix = QStringLiteral(".04");
const QString kClockPrefix = QStringLiteral(".06");
const QString kPreparePrefix = QStringLiteral(".0A00");
const QString kCommitPrefix = QStringLiteral(".07");
const QString kEndPrefix = QStringLiteral(".0C");
const QString kDownloadPrefix = QStringLiteral(".0F");
const QString kErasePrefix = QStringLiteral(".0701");

// Whether a wait that still holds has lasted limitMs; one that no longer
// holds starts afresh when it holds again.
bool WaitedTooLong(QElapsedTimer &wait, bool holds, int limitMs)
{
    if (!holds) {
        wait.invalidate();
        return false;
    }
    if (!wait.isValid()) {
        wait.start();
        return false;
    }
    if (wait.elapsed() < limitMs)
        return false;
    wait.invalidate();
    return true;
}

// A clock frame with its time (or the mark where its time goes) sets the
// clock; without it, it reads the clock.
bool SetsClock(const QString &frame)
{
    return frame.startsWith(kClockPrefix) && frame.size() > CComm::CommandFrame(CComm::kCmdClock).size();
}

// Frames that change the logger's configuration memory: a memory write, the
// prepare, and the commit (an erase too).
bool ProgramsMemory(const QString &frame)
{
    return frame.startsWith(kWritePrefix) || frame.startsWith(kPreparePrefix) || frame.startsWith(kCommitPrefix);
}

// Frames after which the logger works on its memory and says nothing for
// seconds: the cradle is quiet then, and another logger may be put in.
bool SilencesLogger(const QString &frame)
{
    return frame.startsWith(kPreparePrefix) || frame.startsWith(kCommitPrefix);
}

// A configuration read: the wake, then the end command, whose report
// carries the image.
QStringList ConfigurationReadFrames()
{
    return {CComm::WakeLine(), CComm::CommandFrame(CComm::kCmdWake), CComm::CommandFrame(CComm::kCmdEnd)};
}

bool IsWakeFrame(const QString &frame)
{
    return frame == CComm::WakeLine() || frame == CComm::CommandFrame(CComm::kCmdWake);
}

QMutex g_timingsLock;
LinkTimings g_timings; // guarded by g_timingsLock

} // namespace

// What the head of the queue leads to: a command's wake (the line of dots
// and 00) is sent for the frame after it, and a read that makes sure of the
// logger goes in front of the wake, not between it and its frame. A queue of
// wakes alone may have the command they are for still to come: it counts as
// leading to a frame that changes the logger, so the read goes first.
CradleRule::Frame CComm::HeadFrame(const QStringList &queue)
{
    if (std::all_of(queue.begin(), queue.end(), IsWakeFrame))
        return CradleRule::Frame::ChangesLogger;
    const QStringList wake{CComm::WakeLine(), CComm::CommandFrame(CComm::kCmdWake)};
    const QString &led = queue.mid(0, wake.size()) == wake ? queue.at(wake.size()) : queue.first();
    if (led.startsWith(kEndPrefix))
        return CradleRule::Frame::Read;
    return CComm::ChangesLogger(led) ? CradleRule::Frame::ChangesLogger : CradleRule::Frame::Other;
}

LinkTimings CComm::Timings()
{
    QMutexLocker lock(&g_timingsLock);
    return g_timings;
}

void CComm::SetTimings(const LinkTimings &timings)
{
    QMutexLocker lock(&g_timingsLock);
    g_timings = timings;
}

CComm::CComm(LinkHost *owner, int recordIndex, const QString &portPath)
    : app(owner), index(recordIndex), receiver(std::make_unique<CGestionSerie>(this)),
      portName(portPath)
{
}

CComm::~CComm()
{
    RequestStop();
    wait();
}

// --- Command queue -------------------------------------------------------------

int CComm::Append(const QStringList &frames)
{
    QMutexLocker lock(&queueLock);
    commandQueue << frames;
    return commandQueue.size();
}

int CComm::QueueCommand(int code)
{
    if (code == kCmdWake)
        return Append({WakeLine(), CommandFrame(code)});
    return Append({CommandFrame(code)});
}

int CComm::QueueWokenCommand(int code)
{
    return Append({WakeLine(), CommandFrame(kCmdWake), CommandFrame(code)});
}

int CComm::QueueWokenCommandByte(int code, int value)
{
    return Append({WakeLine(), CommandFrame(kCmdWake), ByteFrame(code, value)});
}

int CComm::QueueCommandByte(int code, int value)
{
    return Append({ByteFrame(code, value)});
}

int CComm::QueueClockSetting()
{
    return Append({ClockSettingFrame()});
}

int CComm::QueueReadBytes(int address, int length)
{
    return Append({ReadFrame(address, length)});
}

int CComm::QueueWriteBlock(int address, const unsigned char *data, int length)
{
    return Append(WriteFrames(address, data, length));
}

int CComm::QueueLength() const
{
    QMutexLocker lock(&queueLock);
    return commandQueue.size();
}

QStringList CComm::QueuedFrames() const
{
    QMutexLocker lock(&queueLock);
    return commandQueue;
}

bool CComm::ChangesLogger(const QString &frame)
{
    return ProgramsMemory(frame) || frame.startsWith(kDownloadPrefix)
           || SetsClock(frame);
}

QStringList CComm::DropQueue()
{
    QStringList dropped;
    {
        QMutexLocker lock(&queueLock);
        dropped.swap(commandQueue);
        if (!pendingWrite.isEmpty())
            dropped.prepend(pendingWrite);
        pendingWrite.clear();
        writePending = false;
    }
    rule.QueueDropped();
    writeEchoed = false;
    requeuedWrite.clear();
    resendCount = 0;
    resendCountdown = 0;
    writeFailures = 0;
    forceResend = false;
    return dropped;
}

void CComm::PrependRead()
{
    QMutexLocker lock(&queueLock);
    commandQueue = ConfigurationReadFrames() + commandQueue;
}

CComm::ReadAnswer CComm::TakeReadAnswer()
{
    return rule.AnswerCame();
}

void CComm::ReadJudged(Judged judged, const ReadAnswer &answer)
{
    AfterRead(rule.Judge(judged, answer));
}

void CComm::ReplyHeard()
{
    rule.Heard();
}

bool CComm::ShortReplyCame(bool wholeByItsCount)
{
    const CradleRule::ReadEnd end = rule.ShortLineCame(wholeByItsCount);
    AfterRead(end);
    return end != CradleRule::ReadEnd::Open;
}

void CComm::ForgetLogger()
{
    rule.Silence();
}

void CComm::AfterRead(CradleRule::ReadEnd end)
{
    switch (end) {
    case CradleRule::ReadEnd::Open:
    case CradleRule::ReadEnd::Settled:
        break;
    case CradleRule::ReadEnd::ReadAgain:
        PrependRead();
        break;
    case CradleRule::ReadEnd::Unanswered:
        GiveUpCommand(StoppedCommand::Reason::NoAnswer);
        break;
    case CradleRule::ReadEnd::Unsettled:
        GiveUpCommand(StoppedCommand::Reason::Unsettled);
        break;
    }
}

void CComm::WatchQuietLine()
{
    // A read awaited in its time is bounded by that time.
    if (rule.ReadAwaited()) {
        quietWait.invalidate();
        return;
    }
    // No read may be answered any more once the line stayed quiet long
    // enough after the last one.
    if (lineActive.elapsed() >= timings.lateAnswerQuietMs) {
        quietWait.invalidate();
        AfterRead(rule.LineQuiet());
        return;
    }
    const bool held = rule.AnswerMayCome() && (rule.ReadOpen() || QueueLength() > 0 || writePending);
    if (WaitedTooLong(quietWait, held, timings.quietWaitLimitMs))
        GiveUpCommand(StoppedCommand::Reason::LineNeverQuiet);
}

void CComm::WatchPortOpening(bool wanted)
{
    // A port whose device is gone is lost, and its record goes with it;
    // this is a port that is there and does not open.
    if (WaitedTooLong(portWait, wanted && !portOpen && !portLost, timings.portOpenLimitMs))
        GiveUpCommand(StoppedCommand::Reason::PortNotOpened);
}

void CComm::GiveUpCommand(StoppedCommand::Reason reason)
{
    rule.CommandDone();
    // The programming's follow-up finds the queue emptied and the stop's
    // mark together, never an empty queue it would send more to.
    const auto locked = app->loggers.Lock();
    const QStringList dropped = DropQueue();
    app->StopCommandOnPort(PortName(), dropped, reason);
}

void CComm::RequeueWrite(const QString &frame)
{
    {
        QMutexLocker lock(&queueLock);
        commandQueue.prepend(frame);
    }
    SetPendingWrite(QString());
    requeuedWrite = frame;
}

void CComm::NoteProgrammingSent(const QString &frame)
{
    using Sent = StoppedCommand::Sent;
    Sent sent;
    if (frame.startsWith(kErasePrefix))
        sent = Sent::Erase;
    else if (frame.startsWith(kCommitPrefix))
        sent = Sent::Commit;
    else if (frame.startsWith(kPreparePrefix))
        sent = Sent::Prepare;
    else if (frame.startsWith(kWritePrefix))
        sent = Sent::Write;
    else if (SetsClock(frame))
        sent = Sent::ClockSet;
    else
        return;
    app->loggers.EditByPort(PortName(), [sent](LoggerRecord &record) { StoppedCommand::Advance(record, sent); });
}

void CComm::WriteSent()
{
    rule.WriteSent();
    // A late echo is awaited until the line has been quiet this long after
    // the write.
    lineActive.restart();
}

void CComm::ConfirmWrite()
{
    SetPendingWrite(QString());
    rule.EchoEnded();
    requeuedWrite.clear();
    resendCount = 0;
}

QString CComm::PendingWrite() const
{
    QMutexLocker lock(&queueLock);
    return pendingWrite;
}

void CComm::SetPendingWrite(const QString &frame)
{
    QMutexLocker lock(&queueLock);
    pendingWrite = frame;
    writePending = !frame.isEmpty();
}

// --- Life cycle ----------------------------------------------------------------

void CComm::StartLink(const QString &name, int baud, int flow)
{
    Q_UNUSED(baud)
    {
        QMutexLocker lock(&queueLock);
        portName = name;
        flowSetting = flow;
    }
    start(QThread::NormalPriority);
}

void CComm::RequestStop()
{
    QMutexLocker lock(&stopLock);
    stopRequested = true;
    stopWake.wakeAll();
}

bool CComm::Pause(int ms)
{
    QMutexLocker lock(&stopLock);
    if (stopRequested)
        return false;
    const QDeadlineTimer deadline(ms);
    while (!stopRequested && !deadline.hasExpired())
        stopWake.wait(&stopLock, deadline);
    return !stopRequested;
}

QString CComm::PortName() const
{
    QMutexLocker lock(&queueLock);
    return portName;
}

QStringList CComm::ScannedPorts() const
{
    QMutexLocker lock(&queueLock);
    return scannedPorts;
}

QStringList CComm::ListSerialPorts()
{
    return SerialPorts::List();
}

void CComm::SetPortLister(std::function<QStringList()> lister)
{
    QMutexLocker lock(&queueLock);
    portLister = std::move(lister);
}

bool CComm::ClosePort()
{
    if (isRunning() && QThread::currentThread() != this)
        return !portOpen;
    ClosePortInThread();
    return true;
}

// --- Port ---------------------------------------------------------------------

bool CComm::OpenPort()
{
    QString name;
    int flow = 0;
    {
        QMutexLocker lock(&queueLock);
        name = portName;
        flow = flowSetting;
    }
    port.reset();
    SerialPorts::OpenResult opened = SerialPorts::Open(name, flow);
    port = std::move(opened.port);
    portOpen = port && port->isOpen();
    if (portOpen)
        portWasOpen = true;
    else if (portWasOpen && opened.deviceMissing)
        LosePort();
    return portOpen;
}

void CComm::LosePort()
{
    ClosePortInThread();
    if (index == kScannerIndex)
        return;
    portLost = true;
    app->MarkPortDisconnected(PortName());
}

void CComm::ClosePortInThread()
{
    if (port) {
        if (port->isOpen())
            port->close();
        port.reset();
    }
    portOpen = false;
}

int CComm::ReadAvailable(int waitMs)
{
    if (!port || !port->isOpen())
        return 0;
    if (port->bytesAvailable() == 0 && !port->waitForReadyRead(waitMs)) {
        // A pseudo-terminal whose other end closed, or a USB adapter that
        // was pulled, reports a resource error: the port is gone.
        if (port->error() == QSerialPort::ResourceError) {
            LosePort();
            return 0;
        }
        port->clearError();
    }
    const QByteArray data = port->readAll();
    for (const char byte : data)
        receiver->FeedByte(byte);
    return data.size();
}

bool CComm::WriteFrame(const QString &frame)
{
    if (!port || !port->isOpen())
        return false;
    // QSerialPort only buffers a write; without an event loop in this
    // thread the bytes leave when we wait for them. They must be on the line
    // before the pause that gives the logger its time after the frame.
    const QByteArray bytes = frame.toLatin1();
    if (port->write(bytes) != bytes.size() || !port->waitForBytesWritten(timings.writeWaitMs)) {
        if (port->error() == QSerialPort::ResourceError) {
            LosePort();
        } else {
            // What did not leave is dropped, so the frame goes out again
            // whole, and once, when it is retried.
            port->clear(QSerialPort::Output);
            port->clearError();
        }
        return false;
    }
    return true;
}

qint64 CComm::WriteCommandNow(int code)
{
    if (!port || !port->isOpen())
        return -1;
    return port->write(CommandFrame(code).toLatin1());
}

// --- Worker -------------------------------------------------------------------

void CComm::run()
{
    if (index == kScannerIndex)
        RunScanPass();
    else
        RunLoggerLoop();
    ClosePortInThread();
}

void CComm::RunLoggerLoop()
{
    int idleTurns = kIdleTurnsBeforeClose;
    lineActive.start();
    for (;;) {
        // A write that waits for its echo is resent even when nothing is
        // queued behind it, and a read that waits for its answer has its
        // time watched.
        const bool portWanted = QueueLength() > 0 || writePending || rule.ReadAwaited();
        if (portWanted && !portOpen && !portLost)
            OpenPort();
        WatchPortOpening(portWanted);
        if (portWanted && portOpen) {
            if (writeEchoed.exchange(false))
                ConfirmWrite();
            ackReceived = false;
            if (SendStep())
                idleTurns = kIdleTurnsBeforeClose;
            PublishRule();
        }
        if (portOpen) {
            for (int read = 0; read < kReadsPerWindow && !ackReceived && !stopRequested; ++read) {
                if (ReadAvailable(timings.readWaitMs) > 0) {
                    idleTurns = kIdleTurnsBeforeClose;
                    lineActive.restart();
                }
                if (!portOpen)
                    break;
            }
        }
        CheckDownloadStall();
        // The trailer, a stall or a failure ended the download.
        if (rule.Downloading() && !receiver->DownloadActive())
            rule.DownloadEnded();
        WatchQuietLine();
        // A download keeps the port open across a slow logger's gaps, and a
        // read its time for the answer, a late one included.
        const bool busy = receiver->DownloadActive() || rule.ReadOpen();
        // The port stays open while a late answer may come: the quiet line
        // is heard, not a closed port's.
        if (busy || rule.AnswerMayCome())
            idleTurns = kIdleTurnsBeforeClose;
        // Nothing left to send or to wait for: the next command's reads
        // count afresh.
        if (!busy && QueueLength() == 0 && !writePending)
            rule.CommandDone();
        PublishRule();
        if (idleTurns > 0 && --idleTurns == 0)
            ClosePortInThread();
        if (stopRequested)
            return;
        if (resendCountdown > 0)
            --resendCountdown;
        Pause(timings.turnSleepMs);
    }
}

bool CComm::SendStep()
{
    if (rule.ReadAwaited() && readSent.elapsed() >= timings.confirmReplyWaitMs) {
        rule.ReadTimedOut();
        return false;
    }
    const QString pending = PendingWrite();
    if (!pending.isEmpty()) {
        // A wrong echo came: the logger answered, and gets the frame again
        // at once. A missing echo waits its turns; then it still counts,
        // late, until the line has been quiet as long as a late answer
        // takes, as a read's late answer does: nothing leaves meanwhile, so
        // it can belong to no other frame.
        const bool echoMissing = !forceResend;
        if (echoMissing && resendCountdown != 0)
            return false;
        if (echoMissing) {
            rule.EchoTimedOut();
            if (lineActive.elapsed() < timings.lateAnswerQuietMs)
                return true;
            rule.EchoEnded();
        }
        if (resendCount >= kMaxWriteResends) {
            GiveUpWrite();
            return false;
        }
        ++resendCount;
        forceResend = false;
        if (echoMissing) {
            // The logger may have been taken out: the write goes again only
            // once the logger in the cradle is known to be the record's.
            ForgetLogger();
            RequeueWrite(pending);
        } else {
            resendCountdown = timings.resendTurns;
            // A resent write needs the logger's write time as much as the
            // first one did, or the frame after it arrives while the logger
            // is busy.
            if (!Pause(timings.pauseBeforeWriteMs))
                return false;
            if (WriteFrame(pending)) {
                WriteSent();
                Pause(timings.pauseAfterWriteMs);
            }
            return true;
        }
    }

    QString head;
    CradleRule::Step step = CradleRule::Step::Send;
    {
        QMutexLocker lock(&queueLock);
        if (commandQueue.isEmpty())
            return false;
        head = commandQueue.first();
        step = rule.ForFrame(HeadFrame(commandQueue));
    }
    if (step == CradleRule::Step::ReadFirst) {
        PrependRead();
        rule.ReadPutInFront();
        head = ConfigurationReadFrames().first();
        // The read itself may have to wait for a quiet line.
        step = rule.ForFrame(CradleRule::Frame::Read);
    }
    // Keeps the port open.
    if (step == CradleRule::Step::Wait)
        return true;
    // A frame the port would not take is tried again after the same turns
    // as an unconfirmed write, and as often.
    if (writeFailures > 0 && resendCountdown != 0)
        return false;
    forceResend = false;
    resendCountdown = timings.resendTurns;
    endCommandSent = head.startsWith(kEndPrefix);
    const bool isWrite = head.startsWith(kWritePrefix);
    if (isWrite && !Pause(timings.pauseBeforeWriteMs))
        return false;
    if (head.startsWith(kClockPrefix) && !Pause(timings.pauseBeforeClockMs))
        return false;
    // The setting carries the time it leaves at, whatever came between the
    // command and now.
    if (head == ClockSettingFrame())
        head = LongFrame(kCmdClock, quint32(app->LoggerClockNow()));
    if (!WriteFrame(head)) {
        if (++writeFailures > kMaxWriteResends)
            GiveUpCommand(StoppedCommand::Reason::PortRefused);
        return false;
    }
    writeFailures = 0;
    NoteProgrammingSent(head);
    if (head.startsWith(kDownloadPrefix)) {
        receiver->DownloadRequested();
        rule.DownloadStarted();
    }
    if (isWrite) {
        // A write sent again after a missing echo keeps its count.
        if (head != requeuedWrite)
            resendCount = 0;
        requeuedWrite.clear();
        SetPendingWrite(head);
        WriteSent();
        Pause(timings.pauseAfterWriteMs);
    } else {
        SetPendingWrite(QString());
    }
    // The configuration this end command brings back is awaited from now;
    // a memory read's answer may come from now.
    if (endCommandSent) {
        readSent.restart();
        lineActive.restart();
        rule.ReadSent(QueueLength() > 1);
    } else if (head.startsWith(kReadMemoryPrefix)) {
        lineActive.restart();
        rule.MemoryReadSent();
    }
    if (head.startsWith(kPreparePrefix))
        Pause(timings.pauseAfterPrepareMs);
    else if (head.startsWith(kCommitPrefix))
        Pause(timings.pauseAfterCommitMs);
    else if (head.startsWith(kEndPrefix))
        Pause(timings.pauseAfterEndMs);
    if (SilencesLogger(head))
        ForgetLogger();
    QMutexLocker lock(&queueLock);
    if (!commandQueue.isEmpty())
        commandQueue.removeFirst();
    // The command's frames are all out: what comes next may come after any
    // time, and another logger may be in the cradle by then. A read still
    // awaited makes sure of nothing for it.
    if (commandQueue.isEmpty())
        ForgetLogger();
    return true;
}

void CComm::GiveUpWrite()
{
    // Committing a half-written configuration would leave the logger with
    // a mix of old and new fields: the rest of the programming is dropped,
    // and it ends there, as any stopped programming does.
    GiveUpCommand(StoppedCommand::Reason::WriteUnconfirmed);
}

void CComm::CheckDownloadStall()
{
    if (!receiver->DownloadActive() || receiver->MillisecondsSinceActivity() < timings.downloadStallMs)
        return;
    receiver->AbortDownload();
    ForgetLogger();
    app->StopCommandOnPort(PortName(), QStringList(), StoppedCommand::Reason::DownloadStalled);
}

void CComm::RunScanPass()
{
    std::function<QStringList()> lister;
    {
        QMutexLocker lock(&queueLock);
        lister = portLister;
    }
    const QStringList ports = lister ? lister() : ListSerialPorts();
    {
        QMutexLocker lock(&queueLock);
        scannedPorts = ports;
    }

    for (const QString &name : ports) {
        if (stopRequested)
            return;
        if (app->IsPortInUse(name))
            continue;
        if (!app->CanDownload() && !app->CanConfigure())
            continue;
        {
            QMutexLocker lock(&queueLock);
            portName = name;
            flowSetting = SerialPorts::kFlowOff;
        }
        if (!OpenPort())
            continue;
        receiver->Reset();
        probeAnswered = false;
        if (port->isWritable()) {
            for (int probe = 0; probe < 2; ++probe) {
                WriteCommandNow(kCmdProbe);
                port->waitForBytesWritten(timings.probeWriteWaitMs);
                Pause(timings.probePauseMs);
            }
            const QDeadlineTimer deadline(timings.probeReplyWaitMs);
            while (!probeAnswered && portOpen && !deadline.hasExpired())
                ReadAvailable(timings.readWaitMs);
        }
        ClosePortInThread();
        if (probeAnswered)
            app->ReportFoundPort(name);
    }

    // Every port of the previous pass that is gone now had its logger
    // unplugged, also when another port appeared in the same pass.
    QStringList previous;
    {
        QMutexLocker lock(&queueLock);
        previous = previousPorts;
        previousPorts = ports;
    }
    for (const QString &name : previous) {
        if (!ports.contains(name))
            app->MarkPortDisconnected(name);
    }
}
