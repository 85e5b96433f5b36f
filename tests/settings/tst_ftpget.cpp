// The FTP fetcher of the update check against a scripted loopback server
// that behaves as real servers may: replies of several lines, an overlong
// line, a passive reply that names another host, a close right after the
// transfer, sizes that do not hold, silence; and an abort while it waits.

#include "settings/ftpget.h"

#include "tests/settings/updatefixture.h"

#include <QtTest>

#include <QBuffer>
#include <QThread>

#include <algorithm>
#include <memory>

using namespace updatefixture;

namespace {

const QString kPath = QStringLiteral("/VentraPlus/Upgrade.exe");
// Several reads of the data connection.
constexpr qint64 kFileBytes = 200 * 1024;
constexpr qint64 kAmpleLimit = 1024 * 1024;
// What the scripted server's SIZE reply is off by (ftp_script.py).
constexpr qint64 kSizeError = 10;
// The idle time-out of a server that stands still.
constexpr int kSilentIdleMs = 1000;
// Longer than any test: only an abort ends such a transfer.
constexpr int kNeverMs = 3600 * 1000;
constexpr int kWaitMs = 20000;

QByteArray FileBytes()
{
    QByteArray bytes(kFileBytes, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// Keeps what it is handed, and the largest piece.
class Sink : public QBuffer {
public:
    qint64 largest = 0;

    Sink() { open(QIODevice::WriteOnly); }

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        largest = std::max(largest, length);
        return QBuffer::writeData(data, length);
    }
};

// The scripted server with the file at kPath.
struct ScriptedServer {
    QTemporaryDir dir;
    QString log = dir.filePath(QStringLiteral("server.log"));
    std::unique_ptr<LoopbackServer> server;

    explicit ScriptedServer(const QStringList &options)
    {
        const QString root = dir.filePath(QStringLiteral("root"));
        WriteFile(root + kPath, FileBytes());
        server = StartFtpServer(kScriptedServer, root, QString(), QStringList{QStringLiteral("--log"), log} + options);
    }
    FtpGet::Request Request(const QString &path, qint64 limit, int idleMs) const
    {
        FtpGet::Request request;
        request.host = QStringLiteral("127.0.0.1");
        request.port = server->Port();
        request.user = kUser;
        request.password = kPassword;
        request.path = path;
        request.byteLimit = limit;
        request.idleTimeoutMs = idleMs;
        return request;
    }
    // One line for each connection, command and stall, in order.
    QList<QByteArray> Log() const { return ReadFile(log).split('\n'); }
};

} // namespace

class TestFtpGet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fetch_data();
    void fetch();
    void abort_data();
    void abort();
};

void TestFtpGet::initTestCase()
{
    QVERIFY2(ServerCanRun(), "needs /usr/bin/python3");
}

void TestFtpGet::fetch_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("outcome");
    // Done: how many of the file's first bytes the sink holds, and nothing
    // else.
    QTest::addColumn<qint64>("kept");
    // Whether the file was asked for (RETR).
    QTest::addColumn<bool>("asked");
    using Outcome = FtpGet::Outcome;
    const int idle = FtpGet::kIdleTimeoutMs;
    const auto mode = [](const char *name) { return QStringList{QStringLiteral("--mode"), QLatin1String(name)}; };
    QTest::newRow("plain") << QStringList() << kPath << kAmpleLimit << idle << int(Outcome::Done) << kFileBytes
                           << true;
    // An inner line that begins with digits and a blank ends no reply.
    QTest::newRow("greeting and login of several lines")
        << mode("multiline") << kPath << kAmpleLimit << idle << int(Outcome::Done) << kFileBytes << true;
    // Its tail is no reply to USER: the login is not skipped.
    QTest::newRow("5,000-byte greeting") << mode("long-greeting") << kPath << kAmpleLimit << idle
                                         << int(Outcome::Done) << kFileBytes << true;
    QTest::newRow("EPSV only") << mode("no-pasv") << kPath << kAmpleLimit << idle << int(Outcome::Done)
                               << kFileBytes << true;
    // The data connection goes to the server, not to the host named.
    QTest::newRow("PASV naming another host") << mode("no-epsv") + mode("pasv-elsewhere") << kPath << kAmpleLimit
                                              << idle << int(Outcome::Done) << kFileBytes << true;
    QTest::newRow("closed right after 226") << mode("close-after-226") << kPath << kAmpleLimit << idle
                                            << int(Outcome::Done) << kFileBytes << true;
    // What SIZE told is what is taken; the bytes past it are not read.
    QTest::newRow("more bytes than SIZE") << mode("more-than-size") << kPath << kAmpleLimit << idle
                                          << int(Outcome::Done) << kFileBytes - kSizeError << true;
    QTest::newRow("fewer bytes than SIZE") << mode("less-than-size") << kPath << kAmpleLimit << idle
                                           << int(Outcome::Failed) << qint64(0) << true;
    QTest::newRow("SIZE over the bound") << QStringList() << kPath << kFileBytes - 1 << idle
                                         << int(Outcome::TooLarge) << qint64(0) << false;
    QTest::newRow("no SIZE, within the bound") << mode("no-size") << kPath << kFileBytes << idle
                                               << int(Outcome::Done) << kFileBytes << true;
    QTest::newRow("no SIZE, past the bound") << mode("no-size") << kPath << kFileBytes / 2 << idle
                                             << int(Outcome::TooLarge) << qint64(0) << true;
    // "." and ".." reach the server as written; it resolves them.
    QTest::newRow("dot segments as written")
        << QStringList() << QStringLiteral("/VentraPlus/../VentraPlus/./Upgrade.exe") << kAmpleLimit << idle
        << int(Outcome::Done) << kFileBytes << true;
    QTest::newRow("no such file") << QStringList() << QStringLiteral("/VentraPlus/Missing.exe") << kAmpleLimit
                                  << idle << int(Outcome::NotFound) << qint64(0) << false;
    QTest::newRow("server never answers") << mode("silent") << kPath << kAmpleLimit << kSilentIdleMs
                                          << int(Outcome::Failed) << qint64(0) << false;
    QTest::newRow("transfer stands still") << QStringList{QStringLiteral("--stall"), QStringLiteral("Upgrade.exe")}
                                           << kPath << kAmpleLimit << kSilentIdleMs << int(Outcome::Failed)
                                           << qint64(0) << true;
    // No line of a name becomes a command of its own.
    QTest::newRow("line end in the path") << QStringList() << kPath + QStringLiteral("\r\nDELE ") + kPath
                                          << kAmpleLimit << idle << int(Outcome::Failed) << qint64(0) << false;
}

