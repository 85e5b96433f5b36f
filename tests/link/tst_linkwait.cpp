// What a logger link waits for before its next frame, as the status bar says
// it: from what the link knows at the end of a turn (the frames queued, the
// port, whether the logger is known, a read awaited, an answer that may still
// come and whether no read follows it, a write's late echo, a download
// streaming), which wait it is, for which command, and the line that names
// the logger.

#include "link/linkwait.h"

#include "link/ccomm.h"
#include "link/loggername.h"

#include <QtTest>

Q_DECLARE_METATYPE(LinkWait::Why)
Q_DECLARE_METATYPE(LinkWait::Command)
Q_DECLARE_METATYPE(LinkWait::PortState)

class TestLinkWait : public QObject {
    Q_OBJECT

private slots:
    void waitAndItsLine_data();
    void waitAndItsLine();
    void loggerWithoutSerialNamedByItsPort_data();
    void loggerWithoutSerialNamedByItsPort();
};

namespace {

const LoggerName kLogger(QStringLiteral("SN-A"), QStringLiteral("Cold room A"), QStringLiteral("/dev/ttyUSB0"));

QStringList Wake()
{
    return {CComm::WakeLine(), CComm::CommandFrame(CComm::kCmdWake)};
}

QStringList Download()
{
    return Wake() << CComm::CommandFrame(CComm::kCmdDownload);
}

QStringList ConfigurationRead()
{
    return Wake() << CComm::CommandFrame(CComm::kCmdEnd);
}

QStringList Programming()
{
    const unsigned char bytes[] = {'N', 'e', 'w'};
    return QStringList{CComm::ByteFrame(CComm::kCmdPrepare, 0)} + CComm::WriteFrames(0x80, bytes, sizeof bytes)
           << CComm::ByteFrame(CComm::kCmdCommit, 0) << CComm::ClockSettingFrame();
}

// What the rule and the port say, by name: "known", "awaited", "open" (a
// read past its time whose answer may still come), "mayCome", "last" (no
// read follows the one whose answer may still come), "echoLate",
// "downloading".
struct Facts {
    QStringList names;
    bool Has(const char *name) const { return names.contains(QLatin1String(name)); }
};

} // namespace

Q_DECLARE_METATYPE(Facts)

