// What the user is told of a command a link stopped because the logger in
// the cradle could not be made sure of: which logger was expected and which
// answered, and what of the command had reached the expected one.

#include "link/stoppedcommand.h"

#include "link/ccomm.h"

#include <QtTest>

Q_DECLARE_METATYPE(StoppedCommand::Reason)
Q_DECLARE_METATYPE(StoppedCommand::Kind)
Q_DECLARE_METATYPE(LoggerRecord::Programming)

class TestStoppedCommand : public QObject {
    Q_OBJECT

private slots:
    void told_data();
    void told();
    void namesAreNeverPlaceholders_data();
    void namesAreNeverPlaceholders();
};

namespace {

const QString kPort = QStringLiteral("/dev/ttyUSB0");
const QString kNewcomer = QStringLiteral("SN-B (Freezer B)");

QStringList Download()
{
    return {CComm::WakeLine(), CComm::CommandFrame(CComm::kCmdWake), CComm::CommandFrame(CComm::kCmdDownload)};
}

QStringList Transfer()
{
    const unsigned char bytes[] = {'N', 'e', 'w'};
    return CComm::WriteFrames(0x80, bytes, sizeof bytes)
           << CComm::ByteFrame(CComm::kCmdCommit, 0) << CComm::CommandFrame(CComm::kCmdEnd)
           << CComm::LongFrame(CComm::kCmdClock, 0x12345678);
}

QStringList Read()
{
    return {CComm::WakeLine(), CComm::CommandFrame(CComm::kCmdWake), CComm::CommandFrame(CComm::kCmdEnd)};
}

} // namespace

// The frames of a programming that went out, by name, in order.
using SentFrames = QStringList;

namespace {

StoppedCommand::Sent SentOf(const QString &name)
{
    using S = StoppedCommand::Sent;
    static const QHash<QString, S> names{
        {"prepare", S::Prepare}, {"write", S::Write}, {"commit", S::Commit}, {"erase", S::Erase}, {"clock", S::ClockSet}};
    return names.value(name);
}

} // namespace

