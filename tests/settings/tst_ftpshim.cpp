// The FTP fetcher and the update check under a shimmed system
// (support/curlshim.c), each case in a child process of its own (this
// program run again) so that the shim never reaches the test runner:
// - a name server that takes 8 s: aborting a fetch, ending its worker and
//   ending the check each return well before it answers;
// - a libcurl that refuses an option the fetch relies on: nothing is
//   fetched, the server is not even called.

#include "settings/cupdate.h"
#include "settings/ftpget.h"
#include "settings/ftpworker.h"

#include "tests/settings/updatefixture.h"

#include <QtTest>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <memory>

using namespace updatefixture;

namespace {

const char *const kChildSwitch = "--shim-child";
// The shim answers every lookup, slowly; this name only keeps a real
// resolver from answering at once if the shim were missing.
const QString kSlowHost = QStringLiteral("update.example.invalid");
const QString kPath = QStringLiteral("/VentraPlus/install.ini");
// An abort, the worker's end and the check's end return within a second or
// so, well before the shim's lookup of 8 s ends.
constexpr qint64 kPromptMs = 1500;
constexpr int kWaitMs = 20000;
// A child ends well within this, however loaded the machine.
constexpr int kChildWaitMs = 60000;
// Longer than any test: only an abort ends the fetch.
constexpr int kNeverMs = 3600 * 1000;

FtpGet::Request Request(const QString &host, int port)
{
    FtpGet::Request request;
    request.host = host;
    request.port = port;
    request.user = kUser;
    request.password = kPassword;
    request.path = kPath;
    request.byteLimit = CUpdate::kMaxInfoBytes;
    request.idleTimeoutMs = kNeverMs;
    return request;
}

// The child waits, with events running, until libcurl's resolver is in the
// shim.
bool Resolving()
{
    const QString mark = qEnvironmentVariable("VP_SHIM_RESOLVING");
    return QTest::qWaitFor([&] { return QFile::exists(mark); }, kWaitMs);
}

// What a child does: "abort", "worker" and "check" end a fetch that waits
// for the name server and print how long that took ("ms <n>"); "fetch
// <port>" fetches from the loopback server and prints the outcome
// ("outcome <n>"). Exit code 1 when the shim was never asked.
int RunChild(const QStringList &arguments)
{
    const QString mode = arguments.value(0);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    if (mode == QLatin1String("fetch")) {
        FtpGet get(Request(QStringLiteral("127.0.0.1"), arguments.value(1).toInt()));
        std::printf("outcome %d\n", int(get.Run(sink).outcome));
        return 0;
    }
    if (mode == QLatin1String("abort")) {
        FtpGet get(Request(kSlowHost, 21));
        const std::unique_ptr<QThread> thread(QThread::create([&] { get.Run(sink); }));
        thread->start();
        if (!Resolving())
            return 1;
        timer.start();
        get.Abort();
        thread->wait();
    } else if (mode == QLatin1String("worker")) {
        auto worker = std::make_unique<FtpWorker>(Request(kSlowHost, 21), sink);
        worker->start();
        if (!Resolving())
            return 1;
        timer.start();
        worker.reset();
    } else {
        QWidget mainWindow;
        CUpdate::Server server;
        server.host = kSlowHost;
        server.user = kUser;
        server.password = kPassword;
        server.publicKeyHex = KeyPair().Hex();
        auto update = std::make_unique<CUpdate>(&mainWindow, server);
        update->StartCheck(kProduct, kVersion, QStringLiteral("12/21/2017"));
        if (!Resolving())
            return 1;
        timer.start();
        update.reset();
    }
    std::printf("ms %lld\n", static_cast<long long>(timer.elapsed()));
    return 0;
}

struct ChildRun {
    int exitCode = -1;
    // The child's line "<key> <n>".
    qint64 value = -1;
};

// Runs this program as a child with the shim preloaded and `variables` set.
ChildRun RunWithShim(const QStringList &arguments, const QProcessEnvironment &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variables);
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VP_CURL_SHIM));
    // In the sanitizer run the shim comes before the sanitizer's runtime,
    // which is fine for a shim that replaces no allocation.
    QStringList asan = environment.value(QStringLiteral("ASAN_OPTIONS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    asan << QStringLiteral("verify_asan_link_order=0");
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan.join(QLatin1Char(':')));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QLatin1String(kChildSwitch)} + arguments);
    ChildRun run;
    if (!child.waitForFinished(kChildWaitMs)) {
        child.kill();
        child.waitForFinished(kChildWaitMs);
        return run;
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() == 2)
        run.value = words.at(1).toLongLong();
    return run;
}

} // namespace

class TestFtpShim : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void endsWhileResolving_data();
    void endsWhileResolving();
    void refusedOptionFetchesNothing_data();
    void refusedOptionFetchesNothing();
};

void TestFtpShim::initTestCase()
{
    QVERIFY2(ServerCanRun(), "needs /usr/bin/python3");
}

void TestFtpShim::endsWhileResolving_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("fetch aborted") << "abort";
    QTest::newRow("worker destroyed") << "worker";
    QTest::newRow("check destroyed") << "check";
}

void TestFtpShim::endsWhileResolving()
{
    QFETCH(QString, mode);
    QTemporaryDir dir;
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("VP_SHIM_RESOLVING"), dir.filePath(QStringLiteral("resolving")));
    const ChildRun run = RunWithShim(QStringList{mode}, variables);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.value >= 0);
    QVERIFY2(run.value < kPromptMs, QByteArray::number(run.value).constData());
}

void TestFtpShim::refusedOptionFetchesNothing_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("outcome");
    const int failed = int(FtpGet::Outcome::Failed);
    // The shim itself lets the fetch through.
    QTest::newRow("none refused") << 0 << int(FtpGet::Outcome::Done);
    // Any protocol libcurl knows would do.
    QTest::newRow("protocols") << int(CURLOPT_PROTOCOLS_STR) << failed;
    // A path with "." or ".." would reach the server otherwise written.
    QTest::newRow("path as written") << int(CURLOPT_PATH_AS_IS) << failed;
    QTest::newRow("no proxy") << int(CURLOPT_PROXY) << failed;
    // An abort would wait for the name server.
    QTest::newRow("quick exit") << int(CURLOPT_QUICK_EXIT) << failed;
}

void TestFtpShim::refusedOptionFetchesNothing()
{
    QFETCH(int, option);
    QFETCH(int, outcome);
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("server.log"));
    WriteFile(dir.filePath(QStringLiteral("root")) + kPath, "[MAIN]\r\nNAME=VentraPlus\r\nVERSION=1.16.59\r\n");
    const auto server = StartFtpServer(kScriptedServer, dir.filePath(QStringLiteral("root")), QString(),
                                       QStringList{QStringLiteral("--log"), log});
    QVERIFY(server->Port() > 0);
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("VP_SHIM_REFUSE_OPTION"), QString::number(option));
    const ChildRun run = RunWithShim(QStringList{QStringLiteral("fetch"), QString::number(server->Port())}, variables);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.value, qint64(outcome));
    QCOMPARE(ReadFile(log).split('\n').contains("connect"), outcome == int(FtpGet::Outcome::Done));
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kChildSwitch) == 0) {
        QApplication app(argc, argv);
        return RunChild(app.arguments().mid(2));
    }
    QTEST_MAIN_IMPL(TestFtpShim)
}

#include "tst_ftpshim.moc"
