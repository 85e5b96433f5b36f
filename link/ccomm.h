#pragma once

#include "link/linktimings.h"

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
    // A confirming read that brings no answer in time is sent this many
    // more times before the command is given up.
    static constexpr int kMaxConfirmRereads = 2;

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
    int QueueCommandByte(int code, int value);
    int QueueCommandLong(int code, quint32 value);
    int QueueReadBytes(int address, int length);
    int QueueWriteBlock(int address, const unsigned char *data, int length);
    int QueueLength() const;
    QStringList QueuedFrames() const;
    // Whether a memory write still waits for its echo.
    bool WritePending() const { return writePending.load(); }
    // Whether a programming is under way: a memory write waits for its echo,
    // or a write, prepare or commit frame is still queued.
    bool ProgrammingPending() const;

    // --- Making sure of the logger before a command acts -------------------
    // A cradle's serial adapter stays plugged in while the loggers in it are
    // changed, so the port alone does not say which logger a command
    // reaches. Queues a read of the logger's configuration (wake, 0C) and a
    // hold behind it: nothing queued after the hold is sent until the
    // receive side has judged that read to show the record's own logger.
    // When it shows another, the receive side drops the queue; when no
    // answer comes, the link reads again and then drops it, and the user is
    // told. The queue length afterwards.
    int QueueConfirmRead();
    // What QueueConfirmRead queues.
    static QStringList ConfirmReadFrames();
    // Whether frames would write to the logger or download from it: memory
    // writes, the prepare, commit and erase, a clock set, the download, or a
    // hold for a confirming read in front of such frames.
    static bool WritesOrDownloads(const QStringList &frames);

    // --- Hand-over with the receive side (link thread) -------------------
    // The configuration reply the receive side takes next answers the read
    // of a hold; it takes this (and clears it) with the reply.
    std::atomic<bool> confirmAwaited{false};
    // The receive side judged that reply to show the record's logger: the
    // frames behind the hold go on.
    std::atomic<bool> confirmed{false};
    // Empties the queue and forgets a write waiting for its echo and a
    // hold's read; what was queued comes back (link thread).
    QStringList DropQueue();
    // Puts a configuration read (wake, 0C) in front of everything queued:
    // the receive side asks for it when a read could not be judged
    // (link thread).
    void PrependRead();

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
    // The memory-write frame last sent, until the logger echoes it.
    QString PendingWrite() const;

protected:
    void run() override;

private:
    void RunLoggerLoop();
    void RunScanPass();
    bool OpenPort();
    void ClosePortInThread();
    // The logger's port went away (it reported a resource error, or it no
    // longer opens after it had opened). A logger link never opens it
    // again, since a device plugged in meanwhile may get the same name and
    // would receive what is still queued for this logger; it marks its
    // record disconnected at once, with the queue left for the controller
    // to tell what was cut short.
    void LosePort();
    // Reads what the port holds, waiting up to `waitMs` for the first bytes,
    // and feeds it to the receive side; the number of bytes read.
    int ReadAvailable(int waitMs);
    qint64 WriteCommandNow(int code);
    bool WriteFrame(const QString &frame);
    // Sleeps, cut short by a stop request; false when stopped.
    bool Pause(int ms);
    // One turn's sending step; true when something was written, or a hold
    // still waits for the answer to its read.
    bool SendStep();
    // The step of a hold at the head of the queue.
    bool ConfirmStep();
    void GiveUpWrite();
    // Drops the queue and the pending write and reports `text`.
    void GiveUpTransfer(const QString &text);
    void CheckDownloadStall();
    int Append(const QStringList &frames);
    void SetPendingWrite(const QString &frame);

    LinkHost *app;
    const int index;
    const LinkTimings timings = Timings();
    std::unique_ptr<CGestionSerie> receiver;
    std::unique_ptr<QSerialPort> port; // link thread only

    mutable QMutex queueLock; // queue, port settings, pending write, scan lists
    QStringList commandQueue;
    QString portName;
    int flowSetting = 0;
    QString pendingWrite;
    QStringList scannedPorts;
    QStringList previousPorts;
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
    // Since the end command of a hold's read went out, and the reads of the
    // hold sent again for want of an answer.
    QElapsedTimer confirmSent;
    int confirmRereads = 0;
};