void TestFtpGet::fetch()
{
    QFETCH(QStringList, options);
    QFETCH(QString, path);
    QFETCH(qint64, limit);
    QFETCH(int, idleMs);
    QFETCH(int, outcome);
    QFETCH(qint64, kept);
    QFETCH(bool, asked);
    ScriptedServer server(options);
    QVERIFY(server.server->Port() > 0);
    Sink sink;
    FtpGet get(server.Request(path, limit, idleMs));
    const FtpGet::Result result = get.Run(sink);
    QCOMPARE(int(result.outcome), outcome);
    // Never past the bound, and never more than a read at once.
    QVERIFY2(sink.size() <= limit, QByteArray::number(sink.size()).constData());
    QVERIFY2(sink.largest <= FtpGet::kReadChunk, QByteArray::number(sink.largest).constData());
    if (outcome == int(FtpGet::Outcome::Done)) {
        QCOMPARE(sink.size(), kept);
        QVERIFY(sink.data() == FileBytes().left(kept));
        QCOMPARE(result.sha256, QCryptographicHash::hash(sink.data(), QCryptographicHash::Sha256));
        QCOMPARE(get.Received(), kept);
    }
    const QList<QByteArray> log = server.Log();
    QCOMPARE(log.contains("RETR " + path.toUtf8()), asked);
    QVERIFY(std::none_of(log.cbegin(), log.cend(), [](const QByteArray &line) { return line.startsWith("DELE"); }));
}

void TestFtpGet::abort_data()
{
    QTest::addColumn<QStringList>("options");
    // The server's line once the client waits for it.
    QTest::addColumn<QByteArray>("waiting");
    QTest::newRow("during the transfer") << QStringList{QStringLiteral("--stall"), QStringLiteral("Upgrade.exe")}
                                         << QByteArray("stalled");
    QTest::newRow("while the server says nothing")
        << QStringList{QStringLiteral("--mode"), QStringLiteral("silent")} << QByteArray("connect");
}

void TestFtpGet::abort()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, waiting);
    ScriptedServer server(options);
    QVERIFY(server.server->Port() > 0);
    Sink sink;
    FtpGet get(server.Request(kPath, kAmpleLimit, kNeverMs));
    FtpGet::Result result;
    const std::unique_ptr<QThread> thread(QThread::create([&] { result = get.Run(sink); }));
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(server.Log().contains(waiting), kWaitMs);
    get.Abort();
    QVERIFY(thread->wait(kWaitMs));
    QCOMPARE(result.outcome, FtpGet::Outcome::Aborted);
    // The server sees the client gone.
    QTRY_VERIFY_WITH_TIMEOUT(server.Log().contains("disconnect"), kWaitMs);
}

QTEST_MAIN(TestFtpGet)
#include "tst_ftpget.moc"
