#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <atomic>

#include <curl/curl.h>

class QIODevice;

// One file fetched from an FTP server by libcurl, in binary type and passive
// mode (EPSV, PASV when the server refuses it), on a connection of its own.
// The data connection goes to the server the control connection talks to,
// whatever host a PASV reply names. A file the server says is larger than
// the bound is not asked for, and a transfer that passes the bound is cut
// at once. What arrives goes to the sink as it comes, in pieces of at most
// kReadChunk bytes, and is hashed on the way, so nothing of the file piles
// up in memory.
//
// Run blocks until the transfer ends, which may take as long as the server
// lets it: run it on a thread of its own (FtpWorker), never the window's.
class FtpGet {
public:
    enum class Outcome {
        Done,
        NotFound, // the server has no such file
        TooLarge, // larger than the bound
        Failed,   // refused, broken off, timed out or not understood
        Aborted
    };

    // A server that has not answered a command for this long, or a
    // transfer slower than a byte a second for this long (libcurl's speed
    // over its last few seconds), is given up.
    static constexpr int kIdleTimeoutMs = 30000;
    // The most a read of the data connection takes in at once; the rest
    // waits with the server.
    static constexpr qint64 kReadChunk = 64 * 1024;

    struct Request {
        QString host;
        int port = 21;
        QString user;
        QString password;
        // From the server's root.
        QString path;
        qint64 byteLimit = 0;
        int idleTimeoutMs = kIdleTimeoutMs;
    };

    struct Result {
        Outcome outcome = Outcome::Failed;
        // SHA-256 of every byte handed to the sink.
        QByteArray sha256;
    };

    explicit FtpGet(Request request);
    ~FtpGet();
    FtpGet(const FtpGet &) = delete;
    FtpGet &operator=(const FtpGet &) = delete;

    // Fetches the file into `sink`, which is open for writing; once only.
    // What the sink holds after any outcome but Done is to be thrown away.
    Result Run(QIODevice &sink);
    // From any thread, at any time: Run ends with Aborted within a second,
    // also while libcurl waits for a reply or for the name server (the
    // lookup is then left to a resolver thread that ends by itself).
    void Abort();

    // From any thread: the bytes received so far, and the size the server
    // told (-1 while it told none).
    qint64 Received() const { return m_received.load(std::memory_order_relaxed); }
    qint64 Total() const { return m_total.load(std::memory_order_relaxed); }

private:
    // libcurl's callbacks; `self` is the FtpGet.
    static size_t Write(char *bytes, size_t size, size_t count, void *self);
    static int Progress(void *self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                        curl_off_t uploaded);
    // The transfer's URL: the path from the server's root, every part
    // percent-encoded.
    QByteArray Url() const;
    Outcome Transfer(QIODevice &sink);
    // Every option of the transfer; the first one libcurl refuses.
    CURLcode SetOptions(CURL *easy, const QByteArray &url, const QByteArray &user, const QByteArray &password);
    // Runs the transfer until it ends or is aborted: libcurl's outcome.
    CURLcode Perform(CURL *easy);

    const Request m_request;
    CURLM *m_multi = nullptr;
    std::atomic<bool> m_abort{false};
    std::atomic<qint64> m_received{0};
    std::atomic<qint64> m_total{-1};
    // Run's own; the callbacks reach them through `self`.
    QIODevice *m_sink = nullptr;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    bool m_passedBound = false;
};
