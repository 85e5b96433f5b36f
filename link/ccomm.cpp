#include "link/ccomm.h"

#include "link/cgestionserie.h"
#include "link/linkhost.h"
#include "platform/serialports.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QSerialPort>

namespace {

// Every frame starts with a full stop and two code digits; the link picks
// its pauses by these beginnings.
const QString kWritePrefix = QStringLiteral(".04");
const QString kClockPrefix = QStringLiteral(".06");
const QString kPreparePrefix = QStringLiteral(".0A00");
const QString kCommitPrefix = QStringLiteral(".07");
const QString kEndPrefix = QStringLiteral(".0C");
const QString kDownloadPrefix = QStringLiteral(".0F");
const QString kFrameEnd = QStringLiteral("\r\n");
// The wake command is preceded by a line of sixteen full stops, which
// brings a sleeping logger's receiver into step.
constexpr int kWakeDots = 16;

QString Hex(quint32 value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'), true);
}

QString Code(int code)
{
    return QLatin1Char('.') + Hex(quint32(code) & 0xFF, 2);
}

} // namespace

CComm::CComm(LinkHost *app, int index, const QString &portName)
    : m_app(app), m_index(index), m_receiver(std::make_unique<CGestionSerie>(this)),
      m_portName(portName)
{
}

CComm::~CComm()
{
    RequestStop();
    wait();
}

// --- Frames ------------------------------------------------------------------

QString CComm::CommandFrame(int code)
{
    return Code(code) + kFrameEnd;
}

QString CComm::WakeLine()
{
    return QString(kWakeDots, QLatin1Char('.')) + kFrameEnd;
}

QString CComm::ByteFrame(int code, int value)
{
    return Code(code) + Hex(quint32(value) & 0xFF, 2) + kFrameEnd;
}

QString CComm::LongFrame(int code, quint32 value)
{
    return Code(code) + Hex(value, 8) + kFrameEnd;
}

QString CComm::ReadFrame(int address, int length)
{
    return Code(kCmdReadMemory) + Hex(quint32(address) & 0xFFFF, 4) + Hex(quint32(length) & 0xFF, 2)
        + kFrameEnd;
}

QStringList CComm::WriteFrames(int address, const unsigned char *data, int length)
{
    QStringList frames;
    for (int offset = 0; offset < length; offset += kMaxWriteBytes) {
        const int count = qMin(kMaxWriteBytes, length - offset);
        QString frame = Code(kCmdWriteMemory) + Hex(quint32(address + offset) & 0xFFFF, 4)
            + Hex(quint32(count), 2);
        for (int i = 0; i < count; ++i)
            frame += Hex(data[offset + i], 2);
        frames << frame + kFrameEnd;
    }
    return frames;
}

// --- Command queue -------------------------------------------------------------

int CComm::Append(const QStringList &frames)
{
    QMutexLocker lock(&m_lock);
    m_commandQueue << frames;
    return m_commandQueue.size();
}

int CComm::QueueCommand(int code)
{
    if (code == kCmdWake)
        return Append({WakeLine(), CommandFrame(code)});
    return Append({CommandFrame(code)});
}

int CComm::QueueCommandByte(int code, int value)
{
    return Append({ByteFrame(code, value)});
}

int CComm::QueueCommandLong(int code, quint32 value)
{
    return Append({LongFrame(code, value)});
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
    QMutexLocker lock(&m_lock);
    return m_commandQueue.size();
}

QStringList CComm::QueuedFrames() const
{
    QMutexLocker lock(&m_lock);
    return m_commandQueue;
}

QString CComm::PendingWrite() const
{
    QMutexLocker lock(&m_lock);
    return m_pendingWrite;
}

void CComm::SetPendingWrite(const QString &frame)
{
    QMutexLocker lock(&m_lock);
    m_pendingWrite = frame;
    m_writePending = !frame.isEmpty();
}

// --- Life cycle ----------------------------------------------------------------

void CComm::StartLink(const QString &portName, int baud, int flowSetting)
{
    Q_UNUSED(baud)
    {
        QMutexLocker lock(&m_lock);
        m_portName = portName;
        m_flowSetting = flowSetting;
    }
    start(QThread::NormalPriority);
}

void CComm::RequestStop()
{
    QMutexLocker lock(&m_stopLock);
    m_stopRequested = true;
    m_stopWake.wakeAll();
}

