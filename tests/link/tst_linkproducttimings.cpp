// The serial link with the logger's own pauses and time-outs, against the
// emulator keeping the logger's own busy times, where the timing is the
// point (the other link tests run at shorter ones): a programming write; the
// clock set to the time its frame leaves, whatever came before it; a slow
// logger, whose answers (or every reply) come after their time; loggers that
// never settle which logger they are, a line that is never quiet and a port
// another program holds, each given up with one box.

#include "link/ccomm.h"
#include "link/configimage.h"
#include "tests/link/linksession.h"
#include "tests/support/testparts.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <QtTest>

// Whether another program holds the logger's port, and since when.
enum class PortHeld { No, BeforeTheLink, AfterARead };
Q_DECLARE_METATYPE(PortHeld)

class TestLinkProductTimings : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void programmingWrite();
    void clockSetAsItLeaves_data();
    void clockSetAsItLeaves();
    void slowLogger_data();
    void slowLogger();
    void givenUpWithOneBox_data();
    void givenUpWithOneBox();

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

namespace {

// Later than the read's time, within what a slow logger or a loaded host
// brings.
const QString kLateSeconds = QStringLiteral("3.5");

// The frames the Program command queues for a new description: the writes,
// the commit, the read-back and the clock setting.
void QueueProgramming(CComm &link, const QByteArray &description)
{
    const auto *bytes = reinterpret_cast<const quint8 *>(description.constData());
    link.QueueWriteBlock(ConfigImage::New::kDescription, bytes, int(description.size()));
    link.QueueCommandByte(CComm::kCmdCommit, 0);
    link.QueueCommand(CComm::kCmdEnd);
    link.QueueClockSetting();
}

} // namespace

void TestLinkProductTimings::clockSetAsItLeaves_data()
{
    QTest::addColumn<QStringList>("options");

    // The read in front, the commit's pause and the pause before the clock
    // frame come between the command and its clock setting.
    QTest::newRow("a plain programming") << QStringList();
    QTest::newRow("every read answered late") << QStringList{"--late-answer", "0C:*=" + kLateSeconds};
    // Out of the cradle once read, and back 2 s later: the read in front
    // goes unanswered, and the next waits for the quiet line.
    QTest::newRow("the logger out for 2 s") << QStringList{"--out-after", "0C:1", "--empty-for", "2"};
}

void TestLinkProductTimings::clockSetAsItLeaves()
{
    QFETCH(QStringList, options);
    LinkSession s;
    const QString image = s.emulator.WriteFile("image.in", NewLayoutImage(ImageParams()));
    // The logger put back is the one taken out.
    QVERIFY(s.Start(QStringList{"--firmware", "306", "--image", image, "--other-image", image} + options));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.Ready() && s.Idle(); }));

    const QByteArray description("Clock set late");
    QueueProgramming(*s.link, description);
    QVERIFY2(s.WaitFor([&] { return s.Idle() && !s.emulator.ClockSettings().isEmpty(); }),
             qPrintable(s.emulator.Commands().join(' ')));
    QCOMPARE(s.emulator.Image().mid(ConfigImage::New::kDescription, description.size()), description);
    // The logger's clock was set to the host's as the setting arrived.
    const QList<int> settings = s.emulator.ClockSettings();
    QCOMPARE(settings.size(), 1);
    QVERIFY2(qAbs(settings.first()) <= 1, qPrintable(QString::number(settings.first())));
    const QStringList errors = s.host.TakeNotices();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
}

namespace {

// The emulator's log entries, among them the frames that change the logger
// or download: whether every frame of `code` (a read, a memory write) sent
// before entry `index` was answered before it. With the code's answers late
// the log says when each left.
bool AnsweredBefore(const QStringList &log, int index, const QString &code)
{
    const QStringList before = log.mid(0, index);
    return before.filter(QRegularExpression("^" + code)).size()
           == before.filter(QRegularExpression("^late " + code)).size();
}

const QRegularExpression kChangingFrame(QStringLiteral("^(04|07|0A|0F|06[0-9A-F]{8})"));
const QRegularExpression kFrame(QStringLiteral("^[0-9A-F]{2}"));

} // namespace

void TestLinkProductTimings::slowLogger_data()
{
    QTest::addColumn<bool>("program");
    // The codes whose answers come late.
    QTest::addColumn<QStringList>("late");
    // The codes the logger receives once the command is queued.
    QTest::addColumn<QStringList>("codes");

    const QStringList read{"00", "0C"};
    const QStringList reads{"0C"};
    // The configuration answers, the write echoes, the clock and commit
    // replies and the readings.
    const QStringList everyReply{"0C", "04", "06", "07", "0F"};
    // The read in front of the writes, the commit, the read-back before
    // the clock setting.
    const QStringList programmed = read + QStringList{"04", "0700", "0C", "06set"};
    const QStringList downloaded = read + QStringList{"00", "0F"};
    QTest::newRow("programmed") << true << reads << programmed;
    QTest::newRow("downloaded") << false << reads << downloaded;
    // Each write waits for the echo of the one before, however late.
    QTest::newRow("programmed, every reply late") << true << everyReply << programmed;
    QTest::newRow("downloaded, every reply late") << false << everyReply << downloaded;
}

