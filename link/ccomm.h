#pragma once

#include "link/cradlerule.h"
#include "link/linktimings.h"
#include "link/linkwait.h"
#include "link/stoppedcommand.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

class CGestionSerie;
class LinkHost;
class QSerialPort;

// One serial port and its worker thread. A logger link (index 0 or more)
// sends the frames the GUI thread queues, with the pauses the loggers need,
// and feeds every byte it reads to its receive side. The port scanner
// (index -1) makes one pass over the free ports per start and reports the
// ports where a logger answered and the ports that went away.
//
// The port object is created, used and deleted in the worker thread.
class CComm : public QThread {
public:
    static constexpr int kScannerIndex = -1;

    // Command codes of the logger protocol.
    static constexpr int kCmdWake = 0x00;
    static constexpr int kCmdProbe = 0x01;
    static constexpr int kCmdReadMemory = 0x03;
    static constexpr int kCmdWriteMemory = 0x04;
    static constexpr int kCmdClock = 0x06;
    static constexpr int kCmdCommit = 0x07;
    static constexpr int kCmdPrepare = 0x0A;
    static constexpr int kCmdEnd = 0x0C;
    static constexpr int kCmdDownload = 0x0F;
    // A memory-write frame carries at most this many bytes.
    static constexpr int kMaxWriteBytes = 16;

    // Turns of the logger loop: a read window of up to 20 reads, then a
    // pause; the port closes after 20 idle turns.
    static constexpr int kReadsPerWindow = 20;
    static constexpr int kIdleTurnsBeforeClose = 20;
    // After this many resends without an echo the transfer is given up.
    static constexpr int kMaxWriteResends = 5;

    // The pauses and time-outs links made from now on use, for the whole
    // process; LinkTimings' defaults unless a test set others.
    static LinkTimings Timings();
    static void SetTimings(const LinkTimings &timings);

    // A logger link knows its port from the start: the port is the stable
    // identity by which its receive side finds its record.
    CComm(LinkHost *app, int index, const QString &portName = QString());
    ~CComm() override;
    CComm(const CComm &) = delete;
    CComm &operator=(const CComm &) = delete;

    // --- Frames ------------------------------------------------------------
    // ".CC\r\n", and the line of sixteen full stops that precedes the wake.
    static QString CommandFrame(int code);
    static QString WakeLine();
    static QString ByteFrame(int code, int value);
    static QString LongFrame(int code, quint32 value);
    static QString ReadFrame(int address, int length);
    // Memory-write frames of at most 16 bytes each; none for length <= 0.
    static QStringList WriteFrames(int address, const unsigned char *data, int length);

    // --- Command queue (GUI thread) -----------------------------------------
    // Each appends whole frames and returns the queue length afterwards.
    int QueueCommand(int code);
    // A command behind its wake, in one step: the link never finds the wake
    // at the head without the command it wakes the logger for.
    int QueueWokenCommand(int code);
    int QueueWokenCommandByte(int code, int value);
    int QueueCommandByte(int code, int value);
    // The clock setting. It is queued without its time: the link fills in
    // the host's clock (LinkHost::LoggerClockNow) as the frame leaves, after
    // the pause before it and whatever the frames before it waited for, so
    // the logger's clock is set to the moment it receives the frame. No
    // value computed earlier can be queued.
    int QueueClockSetting();
    // The clock setting as it waits in the queue.
    static QString ClockSettingFrame();
    int QueueReadBytes(int address, int length);
    int QueueWriteBlock(int address, const unsigned char *data, int length);
    int QueueLength() const;
    QStringList QueuedFrames() const;
    // Whether a memory write still waits for its echo.
    bool WritePending() const { return writePending.load(); }