bool CComm::Pause(int ms)
{
    QMutexLocker lock(&m_stopLock);
    if (m_stopRequested)
        return false;
    const QDeadlineTimer deadline(ms);
    while (!m_stopRequested && !deadline.hasExpired())
        m_stopWake.wait(&m_stopLock, deadline);
    return !m_stopRequested;
}

QString CComm::PortName() const
{
    QMutexLocker lock(&m_lock);
    return m_portName;
}

QStringList CComm::ScannedPorts() const
{
    QMutexLocker lock(&m_lock);
    return m_scannedPorts;
}

void CComm::SetPortLister(std::function<QStringList()> lister)
{
    QMutexLocker lock(&m_lock);
    m_portLister = std::move(lister);
}

bool CComm::ClosePort()
{
    if (isRunning() && QThread::currentThread() != this)
        return !m_portOpen;
    ClosePortInThread();
    return true;
}

// --- Port ---------------------------------------------------------------------

bool CComm::OpenPort()
{
    QString name;
    int flow = 0;
    {
        QMutexLocker lock(&m_lock);
        name = m_portName;
        flow = m_flowSetting;
    }
    m_port.reset();
    SerialPorts::OpenResult opened = SerialPorts::Open(name, flow);
    m_port = std::move(opened.port);
    m_portOpen = m_port && m_port->isOpen();
    return m_portOpen;
}

void CComm::ClosePortInThread()
{
    if (m_port) {
        if (m_port->isOpen())
            m_port->close();
        m_port.reset();
    }
    m_portOpen = false;
}

int CComm::ReadAvailable(int waitMs)
{
    if (!m_port || !m_port->isOpen())
        return 0;
    if (m_port->bytesAvailable() == 0 && !m_port->waitForReadyRead(waitMs)) {
        // A pseudo-terminal whose other end closed, or a USB adapter that
        // was pulled, reports a resource error: the port is gone.
        if (m_port->error() == QSerialPort::ResourceError) {
            ClosePortInThread();
            return 0;
        }
        m_port->clearError();
    }
    const QByteArray data = m_port->readAll();
    for (const char byte : data)
        m_receiver->FeedByte(byte);
    return data.size();
}

bool CComm::WriteFrame(const QString &frame)
{
    if (!m_port || !m_port->isOpen())
        return false;
    const QByteArray bytes = frame.toLatin1();
    if (m_port->write(bytes) != bytes.size()) {
        if (m_port->error() == QSerialPort::ResourceError)
            ClosePortInThread();
        return false;
    }
    return true;
}

qint64 CComm::WriteCommandNow(int code)
{
    if (!m_port || !m_port->isOpen())
        return -1;
    return m_port->write(CommandFrame(code).toLatin1());
}

// --- Worker -------------------------------------------------------------------

void CComm::run()
{
    if (m_index == kScannerIndex)
        RunScanPass();
    else
        RunLoggerLoop();
    ClosePortInThread();
}

void CComm::RunLoggerLoop()
{
    int idleTurns = kIdleTurnsBeforeClose;
    for (;;) {
        // A write that waits for its echo is resent even when nothing is
        // queued behind it.
        if (QueueLength() > 0 || m_writePending) {
            if (!m_portOpen)
                OpenPort();
            if (m_portOpen) {
                if (ackReceived) {
                    SetPendingWrite(QString());
                    m_resendCount = 0;
                    ackReceived = false;
                }
                if (SendStep()) {
                    if (m_port)
                        m_port->waitForBytesWritten(kWriteWaitMs);
                    idleTurns = kIdleTurnsBeforeClose;
                }
            }
        }
        if (m_portOpen) {
            for (int read = 0; read < kReadsPerWindow && !ackReceived && !m_stopRequested; ++read) {
                if (ReadAvailable(kReadWaitMs) > 0)
                    idleTurns = kIdleTurnsBeforeClose;
                if (!m_portOpen)
                    break;
            }
        }
        CheckDownloadStall();
        // A download keeps the port open across a slow logger's gaps.
        if (m_receiver->DownloadActive())
            idleTurns = kIdleTurnsBeforeClose;
        if (idleTurns > 0 && --idleTurns == 0)
            ClosePortInThread();
        if (m_stopRequested)
            return;
        if (m_resendCountdown > 0)
            --m_resendCountdown;
        Pause(kTurnSleepMs);
    }
}