void TestStoppedCommand::told_data()
{
    QTest::addColumn<QString>("serial");
    // Where the series stood before the frames below went out.
    QTest::addColumn<LoggerRecord::Programming>("programming");
    QTest::addColumn<SentFrames>("sent");
    // A read named the record's logger after the frames went out.
    QTest::addColumn<bool>("readSince");
    QTest::addColumn<int>("downloadPosition");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<StoppedCommand::Reason>("reason");
    QTest::addColumn<StoppedCommand::Kind>("kind");
    // Empty: the user is not told.
    QTest::addColumn<QString>("text");

    using P = LoggerRecord::Programming;
    using R = StoppedCommand::Reason;
    using K = StoppedCommand::Kind;
    const QString a = QStringLiteral("SN-A (Cold room A)");
    const QString another = QStringLiteral("Warning!\n\nProgram unsuccessful: logger %1 was expected on %2, but "
                                           "logger %3 is there. ")
                                .arg(a, kPort, kNewcomer);
    const QString expected = another + QStringLiteral("Nothing of the programming was written to %1.").arg(kNewcomer);
    const QString clockToNewcomer = another
        + QStringLiteral("Nothing of the programming was written to %1, but the clock setting for logger %2 may "
                         "have reached it.").arg(kNewcomer, a);
    const QString silent = QStringLiteral("Warning!\n\nProgram unsuccessful: logger %1 on %2 did not answer the read "
                                          "that makes sure it is the logger in the cradle.")
                               .arg(a, kPort);
    const QString unsettled = QStringLiteral("Warning!\n\nProgram unsuccessful: the logger on %1 answered the reads "
                                             "that make sure it is logger %2, but its answers did not say which "
                                             "logger it is.")
                                  .arg(kPort, a);
    const QString lost = QStringLiteral("Warning!\n\nProgram unsuccessful: logger %1 on %2 was disconnected during "
                                        "the programming.")
                             .arg(a, kPort);
    const QString nothing = QStringLiteral("\n\nNothing was written to logger %1.").arg(a);
    const QString prepared = QStringLiteral("\n\nLogger %1 stopped recording, but nothing of the new configuration "
                                            "was written to it: program logger %1 again.").arg(a);
    const QString part = QStringLiteral("\n\nPart of the new configuration was written to logger %1 before the "
                                        "programming stopped: program logger %1 again.").arg(a);
    const QString committed = QStringLiteral("\n\nAll of the new configuration was written to logger %1, but its "
                                             "clock was not set: program logger %1 again.").arg(a);
    const QString clockSent = QStringLiteral("\n\nAll of the new configuration was written to logger %1 and its "
                                             "clock setting was sent, but the programming was not verified: "
                                             "program logger %1 again.").arg(a);
    const QString erased = QStringLiteral("\n\nLogger %1 was erased before the programming stopped and holds no "
                                          "configuration: program logger %1 again.").arg(a);
    const SentFrames none;
    const SentFrames programmed{"prepare", "write", "write", "commit"};
    const SentFrames reset{"erase", "prepare", "write", "write", "commit"};

    // A programming, stage by stage.
    QTest::newRow("programming, another logger, nothing sent yet")
        << "SN-A" << P::Queued << none << false << 0 << Transfer() << R::AnotherLogger << K::Programming
        << expected + nothing;
    QTest::newRow("programming, no answer after the prepare, before any write")
        << "SN-A" << P::Queued << SentFrames{"prepare"} << false << 0 << Transfer() << R::NoAnswer << K::Programming
        << silent + prepared;
    QTest::newRow("programming, another logger, part written")
        << "SN-A" << P::Queued << SentFrames{"prepare", "write"} << false << 0 << Transfer() << R::AnotherLogger
        << K::Programming << expected + part;
    QTest::newRow("programming, another logger after the commit, before the clock setting")
        << "SN-A" << P::Queued << programmed << false << 0 << QStringList() << R::AnotherLogger << K::Programming
        << expected + committed;
    // B put in after the read in front of the clock setting: the next read
    // finds it, with nothing read between.
    QTest::newRow("programming, the clock setting sent, then another logger")
        << "SN-A" << P::Queued << programmed + SentFrames{"clock"} << false << 0 << QStringList()
        << R::AnotherLogger << K::Programming << clockToNewcomer + clockSent;
    QTest::newRow("programming, the clock setting sent and A read, then another logger")
        << "SN-A" << P::Queued << programmed + SentFrames{"clock"} << true << 0 << QStringList() << R::AnotherLogger
        << K::Programming << expected + clockSent;
    QTest::newRow("programming, no answer after the clock setting")
        << "SN-A" << P::Queued << programmed + SentFrames{"clock"} << false << 0 << QStringList() << R::NoAnswer
        << K::Programming << silent + clockSent;
    QTest::newRow("programming, answers that name no logger clearly")
        << "SN-A" << P::Queued << SentFrames{"prepare"} << false << 0 << Transfer() << R::Unsettled << K::Programming
        << unsettled + prepared;
    // A logger that answers reads but echoes no write.
    QTest::newRow("programming, a write never echoed")
        << "SN-A" << P::Queued << SentFrames{"write"} << false << 0 << Transfer() << R::WriteUnconfirmed
        << K::Programming
        << QStringLiteral("Warning!\n\nProgram unsuccessful: logger %1 on %2 did not confirm a memory write after "
                          "%3 attempts.\n\nPart of the new configuration may have been written to logger %1 before "
                          "the programming stopped: program logger %1 again.")
               .arg(a, kPort).arg(CComm::kMaxWriteResends + 1);
    QTest::newRow("programming, the port takes no frame after a write")
        << "SN-A" << P::Queued << SentFrames{"prepare", "write"} << false << 0 << Transfer() << R::PortRefused
        << K::Programming
        << QStringLiteral("Warning!\n\nProgram unsuccessful: the port %1 did not take a command for logger %2 "
                          "after 6 attempts.").arg(kPort, a) + part;
    // An earlier attempt of the series wrote, though this one's frames are
    // all still queued.
    QTest::newRow("retry, no answer, an earlier attempt written")
        << "SN-A" << P::Written << none << false << 0 << Transfer() << R::NoAnswer << K::Programming << silent + part;
    QTest::newRow("retry, its prepare sent, an earlier attempt written")
        << "SN-A" << P::Written << SentFrames{"prepare"} << false << 0 << Transfer() << R::NoAnswer
        << K::Programming << silent + part;

    // A factory reset, stage by stage.
    QTest::newRow("factory reset, no answer after the erase")
        << "SN-A" << P::Queued << SentFrames{"erase"} << false << 0 << Transfer() << R::NoAnswer << K::Programming
        << silent + erased;
    QTest::newRow("factory reset, another logger, erased and part written")
        << "SN-A" << P::Queued << SentFrames{"erase", "prepare", "write"} << false << 0 << Transfer()
        << R::AnotherLogger << K::Programming << expected + erased;
    QTest::newRow("factory reset, another logger after the commit, before the clock setting")
        << "SN-A" << P::Queued << reset << false << 0 << QStringList() << R::AnotherLogger << K::Programming
        << expected + committed;
    QTest::newRow("factory reset, the clock setting sent, then another logger")
        << "SN-A" << P::Queued << reset + SentFrames{"clock"} << false << 0 << QStringList() << R::AnotherLogger
        << K::Programming << clockToNewcomer + clockSent;

    // The series' read-back finds another logger: nothing was queued any more.
    QTest::newRow("programming's read-back, another logger")
        << "SN-A" << P::Written << none << false << 0 << QStringList() << R::AnotherLogger << K::Programming
        << expected + part;
    QTest::newRow("clock setting alone, no series")
        << "SN-A" << P::None << SentFrames{"clock"} << false << 0 << QStringList{CComm::LongFrame(CComm::kCmdClock, 1)}
        << R::NoAnswer << K::Programming << silent + nothing;

    // The port lost (unplugged, or the logger disconnected by the user):
    // a programming is told with what of it reached the logger.
    QTest::newRow("programming, the port lost after a write")
        << "SN-A" << P::Queued << SentFrames{"prepare", "write"} << false << 0 << Transfer() << R::PortLost
        << K::Programming << lost + part;
    QTest::newRow("factory reset, the port lost after the erase")
        << "SN-A" << P::Queued << SentFrames{"erase", "prepare"} << false << 0 << Transfer() << R::PortLost
        << K::Programming << lost + erased;
    QTest::newRow("programming, the port lost while the read-back is awaited")
        << "SN-A" << P::Queued << programmed + SentFrames{"clock"} << true << 0 << QStringList() << R::PortLost
        << K::Programming << lost + clockSent;
    // Nothing else is news: a logger taken away, or a download not yet
    // streaming (one that streamed tells of itself).
    QTest::newRow("nothing queued, the port lost")
        << "SN-A" << P::None << none << false << 0 << QStringList() << R::PortLost << K::Read << "";
    QTest::newRow("a read, the port lost")
        << "SN-A" << P::None << none << false << 0 << Read() << R::PortLost << K::Read << "";
    QTest::newRow("download queued, the port lost")
        << "SN-A" << P::None << none << false << 0 << Download() << R::PortLost << K::Download << "";

    // Downloads.
    QTest::newRow("download, another logger")
        << "SN-A" << P::None << none << false << 0 << Download() << R::AnotherLogger << K::Download
        << QStringLiteral("Warning!\n\nLogger %1 was expected on %2, but logger %3 is there: nothing of the command "
                          "for logger %1 was done to logger %3, and logger %1 was not downloaded.")
               .arg(a, kPort, kNewcomer);
    QTest::newRow("download, no answer")
        << "SN-A" << P::None << none << false << 0 << Download() << R::NoAnswer << K::Download
        << QStringLiteral("Warning!\n\nLogger %1 on %2 did not answer the read that makes sure it is the logger in "
                          "the cradle: it was not downloaded.").arg(a, kPort);
    QTest::newRow("download, answers that name no logger clearly")
        << "SN-A" << P::None << none << false << 0 << Download() << R::Unsettled << K::Download
        << QStringLiteral("Warning!\n\nThe logger on %1 answered the reads that make sure it is logger %2, but its "
                          "answers did not say which logger it is: logger %2 was not downloaded.").arg(kPort, a);
    QTest::newRow("download, the port takes no frame")
        << "SN-A" << P::None << none << false << 0 << Download() << R::PortRefused << K::Download
        << QStringLiteral("Warning!\n\nThe port %1 did not take a command for logger %2 after 6 attempts: logger "
                          "%2 was not downloaded.").arg(kPort, a);
    const QString stalled = QStringLiteral("Warning!\n\nThe download from logger %1 on %2 stopped: the logger sent "
                                           "nothing more. Nothing of the download was saved: put logger %1 back in "
                                           "the cradle and press Download.")
                                .arg(a, kPort);
    QTest::newRow("download stalled at 0 %")
        << "SN-A" << P::None << none << false << 0 << QStringList() << R::DownloadStalled << K::Download << stalled;
    QTest::newRow("download stalled part way")
        << "SN-A" << P::None << none << false << 4000 << QStringList() << R::DownloadStalled << K::Download << stalled;

    // Reads.
    QTest::newRow("a read, another logger")
        << "SN-A" << P::None << none << false << 0 << Read() << R::AnotherLogger << K::Read << "";
    QTest::newRow("a read, no answer")
        << "SN-A" << P::None << none << false << 0 << Read() << R::NoAnswer << K::Read
        << QStringLiteral("Warning!\n\nLogger %1 on %2 did not answer a read of its configuration.").arg(a, kPort);
    QTest::newRow("a read, answers that name no logger clearly")
        << "SN-A" << P::None << none << false << 0 << Read() << R::Unsettled << K::Read
        << QStringLiteral("Warning!\n\nThe logger on %1 answered a read of the configuration of logger %2, but its "
                          "answers did not say which logger it is.").arg(kPort, a);
    QTest::newRow("a read, the port takes no frame")
        << "SN-A" << P::None << none << false << 0 << Read() << R::PortRefused << K::Read
        << QStringLiteral("Warning!\n\nThe port %1 did not take a command after 6 attempts; the commands still "
                          "waiting for the logger were dropped.").arg(kPort);
    QTest::newRow("the first read of a logger plugged in, no answer")
        << "" << P::None << none << false << 0 << Read() << R::NoAnswer << K::Read
        << QStringLiteral("Warning!\n\nThe logger on %1 did not answer a read of its configuration.").arg(kPort);
    QTest::newRow("the first read of a logger plugged in, answers that name no logger clearly")
        << "" << P::None << none << false << 0 << Read() << R::Unsettled << K::Read
        << QStringLiteral("Warning!\n\nThe logger on %1 answered a read of its configuration, but its answers did "
                          "not say which logger it is.").arg(kPort);
}

