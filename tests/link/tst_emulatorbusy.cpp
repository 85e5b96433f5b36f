// The logger emulator's busy time: a frame the host sends before the
// logger's busy time after a commit is over is lost, one sent after it is
// taken, also when the emulator was held up and reads both frames at once
// (as on a loaded machine).

#include "link/ccomm.h"
#include "tests/link/linkfixture.h"
#include "tests/support/fastlinktimings.h"

#include <QScopeGuard>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

class TestEmulatorBusy : public QObject {
    Q_OBJECT

private slots:
    void busyAfterCommit_data();
    void busyAfterCommit();

private:
    // Only reached when a frame never shows in the emulator's log.
    static constexpr int kLogWaitMs = 60000;
};

void TestEmulatorBusy::busyAfterCommit_data()
{
    QTest::addColumn<int>("commitPauseMs");
    QTest::addColumn<int>("hostPauseMs");
    QTest::addColumn<bool>("heldUp");
    QTest::addColumn<QStringList>("log");

    // The logger is busy for half the link's pause after the commit.
    const QStringList taken{"0700", "0C"};
    const QStringList lost{"0700", "busy 0C"};
    QTest::newRow("host keeps its pause") << 400 << 400 << false << taken;
    QTest::newRow("host keeps its pause, emulator held up") << 400 << 400 << true << taken;
    QTest::newRow("host keeps no pause") << 20000 << 0 << false << lost;
    QTest::newRow("host keeps no pause, emulator held up") << 20000 << 0 << true << lost;
}

void TestEmulatorBusy::busyAfterCommit()
{
    QFETCH(int, commitPauseMs);
    QFETCH(int, hostPauseMs);
    QFETCH(bool, heldUp);
    QFETCH(QStringList, log);

    LinkTimings timings;
    timings.pauseAfterCommitMs = commitPauseMs;
    const ScopedLinkTimings scoped(timings);
    LoggerEmulator emulator(EmulatorScript());
    const QString port = emulator.Start({"--firmware", "306"});
    QVERIFY(!port.isEmpty());
    const int fd = ::open(QFile::encodeName(port).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    const pid_t pid = pid_t(emulator.ProcessId());
    const auto cleanup = qScopeGuard([fd, pid] {
        ::kill(pid, SIGCONT);
        ::close(fd);
    });

    auto send = [fd](const QByteArray &frame) {
        return ::write(fd, frame.constData(), size_t(frame.size())) == frame.size();
    };
    if (heldUp)
        QCOMPARE(::kill(pid, SIGSTOP), 0);
    QVERIFY(send(".0700\r"));
    // The host's pause after the commit.
    if (hostPauseMs > 0)
        QTest::qSleep(hostPauseMs);
    QVERIFY(send(".0C\r"));
    if (heldUp)
        QCOMPARE(::kill(pid, SIGCONT), 0);
    QTRY_COMPARE_WITH_TIMEOUT(emulator.Commands().size(), 2, kLogWaitMs);
    QCOMPARE(emulator.Commands(), log);
}

QTEST_GUILESS_MAIN(TestEmulatorBusy)
#include "tst_emulatorbusy.moc"