void TestLinkWait::waitAndItsLine_data()
{
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<LinkWait::PortState>("port");
    QTest::addColumn<Facts>("facts");
    QTest::addColumn<LinkWait::Why>("why");
    QTest::addColumn<LinkWait::Command>("command");
    QTest::addColumn<QString>("line");

    using W = LinkWait::Why;
    using C = LinkWait::Command;
    using P = LinkWait::PortState;
    const QString reading = QStringLiteral("Reading logger SN-A (Cold room A) on port /dev/ttyUSB0 to make sure it is "
                                           "the logger in the cradle before ");
    const QString quiet = QStringLiteral("Logger SN-A (Cold room A) on port /dev/ttyUSB0 did not answer in time: it is "
                                         "read again once the line has been quiet for a few seconds");

    QTest::newRow("nothing queued") << QStringList() << P::Closed << Facts{} << W::None << C::Read << QString();
    QTest::newRow("nothing queued, the logger known")
        << QStringList() << P::Open << Facts{{"known"}} << W::None << C::Read << QString();

    // Download pressed: the link reads the logger before its 0F leaves.
    QTest::newRow("download queued, the logger not known")
        << Download() << P::Open << Facts{} << W::Reading << C::Download << reading + "the download...";
    QTest::newRow("download, the read put in front going out")
        << ConfigurationRead() + Download() << P::Open << Facts{} << W::Reading << C::Download
        << reading + "the download...";
    QTest::newRow("download, the read's line of dots out, its 00 next")
        << QStringList(ConfigurationRead().mid(1) + Download()) << P::Open << Facts{} << W::Reading << C::Download
        << reading + "the download...";
    QTest::newRow("download, the read awaited")
        << Download() << P::Open << Facts{{"awaited"}} << W::Reading << C::Download << reading + "the download...";
    QTest::newRow("download, the read unanswered, its answer may still come")
        << Download() << P::Open << Facts{{"mayCome"}} << W::QuietLine << C::Download
        << quiet + ", then downloaded...";
    QTest::newRow("download, the last read unanswered, its answer may still come")
        << Download() << P::Open << Facts{{"open", "mayCome", "last"}} << W::LastAnswer << C::Download
        << QStringLiteral("Logger SN-A (Cold room A) on port /dev/ttyUSB0 did not answer the last read in time: its "
                          "answer is taken until the line has been quiet for a few seconds, else the download is "
                          "given up...");
    QTest::newRow("download, the read after the quiet line going out")
        << ConfigurationRead() + Download() << P::Open << Facts{} << W::Reading << C::Download
        << reading + "the download...";
    QTest::newRow("download, the logger known: it leaves")
        << Download() << P::Open << Facts{{"known"}} << W::None << C::Read << QString();
    QTest::newRow("download streaming, nothing behind it")
        << QStringList() << P::Open << Facts{{"downloading"}} << W::None << C::Read << QString();
    QTest::newRow("download streaming, a read queued behind it")
        << ConfigurationRead() << P::Open << Facts{{"downloading"}} << W::Download << C::Read
        << QStringLiteral("Logger SN-A (Cold room A) on port /dev/ttyUSB0 is sending its readings: the next command "
                          "waits until the download has ended...");

    // A programming's frames change the logger.
    QTest::newRow("programming queued, the logger not known")
        << Programming() << P::Open << Facts{} << W::Reading << C::Programming << reading + "programming it...";
    QTest::newRow("programming, an answer may still come")
        << Programming() << P::Open << Facts{{"mayCome"}} << W::QuietLine << C::Programming
        << quiet + ", then programmed...";
    QTest::newRow("programming, the last read unanswered")
        << Programming() << P::Open << Facts{{"open", "mayCome", "last"}} << W::LastAnswer << C::Programming
        << QStringLiteral("Logger SN-A (Cold room A) on port /dev/ttyUSB0 did not answer the last read in time: its "
                          "answer is taken until the line has been quiet for a few seconds, else the programming is "
                          "given up...");
    // A write's echo late: the frames behind it wait, the logger known.
    const QString echo = QStringLiteral("Logger SN-A (Cold room A) on port /dev/ttyUSB0 has not confirmed a memory "
                                        "write in time: the programming goes on once it does, or the write is sent "
                                        "again once the line has been quiet for a few seconds...");
    QTest::newRow("programming, a write's echo late")
        << QStringList(Programming().mid(2)) << P::Open << Facts{{"known", "mayCome", "echoLate"}} << W::Echo
        << C::Programming << echo;
    QTest::newRow("the last write's echo late, nothing behind it")
        << QStringList() << P::Open << Facts{{"known", "mayCome", "echoLate"}} << W::Echo << C::Read << echo;
    QTest::newRow("programming, the logger known: its writes leave")
        << QStringList(Programming().mid(1)) << P::Open << Facts{{"known"}} << W::None << C::Read << QString();
    // The read-back before the clock setting.
    QTest::newRow("programming's read-back awaited, the clock setting behind it")
        << QStringList{CComm::LongFrame(CComm::kCmdClock, 1)} << P::Open << Facts{{"known", "awaited"}} << W::Reading
        << C::Programming << reading + "programming it...";

    // A read of its own (a row chosen, a double click).
    QTest::newRow("a read awaited, nothing queued")
        << QStringList() << P::Open << Facts{{"awaited"}} << W::Reading << C::Read
        << QStringLiteral("Reading logger SN-A (Cold room A) on port /dev/ttyUSB0...");
    // A slow logger's answer still counts when it comes after the read's
    // time; until the line has been quiet, the read stays open.
    QTest::newRow("a read alone past its time, its answer may still come")
        << QStringList() << P::Open << Facts{{"open", "mayCome"}} << W::QuietLine << C::Read << quiet + "...";
    QTest::newRow("the last read alone past its time")
        << QStringList() << P::Open << Facts{{"open", "mayCome", "last"}} << W::LastAnswer << C::Read
        << QStringLiteral("Logger SN-A (Cold room A) on port /dev/ttyUSB0 did not answer the last read in time: its "
                          "answer is taken until the line has been quiet for a few seconds, else the read is given "
                          "up...");
    QTest::newRow("a read queued, an answer may still come")
        << ConfigurationRead() << P::Open << Facts{{"known", "mayCome"}} << W::QuietLine << C::Read
        << quiet + "...";
    QTest::newRow("a clock read queued: it leaves")
        << (Wake() << CComm::CommandFrame(CComm::kCmdClock)) << P::Open << Facts{{"mayCome"}} << W::None << C::Read
        << QString();

    // The port.
    QTest::newRow("download queued, the port does not open")
        << Download() << P::Closed << Facts{} << W::Port << C::Download
        << QStringLiteral("Waiting for port /dev/ttyUSB0 to open, to download logger SN-A (Cold room A)...");
    QTest::newRow("programming queued, the port does not open")
        << Programming() << P::Closed << Facts{{"known"}} << W::Port << C::Programming
        << QStringLiteral("Waiting for port /dev/ttyUSB0 to open, to program logger SN-A (Cold room A)...");
    QTest::newRow("a read queued, the port does not open")
        << ConfigurationRead() << P::Closed << Facts{} << W::Port << C::Read
        << QStringLiteral("Waiting for port /dev/ttyUSB0 to open, to read logger SN-A (Cold room A)...");
    // The record goes with its port; its box says what was cut short.
    QTest::newRow("download queued, the port lost")
        << Download() << P::Lost << Facts{} << W::None << C::Read << QString();
}