void TestStoppedCommand::told()
{
    QFETCH(QString, serial);
    QFETCH(LoggerRecord::Programming, programming);
    QFETCH(SentFrames, sent);
    QFETCH(bool, readSince);
    QFETCH(int, downloadPosition);
    QFETCH(QStringList, dropped);
    QFETCH(StoppedCommand::Reason, reason);
    QFETCH(StoppedCommand::Kind, kind);
    QFETCH(QString, text);

    LoggerRecord record;
    record.listId = 7;
    record.serialNumber = serial;
    if (!serial.isEmpty())
        record.description = QStringLiteral("Cold room A");
    record.portName = kPort;
    record.programming = programming;
    record.downloadPosition = downloadPosition;
    for (const QString &frame : sent)
        StoppedCommand::Advance(record, SentOf(frame));
    if (readSince)
        record.clockSetUnread = false;
    StoppedCommand stopped = StoppedCommand::Of(record, dropped, reason);
    stopped.newcomer = kNewcomer;
    QCOMPARE(stopped.listId, quint64(7));
    QCOMPARE(stopped.kind, kind);
    QCOMPARE(stopped.Told(), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(stopped.Text(), text);
}

namespace {

// A stop of logger A (never read when `serial` is empty) on `port`, B found
// in its place, its text.
QString TextOf(const QString &serial, const QString &description, const QString &port, const QString &newcomer,
               LoggerRecord::Programming programming, const QStringList &dropped, StoppedCommand::Reason reason)
{
    LoggerRecord record;
    record.serialNumber = serial;
    if (!serial.isEmpty())
        record.description = description;
    record.portName = port;
    record.programming = programming;
    StoppedCommand stopped = StoppedCommand::Of(record, dropped, reason);
    stopped.newcomer = newcomer;
    return stopped.Text();
}

} // namespace

void TestStoppedCommand::namesAreNeverPlaceholders_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<LoggerRecord::Programming>("programming");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<StoppedCommand::Reason>("reason");

    using P = LoggerRecord::Programming;
    using R = StoppedCommand::Reason;
    const struct {
        const char *kind;
        P programming;
        QStringList dropped;
    } kinds[] = {{"programming", P::Written, Transfer()}, {"download", P::None, Download()}, {"read", P::None, Read()}};
    const struct {
        const char *name;
        R reason;
    } reasons[] = {{"another logger", R::AnotherLogger},    {"no answer", R::NoAnswer},
                   {"unsettled", R::Unsettled},             {"a write never echoed", R::WriteUnconfirmed},
                   {"stalled", R::DownloadStalled},         {"the port refused", R::PortRefused},
                   {"the port lost", R::PortLost}};
    for (const auto &kind : kinds)
        for (const auto &reason : reasons)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind.kind, reason.name)))
                << "SN-A" << kind.programming << kind.dropped << reason.reason;
    // A logger never read yet is named by its port.
    QTest::newRow("the first read, no answer") << "" << P::None << Read() << R::NoAnswer;
    QTest::newRow("the first read, the port refused") << "" << P::None << Read() << R::PortRefused;
}

