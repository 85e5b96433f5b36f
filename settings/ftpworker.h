#pragma once

#include "settings/ftpget.h"

#include <QThread>

#include <atomic>

class QIODevice;

// Fetches one file (FtpGet) on a thread of its own: the transfer waits for
// the server, up to the idle time-out for each reply, which must never hold
// up the window. The worker fills in its own result and then raises its
// flag; the owner takes the result once it sees the flag. The sink is the
// worker's alone from `start` until then.
class FtpWorker : public QThread {
public:
    // The sink must outlive the worker.
    FtpWorker(const FtpGet::Request &request, QIODevice &sink, QObject *parent = nullptr);
    // Stops a running transfer and waits for it: it ends within a second,
    // whatever it waits for (FtpGet::Abort). Nothing is reported then, and
    // the sink holds nothing to keep.
    ~FtpWorker() override;

    // Whether the transfer has ended: from then on the result and the sink
    // are the owner's again.
    bool Ended() const { return m_ended.load(std::memory_order_acquire); }
    // Read once it has ended.
    FtpGet::Result Result() const { return m_result; }
    // While it runs: the bytes received so far and the size the server told
    // (-1 while it told none).
    qint64 Received() const { return m_get.Received(); }
    qint64 Total() const { return m_get.Total(); }

protected:
    void run() override;

private:
    FtpGet m_get;
    QIODevice &m_sink;
    FtpGet::Result m_result;
    // Raised by the worker once the result is written (release), looked at
    // by the owner before it reads the result (acquire).
    std::atomic<bool> m_ended{false};
};