    // --- Making sure of the logger -----------------------------------------
    // A frame that changes the logger or starts a download leaves only while
    // the logger in the cradle is known to be the record's (CradleRule says
    // when). When it is not known the link puts a configuration read (wake,
    // 0C) in front of the frame, or in front of the command's wake that
    // leads to it, and holds the frame until the read's answer is judged; a
    // read the command makes anyway (the transfer's read-back before its
    // clock setting) serves. A read goes out only when no earlier one can
    // still be answered: after a read that went without its answer the link
    // waits for a quiet line (LinkTimings::lateAnswerQuietMs); until then
    // the late answer of the read before is still taken for it. The read
    // finding another logger drops the queue (the receive side); reads that
    // bring no answer saying which logger is there (three with nothing at
    // all, or three in which the logger talked) drop it too, and so does a
    // line that is not quiet within LinkTimings::quietWaitLimitMs, and a
    // port that does not open within LinkTimings::portOpenLimitMs; the user
    // is told. Nothing leaves while a download streams: the logger
    // does not listen until its trailer.

    // Whether the frame changes the logger (a memory write, the prepare, the
    // commit or erase, a clock setting) or starts a download.
    static bool ChangesLogger(const QString &frame);
    // Whether the logger in the cradle is known to be the record's now.
    bool LoggerKnown() const { return loggerKnown.load(); }
    // A configuration read of the link's has not ended: its answer is
    // awaited, in its time or late. The link ends it itself: answered, read
    // again, or its command given up.
    bool ReadAnswerAwaited() const { return readOpen.load(); }
    // What the frame at the head of `queue` leads to: a command's wake is
    // sent for the frame after it.
    static CradleRule::Frame HeadFrame(const QStringList &queue);
    // What the link waits for before its next frame, as of its last turn
    // (any thread).
    LinkWait Waiting() const;

    // --- Hand-over with the receive side (link thread) -------------------
    using ReadAnswer = CradleRule::Answer;
    using Judged = CradleRule::Judged;
    // The receive side has a whole answer to a configuration read (a full
    // image): whether it may make sure of the logger.
    ReadAnswer TakeReadAnswer();
    // The logger sent a reply line: it is in the cradle (receive side).
    void ReplyHeard();
    // What the receive side judged that answer to show.
    void ReadJudged(Judged judged, const ReadAnswer &answer);
    // A configuration reply shorter than a full image came; `wholeByItsCount`
    // when it holds every byte its length byte says. Whether it was the
    // awaited read's own answer, cut short: then nothing of it is taken
    // (receive side).
    bool ShortReplyCame(bool wholeByItsCount);
    // Empties the queue and forgets a write waiting for its echo; what was
    // queued comes back (link thread).
    QStringList DropQueue();

    // --- Life cycle (GUI thread) ----------------------------------------------
    // Stores the port and its flow control (a SerialPorts::Flow value) and
    // starts the thread. Loggers always speak 38,400 baud, so `baud` (the
    // port library's setting or the rate itself) changes nothing.
    void StartLink(const QString &portName, int baud, int flowSetting);
    // Asks the thread to end at the end of its current turn; the protocol's
    // pauses are cut short.
    void RequestStop();
    bool StopRequested() const { return stopRequested.load(); }
    bool PortOpen() const { return portOpen.load(); }
    // Closes the port from the owning thread; true when it is closed now.
    // The worker closes and deletes its port itself when it ends, so after
    // the thread has ended this only reports.
    bool ClosePort();

    int Index() const { return index; }
    QString PortName() const;
    LinkHost *App() const { return app; }
    CGestionSerie *Receiver() const { return receiver.get(); }

    // The host's serial ports by device path: the system's, then the paths
    // of emulated loggers (SerialPorts::List).
    static QStringList ListSerialPorts();
    // Ports seen by the scanner's last pass.
    QStringList ScannedPorts() const;
    // Where the scanner gets its port list from; ListSerialPorts unless a
    // test gives its own.
    void SetPortLister(std::function<QStringList()> lister);

