// A programming write over the serial link with the logger's own pauses,
// against the emulator keeping the logger's own busy times: the one test of
// the link at the product's timings (the others run at shorter ones).

#include "link/ccomm.h"
#include "tests/link/linksession.h"

#include <QRegularExpression>
#include <QtTest>

class TestLinkProductTimings : public QObject {
    Q_OBJECT

private slots:
    void programmingWrite();

private:
    static constexpr int kWaitMs = LinkSession::kWaitMs;
};

void TestLinkProductTimings::programmingWrite()
{
    LinkSession s;
    const QByteArray before = NewLayoutImage(ImageParams());
    QVERIFY(s.Start({"--firmware", "306", "--image", s.emulator.WriteFile("image.in", before)}));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.Ready(); }));

    // A new description and interval (little-endian on the logger).
    QByteArray after = before;
    PutText(after, 128, "Deep freezer 7");
    PutLittle(after, 20, 300, 2);
    const auto *oldBytes = reinterpret_cast<const unsigned char *>(before.constData());
    const auto *newBytes = reinterpret_cast<const unsigned char *>(after.constData());
    s.link->QueueCommandByte(CComm::kCmdPrepare, 0);
    QCOMPARE(s.host.WriteChangedBytes(oldBytes, newBytes, 4, 768, 0, false), 9);
    s.link->QueueCommandByte(CComm::kCmdCommit, 0);
    s.link->QueueCommand(CComm::kCmdEnd);
    QVERIFY(s.WaitFor([&] { return s.Idle() && s.emulator.Commands().contains(QStringLiteral("0C")); }));
    QTRY_COMPARE_WITH_TIMEOUT(s.emulator.Image(), after, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(s.Read<QString>([](const LoggerRecord &r) { return r.description; }),
                              QStringLiteral("Deep freezer 7"), kWaitMs);
    QCOMPARE(s.Read<qint32>([](const LoggerRecord &r) { return r.intervalSeconds; }), 300);
    // Each frame came after the logger's busy time of the one before, each
    // write was confirmed once, then the commit followed.
    const QStringList commands = s.emulator.Commands();
    QCOMPARE(commands.filter(QRegularExpression("^busy")), QStringList());
    QCOMPARE(commands.filter(QRegularExpression("^04")).size(), 8);
    QVERIFY(commands.indexOf(QStringLiteral("0700")) > commands.lastIndexOf(QRegularExpression("^04")));
}

QTEST_GUILESS_MAIN(TestLinkProductTimings)
#include "tst_linkproducttimings.moc"
