// Peak memory of one update download of the largest size allowed (64 MB)
// from a loopback FTP server (pyftpdlib) into a file, as the update check
// makes it: the high-water mark of the process's resident memory
// (/proc/self/status, VmHWM) before and after. The file goes to disk as it
// comes, so the download should add little more than a read buffer. A
// program of its own, so no earlier benchmark's memory is counted.
#include "settings/cupdate.h"
#include "settings/ftpworker.h"
#include "support/loopbackserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr double kKiBPerMiB = 1024.0;
constexpr double kMsPerSecond = 1000.0;
const QString kUser = QStringLiteral("upgrade");
const QString kPassword = QStringLiteral("bench");

// VmHWM in kB.
qint64 HighWaterKiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').at(0).toLongLong();
    }
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("server"));
    QDir().mkpath(root + QStringLiteral("/VentraPlus"));
    // Sparse: made at once, read as zeros.
    QFile updater(root + QStringLiteral("/VentraPlus/Upgrade.exe"));
    if (!updater.open(QIODevice::WriteOnly) || !updater.resize(CUpdate::kMaxUpdaterBytes))
        return 1;
    updater.close();
    LoopbackServer server(QStringLiteral(VP_TEST_DATA_DIR "/settings/ftp_server.py"),
                          {QStringLiteral("--root"), root, QStringLiteral("--user"), kUser,
                           QStringLiteral("--password"), kPassword});
    if (server.Port() == 0)
        return 1;

    FtpGet::Request request;
    request.host = QStringLiteral("127.0.0.1");
    request.port = server.Port();
    request.user = kUser;
    request.password = kPassword;
    request.path = QStringLiteral("/VentraPlus/Upgrade.exe");
    request.byteLimit = CUpdate::kMaxUpdaterBytes;
    QSaveFile file(dir.filePath(QStringLiteral("Upgrade.exe")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    const qint64 before = HighWaterKiB();
    QElapsedTimer clock;
    clock.start();
    FtpWorker worker(request, file);
    worker.start();
    worker.wait();
    const qint64 ms = clock.elapsed();
    const qint64 after = HighWaterKiB();
    const bool done = worker.Result().outcome == FtpGet::Outcome::Done && file.commit();

    std::printf("download %s, %lld bytes in %.2f s\n", done ? "done" : "FAILED",
                static_cast<long long>(QFile(file.fileName()).size()), ms / kMsPerSecond);
    std::printf("peak resident memory before the download: %.1f MiB\n", before / kKiBPerMiB);
    std::printf("peak resident memory after the download: %.1f MiB\n", after / kKiBPerMiB);
    return done ? 0 : 1;
}
