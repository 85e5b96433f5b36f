// The automatic e-mail job on its own: its steps and their progress, and an
// SMTP exchange with a mail server that hangs, which holds up neither the
// job's timer nor any other timer of the window's thread.

#include "reports/csendemail.h"

#include "support/fakelinkhost.h"
#include "support/stallingserver.h"

#include <QtTest>

#include <QMutexLocker>
#include <QTimer>

#include <memory>

class TestCSendEmail : public QObject {
    Q_OBJECT

private slots:
    void stallingServerLeavesWindowRunning();
};

void TestCSendEmail::stallingServerLeavesWindowRunning()
{
    StallingServer server;
    QVERIFY(server.port() != 0);
    FakeLinkHost host;
    {
        auto record = std::make_unique<LoggerRecord>();
        record->serialNumber = QStringLiteral("SN-5");
        host.loggers.Append(*record);
    }
    CSendEmail::Account account;
    account.host = QStringLiteral("127.0.0.1");
    account.port = server.port();
    account.user = QStringLiteral("mailer");
    account.password = QStringLiteral("secret");
    account.senderEmail = QStringLiteral("desk@example.com");
    account.recipientEmail = QStringLiteral("anna@example.com");
    QList<int> progress;
    auto job = std::make_unique<CSendEmail>(&host, nullptr, account, nullptr,
                                            [&progress](int value) { progress << value; });
    int windowTicks = 0;
    QTimer window;
    connect(&window, &QTimer::timeout, [&windowTicks] { ++windowTicks; });
    window.start(CSendEmail::kTickMs);

    job->Start(0);
    // The job's own timer runs the steps; the exchange then waits for the
    // server's greeting while the timers go on.
    constexpr int kTicksSeen = 10;
    QTRY_VERIFY(server.taken() == 1 && windowTicks >= kTicksSeen);
    const int ticksAtSend = windowTicks;
    QTRY_VERIFY(windowTicks >= ticksAtSend + kTicksSeen);
    QCOMPARE(job->state, CSendEmail::kStateSend);
    QCOMPARE(progress, (QList<int>{0, 20, 40, 65, 80}));

    // A job that goes while it waits ends its exchange and reports nothing.
    job.reset();
    QCOMPARE(progress.last(), 80);
    QVERIFY(!host.loggers.Lock()->first().emailSent);
}

QTEST_MAIN(TestCSendEmail)
#include "tst_csendemail.moc"
