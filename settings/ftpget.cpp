#include "settings/ftpget.h"

#include <QIODevice>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// The longest the loop sleeps before it looks at Abort again; Abort wakes
// it at once.
constexpr int kLongestPollMs = 1000;
constexpr int kMsPerSecond = 1000;
// Slower than this for the idle time counts as standing still.
constexpr long kLeastBytesPerSecond = 1;

// libcurl's process-wide state: set up before the first transfer, once for
// the process (a function-local static is made once, whichever thread asks
// first, and curl_global_init of the libcurl built against is thread-safe
// besides), and released when the program ends, after every transfer. A
// resolver thread an abort left behind may still wait for its lookup then;
// it uses none of that state.
class CurlLibrary {
public:
    CurlLibrary() : m_ready(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
    ~CurlLibrary()
    {
        if (m_ready)
            curl_global_cleanup();
    }
    CurlLibrary(const CurlLibrary &) = delete;
    CurlLibrary &operator=(const CurlLibrary &) = delete;

    bool Ready() const { return m_ready; }

private:
    const bool m_ready;
};

bool CurlReady()
{
    static const CurlLibrary library;
    return library.Ready();
}

bool HasLineEnd(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// libcurl counts some time-outs in whole seconds: at least one.
long WholeSeconds(int ms)
{
    return std::max(1L, long((ms + kMsPerSecond - 1) / kMsPerSecond));
}

} // namespace

FtpGet::FtpGet(Request request) : m_request(std::move(request))
{
    if (CurlReady())
        m_multi = curl_multi_init();
}

FtpGet::~FtpGet()
{
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

void FtpGet::Abort()
{
    m_abort.store(true);
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

QByteArray FtpGet::Url() const
{
    QUrl server;
    server.setScheme(QStringLiteral("ftp"));
    server.setHost(m_request.host);
    server.setPort(m_request.port);
    if (!server.isValid() || server.host().isEmpty())
        return QByteArray();
    QString path = m_request.path;
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    // "%2F": from the server's root, not from the folder the login lands in.
    return server.toEncoded() + "/%2F" + QUrl::toPercentEncoding(path, "/");
}

FtpGet::Result FtpGet::Run(QIODevice &sink)
{
    Result result;
    result.outcome = Transfer(sink);
    result.sha256 = m_hash.result();
    return result;
}

FtpGet::Outcome FtpGet::Transfer(QIODevice &sink)
{
    // A line end would close the command it is sent in and begin another.
    if (HasLineEnd(m_request.user) || HasLineEnd(m_request.password) || HasLineEnd(m_request.path))
        return Outcome::Failed;
    const QByteArray url = Url();
    CURL *easy = m_multi && !url.isEmpty() ? curl_easy_init() : nullptr;
    if (!easy)
        return Outcome::Failed;
    m_sink = &sink;
    const QByteArray user = m_request.user.toUtf8();
    const QByteArray password = m_request.password.toUtf8();

    CURLcode code = SetOptions(easy, url, user, password);
    if (code == CURLE_OK)
        code = Perform(easy);
    curl_easy_cleanup(easy);
    m_sink = nullptr;
    if (m_abort.load())
        return Outcome::Aborted;
    if (m_passedBound || code == CURLE_FILESIZE_EXCEEDED)
        return Outcome::TooLarge;
    if (code == CURLE_OK)
        return Outcome::Done;
    return code == CURLE_REMOTE_FILE_NOT_FOUND ? Outcome::NotFound : Outcome::Failed;
}

CURLcode FtpGet::Perform(CURL *easy)
{
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode code = CURLE_FAILED_INIT;
    int running = 0;
    do {
        if (curl_multi_perform(m_multi, &running) != CURLM_OK
            || (running > 0 && curl_multi_poll(m_multi, nullptr, 0, kLongestPollMs, nullptr) != CURLM_OK))
            break;
    } while (running > 0 && !m_abort.load());
    int left = 0;
    while (const CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            code = message->data.result;
    }
    // A transfer still under way ends here: both connections are closed
    // without waiting for the server, and a name still being resolved is
    // left to the resolver thread (CURLOPT_QUICK_EXIT).
    curl_multi_remove_handle(m_multi, easy);
    return code;
}

CURLcode FtpGet::SetOptions(CURL *easy, const QByteArray &url, const QByteArray &user, const QByteArray &password)
{
    // Each option is checked: a libcurl that does not take one would fetch
    // otherwise than written here (with any protocol it knows, through a
    // proxy, or with an abort held up by the resolver), so it fetches
    // nothing. The first refusal is the outcome.
    CURLcode code = CURLE_OK;
    const auto set = [&code](CURLcode result) {
        if (code == CURLE_OK)
            code = result;
    };
    const long idleSeconds = WholeSeconds(m_request.idleTimeoutMs);
    set(curl_easy_setopt(easy, CURLOPT_URL, url.constData()));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp"));
    // A request's path goes to the server as it is written, "." and ".."
    // included. The update check's paths hold neither, so for them this
    // changes nothing.
    set(curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L));
    set(curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData()));
    set(curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData()));
    // Straight to the server: no proxy named in the environment comes
    // between.
    set(curl_easy_setopt(easy, CURLOPT_PROXY, ""));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    // Debian's libcurl resolves a name on a thread of its own. Without
    // this, ending a transfer during a resolution waits for it, as long as
    // the name server takes. With it, the resolver thread is detached: it
    // ends by itself once the lookup returns, frees only what it holds
    // (its own copy of the name and the lookup's result) and touches
    // nothing of the transfer's.
    set(curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L));
    // SIZE and RETR with the whole path, as from the root.
    set(curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD)));
    set(curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 1L));
    set(curl_easy_setopt(easy, CURLOPT_FTP_SKIP_PASV_IP, 1L));
    // Held against the size the server tells before RETR; the write below
    // holds the bytes against it while they come.
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_request.byteLimit)));
    set(curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, long(kReadChunk)));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_request.idleTimeoutMs)));
    set(curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, idleSeconds));
    set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kLeastBytesPerSecond));
    set(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, idleSeconds));
    // The connection ends with the transfer, on this thread, where its QUIT
    // may wait for the server; none is kept for the handle's clean-up.
    set(curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FtpGet::Write));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, this));
    set(curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &FtpGet::Progress));
    set(curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this));
    set(curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L));
    return code;
}

size_t FtpGet::Write(char *bytes, size_t size, size_t count, void *self)
{
    auto *get = static_cast<FtpGet *>(self);
    const qint64 length = qint64(size * count);
    const qint64 received = get->Received() + length;
    if (get->m_abort.load())
        return CURL_WRITEFUNC_ERROR;
    if (received > get->m_request.byteLimit) {
        get->m_passedBound = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (get->m_sink->write(bytes, length) != length)
        return CURL_WRITEFUNC_ERROR;
    get->m_hash.addData(bytes, int(length));
    get->m_received.store(received, std::memory_order_relaxed);
    return size * count;
}

int FtpGet::Progress(void *self, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t)
{
    auto *get = static_cast<FtpGet *>(self);
    if (downloadTotal > 0)
        get->m_total.store(downloadTotal, std::memory_order_relaxed);
    // libcurl asks at least once a second, also while it waits for a reply.
    return get->m_abort.load() ? 1 : 0;
}