    std::atomic<bool> probeAnswered{false};
    std::atomic<bool> ackReceived{false};
    std::atomic<bool> endCommandSent{false};
    std::atomic<bool> forceResend{false};
    // The logger echoed the memory write that waits for its echo (receive
    // side): only that echo confirms the write, never another reply that
    // ends a read window.
    std::atomic<bool> writeEchoed{false};
    // The memory-write frame last sent, until the logger echoes it.
    QString PendingWrite() const;

protected:
    void run() override;

private:
    void RunLoggerLoop();
    void RunScanPass();
    bool OpenPort();
    void ClosePortInThread();
    // The logger's port went away (it reported a resource error, or its
    // device is gone after it had opened). A logger link never opens it
    // again, since a device plugged in meanwhile may get the same name and
    // would receive what is still queued for this logger; it marks its
    // record disconnected at once, with the queue left for the controller
    // to tell what was cut short. A port that is there but does not open
    // (another program holds it) is not lost: the commands waiting for it
    // are given up once it has not opened for LinkTimings::portOpenLimitMs,
    // and the record stays listed.
    void LosePort();
    // Reads what the port holds, waiting up to `waitMs` for the first bytes,
    // and feeds it to the receive side; the number of bytes read.
    int ReadAvailable(int waitMs);
    qint64 WriteCommandNow(int code);
    bool WriteFrame(const QString &frame);
    // Sleeps, cut short by a stop request; false when stopped.
    bool Pause(int ms);
    // One turn's sending step; true when something was written, or a frame
    // waits for the answer to the read that makes sure of the logger.
    bool SendStep();
    // A memory write whose echo did not come in its time: sent again from
    // the head of the queue, after the logger has been made sure of.
    void RequeueWrite(const QString &frame);
    // Puts a configuration read (wake, 0C) in front of everything queued.
    void PrependRead();
    // Reads again or gives the command up, as the end of a read asks.
    void AfterRead(CradleRule::ReadEnd end);
    // Ends a read whose answer is late once the line has been quiet long
    // enough, and gives up a command the line keeps from going quiet.
    void WatchQuietLine();
    // Gives up the commands that waited too long for a port that does not
    // open.
    void WatchPortOpening(bool wanted);
    // The logger may have changed since it was last made sure of.
    void ForgetLogger();
    // What the rule says of the logger, and what the link waits for, for
    // other threads.
    void PublishRule();
    // Drops the queue and the pending write: the logger on the port gives
    // no answer that says it is the record's, or none to a write, or the
    // port takes no frame. The host tells the user what was stopped, and
    // why.
    void GiveUpCommand(StoppedCommand::Reason reason);
    // The record's account of a programming frame that went out.
    void NoteProgrammingSent(const QString &frame);
    void GiveUpWrite();
    // A memory write went out, and the awaited write echoed.
    void WriteSent();
    void ConfirmWrite();
    void CheckDownloadStall();
    int Append(const QStringList &frames);
    void SetPendingWrite(const QString &frame);

    LinkHost *app;
    const int index;
    const LinkTimings timings = Timings();
    std::unique_ptr<CGestionSerie> receiver;
    std::unique_ptr<QSerialPort> port; // link thread only

    mutable QMutex queueLock; // queue, port settings, pending write, scan lists, wait
    QStringList commandQueue;
    QString portName;
    int flowSetting = 0;
    QString pendingWrite;
    QStringList scannedPorts;
    QStringList previousPorts;
    LinkWait publishedWait;
    std::function<QStringList()> portLister;

    std::atomic<bool> portOpen{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> writePending{false};
    QMutex stopLock;
    QWaitCondition stopWake;

    // Link thread only.
    bool portWasOpen = false;
    bool portLost = false;
    int resendCountdown = 0;
    int resendCount = 0;
    // Attempts in a row at the queue's head that the port did not take.
    int writeFailures = 0;
    // Making sure of the logger (link thread only, its receive side
    // included), and when the awaited read's end command went out.
    CradleRule rule;
    QElapsedTimer readSent;
    // Since the last byte came or the last read went out.
    QElapsedTimer lineActive;
    // Since a command, or a read whose answer is late, began to wait for
    // the quiet line; invalid while none waits.
    QElapsedTimer quietWait;
    // Since when the queued commands wait for the port to open.
    QElapsedTimer portWait;
    // The rule's word on the logger and on its reads as last published, for
    // any thread.
    std::atomic<bool> loggerKnown{false};
    std::atomic<bool> readOpen{false};
    // A write sent again keeps the count of its resends.
    QString requeuedWrite;
};