void TestLinkProductTimings::slowLogger()
{
    QFETCH(bool, program);
    QFETCH(QStringList, late);
    QFETCH(QStringList, codes);
    // Every read's whole answer comes after the read's time, while no other
    // read went out: each is its read's, and the command goes on it. A
    // write's echo comes after its time while nothing else went out: it is
    // the write's.
    constexpr int kWords = 600;
    ImageParams params;
    params.writePointerBytes = kWords * 2;
    LinkSession s;
    QStringList options{"--firmware", "306", "--image", s.emulator.WriteFile("image.in", NewLayoutImage(params)),
                        "--readings", s.emulator.WriteFile("readings.in", RandomWords(kWords, 3))};
    for (const QString &code : qAsConst(late))
        options << "--late-answer" << code + ":*=" + kLateSeconds;
    QVERIFY(s.Start(options));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.Ready() && s.Idle(); }));
    const int logBefore = s.emulator.Commands().size();
    const QByteArray description("Slow logger");
    if (program) {
        QueueProgramming(*s.link, description);
        QVERIFY(s.WaitFor([&] {
            return s.Idle() && s.Read<QString>([](const LoggerRecord &r) { return r.description; }) == description
                   && Codes(s.emulator.Commands()).contains(QStringLiteral("06set"));
        }));
        QCOMPARE(s.emulator.Image().mid(ConfigImage::New::kDescription, description.size()), description);
    } else {
        s.link->QueueWokenCommand(CComm::kCmdDownload);
        QVERIFY(s.WaitFor([&] { return s.HasData() && s.Idle(); }));
        QCOMPARE(s.Read<int>([](const LoggerRecord &r) { return r.readings.words; }), kWords);
    }

    const QStringList log = s.emulator.Commands();
    QCOMPARE(Codes(log.mid(logBefore).filter(kFrame)), codes);
    for (int i = 0; i < log.size(); ++i) {
        if (!kChangingFrame.match(log.at(i)).hasMatch())
            continue;
        for (const QString &code : {QStringLiteral("0C"), QStringLiteral("04")})
            if (late.contains(code))
                QVERIFY2(AnsweredBefore(log, i, code), qPrintable(log.mid(0, i + 1).join(' ')));
    }
    const QStringList errors = s.host.TakeNotices();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
}

void TestLinkProductTimings::givenUpWithOneBox_data()
{
    QTest::addColumn<QStringList>("options");
    // What the one box says.
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("reads");
    QTest::addColumn<PortHeld>("held");

    const int reads = 1 + CradleRule::kMaxRereads;
    // Busy with its flash for good after a wake: every read is lost.
    const QStringList silent{"--busy", "00=600000"};
    QTest::newRow("a logger that never answers") << silent << "did not answer" << reads << PortHeld::No;
    // Answers that came, each cut short: the logger is there, and the box
    // does not say it did not answer.
    QTest::newRow("answers always cut short") << QStringList{"--stray-cr", "0C:*"} << "cut short or garbled" << reads
                                               << PortHeld::No;
    // Stray bytes more often than the quiet a read waits for after a read
    // with no answer.
    QTest::newRow("a line never quiet") << silent + QStringList{"--noise", "2"} << "never went quiet" << 1
                                        << PortHeld::No;
    QTest::newRow("answers always forged short")
        << QStringList{"--short-image", "0C:*=64"} << "cut short or garbled" << reads << PortHeld::No;
    QTest::newRow("a port another program holds")
        << QStringList() << "could not be opened" << 0 << PortHeld::BeforeTheLink;
    // The port is there: it is not lost, its logger stays listed.
    QTest::newRow("a port another program took once the logger was read")
        << QStringList() << "could not be opened" << 0 << PortHeld::AfterARead;
}

void TestLinkProductTimings::givenUpWithOneBox()
{
    QFETCH(QStringList, options);
    QFETCH(QString, told);
    QFETCH(int, reads);
    QFETCH(PortHeld, held);
    LinkSession s;
    QVERIFY(s.Start(QStringList{"--firmware", "306", "--image", s.emulator.WriteFile("image.in", NewLayoutImage(ImageParams()))}
                    + options));
    // Read before its answers went wrong.
    s.host.loggers.Edit(0, [](LoggerRecord &r) {
        r.serialNumber = QStringLiteral("SN-1001");
        r.firmwareVersion = 306;
    });
    if (held == PortHeld::AfterARead) {
        s.ReadConfiguration();
        // The link lets its port go once idle.
        QVERIFY(s.WaitFor([&] { return s.Ready() && s.Idle() && !s.link->PortOpen(); }));
    }
    const int logBefore = s.emulator.Commands().size();
    SerialPorts::OpenResult other;
    if (held != PortHeld::No) {
        other = SerialPorts::Open(s.port, SerialPorts::kFlowOff);
        QVERIFY2(other.port, qPrintable(other.error));
    }
    s.link->QueueWokenCommand(CComm::kCmdDownload);
    QVERIFY(s.WaitFor([&] { return s.host.noticeRequest.load(); }));

    const QStringList errors = s.host.TakeNotices();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(told), qPrintable(errors.first()));
    // What to do next.
    QVERIFY2(errors.first().contains(QStringLiteral("press Download again")), qPrintable(errors.first()));
    if (told != QLatin1String("did not answer"))
        QVERIFY2(!errors.first().contains(QStringLiteral("did not answer")), qPrintable(errors.first()));
    QVERIFY(s.Read<bool>([](const LoggerRecord &r) { return r.downloadFailed && !r.disconnected; }));
    QVERIFY(s.Idle());
    const QStringList codes = Codes(s.emulator.Commands().mid(logBefore));
    QCOMPARE(codes.count(QStringLiteral("0C")), reads);
    QVERIFY(!codes.contains(QStringLiteral("0F")));
}

QTEST_GUILESS_MAIN(TestLinkProductTimings)
#include "tst_linkproducttimings.moc"