void TestLinkWait::waitAndItsLine()
{
    QFETCH(QStringList, queue);
    QFETCH(LinkWait::PortState, port);
    QFETCH(Facts, facts);
    QFETCH(LinkWait::Why, why);
    QFETCH(LinkWait::Command, command);
    QFETCH(QString, line);

    LinkWait::Seen seen;
    seen.queue = queue;
    seen.port = port;
    seen.loggerKnown = facts.Has("known");
    seen.readAwaited = facts.Has("awaited");
    // A read awaited in its time is open too.
    seen.readOpen = seen.readAwaited || facts.Has("open");
    seen.answerMayCome = facts.Has("mayCome");
    seen.lastRead = facts.Has("last");
    seen.echoLate = facts.Has("echoLate");
    seen.downloading = facts.Has("downloading");
    const LinkWait wait = LinkWait::Of(seen);
    QCOMPARE(wait.why, why);
    QCOMPARE(wait.command, command);
    QCOMPARE(wait.Text(kLogger), line);
}

void TestLinkWait::loggerWithoutSerialNamedByItsPort_data()
{
    QTest::addColumn<LinkWait::Why>("why");
    QTest::addColumn<LinkWait::Command>("command");
    QTest::addColumn<QString>("line");

    using W = LinkWait::Why;
    using C = LinkWait::Command;
    QTest::newRow("a read") << W::Reading << C::Read << QStringLiteral("Reading the logger on port /dev/ttyACM1...");
    QTest::newRow("a quiet line before a programming")
        << W::QuietLine << C::Programming
        << QStringLiteral("The logger on port /dev/ttyACM1 did not answer in time: it is read again once the line "
                          "has been quiet for a few seconds, then programmed...");
    QTest::newRow("the port") << W::Port << C::Programming
                              << QStringLiteral("Waiting for port /dev/ttyACM1 to open, to program the logger on port "
                                                "/dev/ttyACM1...");
}

// An erased logger, or one never read, has no serial number: the line names
// it by the port it is on, never by the port's path as if that were its name.
void TestLinkWait::loggerWithoutSerialNamedByItsPort()
{
    QFETCH(LinkWait::Why, why);
    QFETCH(LinkWait::Command, command);
    QFETCH(QString, line);

    LinkWait wait;
    wait.why = why;
    wait.command = command;
    QCOMPARE(wait.Text(LoggerName(QString(), QString(), QStringLiteral("/dev/ttyACM1"))), line);
}

QTEST_GUILESS_MAIN(TestLinkWait)
#include "tst_linkwait.moc"