// A description, a port or the newcomer's name holding %1, %2 or %3 comes
// into the box as it is, and the counts and names the box fills in after it
// land where the text has them, as for plain names.
void TestStoppedCommand::namesAreNeverPlaceholders()
{
    QFETCH(QString, serial);
    QFETCH(LoggerRecord::Programming, programming);
    QFETCH(QStringList, dropped);
    QFETCH(StoppedCommand::Reason, reason);

    const QString plainDescription = QStringLiteral("Room");
    const QString plainPort = QStringLiteral("/dev/ttyPLAIN");
    const QString plainNewcomer = QStringLiteral("SN-B (Other)");
    const QString description = QStringLiteral("%3 Room %1%2");
    const QString port = QStringLiteral("/dev/tty%3%1");
    const QString newcomer = QStringLiteral("SN-B (%2 %1)");
    QString expected = TextOf(serial, plainDescription, plainPort, plainNewcomer, programming, dropped, reason);
    QVERIFY(!expected.contains(QLatin1Char('%')));
    expected.replace(plainNewcomer, newcomer).replace(plainDescription, description).replace(plainPort, port);
    QCOMPARE(TextOf(serial, description, port, newcomer, programming, dropped, reason), expected);
}

QTEST_GUILESS_MAIN(TestStoppedCommand)
#include "tst_stoppedcommand.moc"