bool CComm::SendStep()
{
    const QString pending = PendingWrite();
    if (!pending.isEmpty()) {
        if (m_resendCountdown != 0 && !forceResend)
            return false;
        if (m_resendCount >= kMaxWriteResends) {
            GiveUpWrite();
            return false;
        }
        ++m_resendCount;
        forceResend = false;
        m_resendCountdown = kResendTurns;
        WriteFrame(pending);
        return true;
    }

    QString head;
    {
        QMutexLocker lock(&m_lock);
        if (m_commandQueue.isEmpty())
            return false;
        head = m_commandQueue.first();
    }
    forceResend = false;
    m_resendCountdown = kResendTurns;
    endCommandSent = head.startsWith(kEndPrefix);
    const bool isWrite = head.startsWith(kWritePrefix);
    if (isWrite && !Pause(kPauseBeforeWriteMs))
        return false;
    if (head.startsWith(kClockPrefix) && !Pause(kPauseBeforeClockMs))
        return false;
    if (head.startsWith(kDownloadPrefix))
        m_receiver->DownloadRequested();
    WriteFrame(head);
    if (isWrite) {
        SetPendingWrite(head);
        m_resendCount = 0;
        Pause(kPauseAfterWriteMs);
    } else {
        SetPendingWrite(QString());
    }
    if (head.startsWith(kPreparePrefix))
        Pause(kPauseAfterPrepareMs);
    else if (head.startsWith(kCommitPrefix))
        Pause(kPauseAfterCommitMs);
    else if (head.startsWith(kEndPrefix))
        Pause(kPauseAfterEndMs);
    QMutexLocker lock(&m_lock);
    if (!m_commandQueue.isEmpty())
        m_commandQueue.removeFirst();
    return true;
}

void CComm::GiveUpWrite()
{
    // Committing a half-written configuration would leave the logger with
    // a mix of old and new fields: drop the rest of the transfer.
    QString port;
    {
        QMutexLocker lock(&m_lock);
        m_commandQueue.clear();
        m_pendingWrite.clear();
        m_writePending = false;
        port = m_portName;
    }
    m_resendCount = 0;
    m_resendCountdown = 0;
    forceResend = false;
    m_app->PostLinkError(QCoreApplication::translate("CComm",
        "The logger on %1 did not confirm a memory write after %2 attempts; "
        "the programming was stopped.").arg(port).arg(kMaxWriteResends + 1));
}

void CComm::CheckDownloadStall()
{
    if (!m_receiver->DownloadActive() || m_receiver->MillisecondsSinceActivity() < kDownloadStallMs)
        return;
    m_receiver->AbortDownload();
    const QString port = PortName();
    m_app->PostLinkError(QCoreApplication::translate("CComm",
        "The download from the logger on %1 stopped: nothing was received for %2 s.")
        .arg(port).arg(kDownloadStallMs / 1000));
}

void CComm::RunScanPass()
{
    std::function<QStringList()> lister;
    {
        QMutexLocker lock(&m_lock);
        lister = m_portLister;
    }
    const QStringList ports = lister ? lister() : SerialPorts::List();
    {
        QMutexLocker lock(&m_lock);
        m_scannedPorts = ports;
    }

    for (const QString &port : ports) {
        if (m_stopRequested)
            return;
        if (m_app->IsPortInUse(port))
            continue;
        if (!m_app->CanDownload() && !m_app->CanConfigure())
            continue;
        {
            QMutexLocker lock(&m_lock);
            m_portName = port;
            m_flowSetting = SerialPorts::kFlowOff;
        }
        if (!OpenPort())
            continue;
        m_receiver->Reset();
        probeAnswered = false;
        if (m_port->isWritable()) {
            for (int probe = 0; probe < 2; ++probe) {
                WriteCommandNow(kCmdProbe);
                m_port->waitForBytesWritten(kProbeWriteWaitMs);
                Pause(kProbePauseMs);
            }
            const QDeadlineTimer deadline(kProbeReplyWaitMs);
            while (!probeAnswered && m_portOpen && !deadline.hasExpired())
                ReadAvailable(kReadWaitMs);
        }
        ClosePortInThread();
        if (probeAnswered)
            m_app->ReportFoundPort(port);
    }

    // Every port of the previous pass that is gone now had its logger
    // unplugged, also when another port appeared in the same pass.
    QStringList previous;
    {
        QMutexLocker lock(&m_lock);
        previous = m_previousPorts;
        m_previousPorts = ports;
    }
    for (const QString &port : previous) {
        if (!ports.contains(port))
            m_app->MarkPortDisconnected(port);
    }
}
