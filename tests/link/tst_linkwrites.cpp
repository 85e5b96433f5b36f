// Memory writes over the serial link against the logger emulator: a lost
// or garbled echo is resent, a write never confirmed or never taken by the
// port ends the transfer with one report.

#include "link/ccomm.h"
#include "tests/link/linksession.h"
#include "tests/support/fastlinktimings.h"

#include <QRegularExpression>
#include <QtTest>

#include <optional>

namespace {

// For a write that is never confirmed or never taken: no late echo needs
// waiting for, so the resends come sooner; how many are sent is the same.
LinkTimings GiveUpTimings()
{
    LinkTimings timings = FastLinkTimings();
    timings.resendTurns = 3;
    return timings;
}

} // namespace

class TestLinkWrites : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFastLinkTimings(); }
    void resendAfterLostEcho_data();
    void resendAfterLostEcho();
    void unconfirmedWriteStopsTransfer();
    void refusedWrites_data();
    void refusedWrites();

private:
    static constexpr int kWaitMs = LinkSession::kWaitMs;
};

void TestLinkWrites::resendAfterLostEcho_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("write lost, no echo") << QStringLiteral("--miss-echo");
    QTest::newRow("echo with a wrong digit") << QStringLiteral("--bad-echo");
}

void TestLinkWrites::resendAfterLostEcho()
{
    QFETCH(QString, fault);
    LinkSession s;
    const QByteArray before = NewLayoutImage(ImageParams());
    QVERIFY(s.Start({"--firmware", "306", "--image", s.emulator.WriteFile("image.in", before), fault, "1"}));

    QByteArray after = before;
    PutText(after, 128, "Resent");
    const auto *oldBytes = reinterpret_cast<const unsigned char *>(before.constData());
    const auto *newBytes = reinterpret_cast<const unsigned char *>(after.constData());
    QCOMPARE(s.host.WriteChangedBytes(oldBytes, newBytes, 4, 768, 0, false), 1);
    const QString frame = s.link->QueuedFrames().first().mid(1).trimmed();
    s.link->QueueCommandByte(CComm::kCmdCommit, 0);
    QVERIFY(s.WaitFor([&] { return s.emulator.Commands().contains(QStringLiteral("0700")); }));
    QCOMPARE(s.emulator.Image(), after);
    // Sent twice; the commit waited for the confirmed second one and for the
    // logger's write time after it.
    const QStringList commands = s.emulator.Commands();
    QCOMPARE(commands.filter(QRegularExpression("^busy")), QStringList());
    QCOMPARE(commands.count(frame), 2);
    QVERIFY(commands.indexOf(QStringLiteral("0700")) > commands.lastIndexOf(frame));
    QVERIFY(!s.host.noticeRequest);
}

void TestLinkWrites::unconfirmedWriteStopsTransfer()
{
    const ScopedLinkTimings giveUp(GiveUpTimings());
    LinkSession s;
    const QByteArray before = NewLayoutImage(ImageParams());
    QVERIFY(s.Start({"--firmware", "306", "--image", s.emulator.WriteFile("image.in", before),
                     "--miss-echo", "1000"}));
    QByteArray after = before;
    after[300] = 0x11;
    const auto *oldBytes = reinterpret_cast<const unsigned char *>(before.constData());
    const auto *newBytes = reinterpret_cast<const unsigned char *>(after.constData());
    s.host.WriteChangedBytes(oldBytes, newBytes, 4, 768, 0, false);
    s.link->QueueCommandByte(CComm::kCmdCommit, 0);
    s.link->QueueCommand(CComm::kCmdEnd);

    QVERIFY(s.WaitFor([&] { return s.host.noticeRequest.load(); }));
    const QStringList errors = s.host.TakeNotices();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains(s.port));
    QVERIFY(s.Idle());
    const QStringList commands = s.emulator.Commands();
    QCOMPARE(commands.filter(QRegularExpression("^04")).size(), CComm::kMaxWriteResends + 1);
    QVERIFY(!commands.contains(QStringLiteral("0700")));
    QCOMPARE(s.emulator.Image(), before);
}

void TestLinkWrites::refusedWrites_data()
{
    QTest::addColumn<QString>("refuseSeconds");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("port refuses for a moment") << QStringLiteral("1.5") << true;
    QTest::newRow("port refuses for good") << QStringLiteral("-1") << false;
}

void TestLinkWrites::refusedWrites()
{
    QFETCH(QString, refuseSeconds);
    QFETCH(bool, delivered);
    std::optional<ScopedLinkTimings> giveUp;
    if (!delivered)
        giveUp.emplace(GiveUpTimings());
    LinkSession s;
    const QByteArray before = NewLayoutImage(ImageParams());
    QVERIFY(s.Start({"--firmware", "306", "--image", s.emulator.WriteFile("image.in", before),
                     "--refuse-writes", refuseSeconds}));
    QByteArray after = before;
    PutText(after, 128, "Refused");
    const auto *oldBytes = reinterpret_cast<const unsigned char *>(before.constData());
    const auto *newBytes = reinterpret_cast<const unsigned char *>(after.constData());
    QCOMPARE(s.host.WriteChangedBytes(oldBytes, newBytes, 4, 768, 0, false), 1);
    const QString frame = s.link->QueuedFrames().first().mid(1).trimmed();
    s.link->QueueCommandByte(CComm::kCmdCommit, 0);

    if (delivered) {
        // Each frame arrives once, in order, behind the read that makes sure
        // of the logger, and nothing is reported.
        QVERIFY(s.WaitFor([&] { return s.emulator.Commands().contains(QStringLiteral("0700")); }));
        QTRY_COMPARE_WITH_TIMEOUT(s.emulator.Image(), after, kWaitMs);
        const QStringList commands = s.emulator.Commands();
        QCOMPARE(commands, (QStringList{QStringLiteral("00"), QStringLiteral("0C"), frame, QStringLiteral("0700")}));
        QVERIFY(!s.host.noticeRequest);
    } else {
        QVERIFY(s.WaitFor([&] { return s.host.noticeRequest.load(); }));
        const QStringList errors = s.host.TakeNotices();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(s.port), qPrintable(errors.first()));
        QVERIFY(s.Idle());
        QCOMPARE(s.emulator.Commands(), QStringList());
        QCOMPARE(s.emulator.Image(), before);
    }
}

QTEST_GUILESS_MAIN(TestLinkWrites)
#include "tst_linkwrites.moc"
