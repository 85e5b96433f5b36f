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
    void loggersWithoutSerialNamedByTheirPort_data();
    void loggersWithoutSerialNamedByTheirPort();
};

namespace {

const QString kPort = QStringLiteral("/dev/ttyUSB0");
const LoggerName kNewcomer(QStringLiteral("SN-B"), QStringLiteral("Freezer B"), kPort);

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
    const QString a = QStringLiteral("logger SN-A (Cold room A)");
    const QString aOnPort = QStringLiteral("logger SN-A (Cold room A) on port /dev/ttyUSB0");
    const QString port = QStringLiteral("port /dev/ttyUSB0");
    const QString another = QStringLiteral("Warning!\n\nProgram unsuccessful: %1 was expected on %2, but logger SN-B "
                                           "(Freezer B) is there. ")
                                .arg(a, port);
    const QString expected = another + QStringLiteral("Nothing of the programming was written to it.");
    const QString clockToNewcomer = another
        + QStringLiteral("Nothing of the programming was written to it, but the clock setting for %1 may have "
                         "reached it.").arg(a);
    const QString silent = QStringLiteral("Warning!\n\nProgram unsuccessful: %1 did not answer the read that makes "
                                          "sure it is the logger in the cradle. Check that %2 sits in the cradle on "
                                          "%3 before you press Program again.")
                               .arg(aOnPort, a, port);
    const QString unsettled = QStringLiteral("Warning!\n\nProgram unsuccessful: the logger on %1 answered the reads "
                                             "that make sure it is %2, but its answers did not say which logger it "
                                             "is: they came cut short or garbled. Check that %2 sits firmly in the "
                                             "cradle on %1 and that the cradle's cable is plugged in well before you "
                                             "press Program again.")
                                  .arg(port, a);
    const QString neverQuiet = QStringLiteral("Warning!\n\nProgram unsuccessful: the line to the cradle on %1 never "
                                              "went quiet: something kept arriving on it, so no answer could be told "
                                              "to come from %2. Check the cradle's cable and that nothing else is "
                                              "plugged in on %1 before you press Program again.")
                                   .arg(port, a);
    const QString lost = QStringLiteral("Warning!\n\nProgram unsuccessful: %1 was disconnected during the "
                                        "programming.")
                             .arg(aOnPort);
    const QString nothing =
        QStringLiteral("\n\nNothing was written to %1: to program it, put it in the cradle and press Program.").arg(a);
    const QString prepared = QStringLiteral("\n\nLogger SN-A (Cold room A) stopped recording, but nothing of the new "
                                            "configuration was written to it: program %1 again.").arg(a);
    const QString part = QStringLiteral("\n\nPart of the new configuration was written to %1 before the "
                                        "programming stopped: program %1 again.").arg(a);
    const QString committed = QStringLiteral("\n\nAll of the new configuration was written to %1, but its "
                                             "clock was not set: program %1 again.").arg(a);
    const QString clockSent = QStringLiteral("\n\nAll of the new configuration was written to %1 and its "
                                             "clock setting was sent, but the programming was not verified: "
                                             "program %1 again.").arg(a);
    const QString erased = QStringLiteral("\n\nLogger SN-A (Cold room A) was erased before the programming stopped "
                                          "and holds no configuration: program %1 again.").arg(a);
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
    QTest::newRow("programming, a line never quiet")
        << "SN-A" << P::Queued << SentFrames{"prepare", "write"} << false << 0 << Transfer() << R::LineNeverQuiet
        << K::Programming << neverQuiet + part;
    // A logger that answers reads but echoes no write.
    QTest::newRow("programming, a write never echoed")
        << "SN-A" << P::Queued << SentFrames{"write"} << false << 0 << Transfer() << R::WriteUnconfirmed
        << K::Programming
        << QStringLiteral("Warning!\n\nProgram unsuccessful: %1 did not confirm a memory write after %2 attempts."
                          "\n\nPart of the new configuration may have been written to %3 before the programming "
                          "stopped: program %3 again.")
               .arg(aOnPort, QString::number(CComm::kMaxWriteResends + 1), a);
    QTest::newRow("programming, the port takes no frame after a write")
        << "SN-A" << P::Queued << SentFrames{"prepare", "write"} << false << 0 << Transfer() << R::PortRefused
        << K::Programming
        << QStringLiteral("Warning!\n\nProgram unsuccessful: %1 did not take a command for %2 after 6 attempts. "
                          "Check the cradle's cable and plug.").arg(port, a) + part;
    // Another program holds the port: nothing reached the logger, which may
    // well sit in the cradle; what to do is the port's.
    QTest::newRow("programming, the port never opens")
        << "SN-A" << P::Queued << none << false << 0 << Transfer() << R::PortNotOpened << K::Programming
        << QStringLiteral("Warning!\n\nProgram unsuccessful: %1 could not be opened to program %2: another program "
                          "may be using it, or this user may not be allowed to open it. Close any other program that "
                          "uses %1 before you press Program again.\n\nNothing was written to %2.").arg(port, a);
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
        << QStringLiteral("Warning!\n\nLogger SN-A (Cold room A) was expected on %1, but logger SN-B (Freezer B) is "
                          "there: nothing of the command for %2 was done to it, and %2 was not downloaded.\nTo "
                          "download %2, put it back in the cradle and press Download.")
               .arg(port, a);
    QTest::newRow("download, no answer")
        << "SN-A" << P::None << none << false << 0 << Download() << R::NoAnswer << K::Download
        << QStringLiteral("Warning!\n\nLogger SN-A (Cold room A) on %1 did not answer the read that makes sure it "
                          "is the logger in the cradle: it was not downloaded. Check that %2 sits in the cradle on %1, "
                          "then press Download again.").arg(port, a);
    QTest::newRow("download, answers that name no logger clearly")
        << "SN-A" << P::None << none << false << 0 << Download() << R::Unsettled << K::Download
        << QStringLiteral("Warning!\n\nThe logger on %1 answered the reads that make sure it is %2, but its "
                          "answers did not say which logger it is: they came cut short or garbled, and %2 was not "
                          "downloaded. Check that %2 sits firmly in the cradle on %1 and that the cradle's cable is "
                          "plugged in well, then press Download again.").arg(port, a);
    QTest::newRow("download, a line never quiet")
        << "SN-A" << P::None << none << false << 0 << Download() << R::LineNeverQuiet << K::Download
        << QStringLiteral("Warning!\n\nThe line to the cradle on %1 never went quiet: something kept arriving on "
                          "it, so no answer could be told to come from %2, and %2 was not downloaded. Check the "
                          "cradle's cable and that nothing else is plugged in on %1, then press Download again.")
               .arg(port, a);
    QTest::newRow("download, the port takes no frame")
        << "SN-A" << P::None << none << false << 0 << Download() << R::PortRefused << K::Download
        << QStringLiteral("Warning!\n\nPort /dev/ttyUSB0 did not take a command for %1 after 6 attempts: it was "
                          "not downloaded.\nCheck the cradle's cable and plug, then press Download again.").arg(a);
    QTest::newRow("download, the port never opens")
        << "SN-A" << P::None << none << false << 0 << Download() << R::PortNotOpened << K::Download
        << QStringLiteral("Warning!\n\nPort /dev/ttyUSB0 could not be opened to download %1, and %1 was not "
                          "downloaded: another program may be using it, or this user may not be allowed to open it. "
                          "Close any other program that uses %2, then press Download again.").arg(a, port);
    const QString stalled = QStringLiteral("Warning!\n\nThe download from %1 stopped: the logger sent nothing more. "
                                           "Nothing of the download was saved: put %2 back in the cradle and press "
                                           "Download.")
                                .arg(aOnPort, a);
    QTest::newRow("download stalled at 0 %")
        << "SN-A" << P::None << none << false << 0 << QStringList() << R::DownloadStalled << K::Download << stalled;
    QTest::newRow("download stalled part way")
        << "SN-A" << P::None << none << false << 4000 << QStringList() << R::DownloadStalled << K::Download << stalled;

    // Reads.
    QTest::newRow("a read, another logger")
        << "SN-A" << P::None << none << false << 0 << Read() << R::AnotherLogger << K::Read << "";
    QTest::newRow("a read, no answer")
        << "SN-A" << P::None << none << false << 0 << Read() << R::NoAnswer << K::Read
        << QStringLiteral("Warning!\n\nLogger SN-A (Cold room A) on %1 did not answer a read of its configuration. "
                          "Check that %2 sits in the cradle on %1, then double-click its row to read it again.")
               .arg(port, a);
    QTest::newRow("a read, answers that name no logger clearly")
        << "SN-A" << P::None << none << false << 0 << Read() << R::Unsettled << K::Read
        << QStringLiteral("Warning!\n\nThe logger on %1 answered a read of the configuration of %2, but its "
                          "answers did not say which logger it is: they came cut short or garbled. Check that %2 "
                          "sits firmly in the cradle on %1 and that the cradle's cable is plugged in well, then "
                          "double-click its row to read it again.").arg(port, a);
    QTest::newRow("a read, a line never quiet")
        << "SN-A" << P::None << none << false << 0 << Read() << R::LineNeverQuiet << K::Read
        << QStringLiteral("Warning!\n\nThe line to the cradle on %1 never went quiet: something kept arriving on "
                          "it, so no answer to the read of the configuration of %2 could be told to be its own. "
                          "Check the cradle's cable and that nothing else is plugged in on %1, then double-click "
                          "the logger's row to read it again.").arg(port, a);
    QTest::newRow("a read, the port takes no frame")
        << "SN-A" << P::None << none << false << 0 << Read() << R::PortRefused << K::Read
        << QStringLiteral("Warning!\n\nPort /dev/ttyUSB0 did not take a command for %1 after 6 attempts: the "
                          "commands still waiting for it were dropped.\nCheck the cradle's cable and plug, then "
                          "double-click the logger in the list to read it again.").arg(a);
    QTest::newRow("a read, the port never opens")
        << "SN-A" << P::None << none << false << 0 << Read() << R::PortNotOpened << K::Read
        << QStringLiteral("Warning!\n\nPort /dev/ttyUSB0 could not be opened to read %1: another program may be "
                          "using it, or this user may not be allowed to open it. Close any other program that uses "
                          "%2, then double-click the logger's row to read it again.").arg(a, port);
    QTest::newRow("the first read of a logger plugged in, no answer")
        << "" << P::None << none << false << 0 << Read() << R::NoAnswer << K::Read
        << QStringLiteral("Warning!\n\nThe logger on %1 did not answer a read of its configuration. Check that a "
                          "logger sits in the cradle on %1, then double-click its row to read it again.").arg(port);
    QTest::newRow("the first read of a logger plugged in, answers that name no logger clearly")
        << "" << P::None << none << false << 0 << Read() << R::Unsettled << K::Read
        << QStringLiteral("Warning!\n\nThe logger on %1 answered a read of its configuration, but its answers did "
                          "not say which logger it is: they came cut short or garbled. Check that the logger sits "
                          "firmly in the cradle on %1 and that the cradle's cable is plugged in well, then "
                          "double-click its row to read it again.").arg(port);
    QTest::newRow("the first read of a logger plugged in, a line never quiet")
        << "" << P::None << none << false << 0 << Read() << R::LineNeverQuiet << K::Read
        << QStringLiteral("Warning!\n\nThe line to the cradle on %1 never went quiet: something kept arriving on "
                          "it, so no answer to the read of the configuration of the logger on %1 could be told to "
                          "be its own. Check the cradle's cable and that nothing else is plugged in on %1, then "
                          "double-click the logger's row to read it again.").arg(port);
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
// in its place (named by its port when `newcomerSerial` is empty), its text.
QString TextOf(const QString &serial, const QString &description, const QString &port,
               const QString &newcomerSerial, const QString &newcomerDescription,
               LoggerRecord::Programming programming, const QStringList &dropped, StoppedCommand::Reason reason)
{
    LoggerRecord record;
    record.serialNumber = serial;
    if (!serial.isEmpty())
        record.description = description;
    record.portName = port;
    record.programming = programming;
    StoppedCommand stopped = StoppedCommand::Of(record, dropped, reason);
    stopped.newcomer = LoggerName(newcomerSerial, newcomerDescription, port);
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
                   {"the port lost", R::PortLost},          {"a line never quiet", R::LineNeverQuiet},
                   {"the port never opens", R::PortNotOpened}};
    for (const auto &kind : kinds)
        for (const auto &reason : reasons)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind.kind, reason.name)))
                << "SN-A" << kind.programming << kind.dropped << reason.reason;
    // A logger never read yet is named by its port.
    QTest::newRow("the first read, no answer") << "" << P::None << Read() << R::NoAnswer;
    QTest::newRow("the first read, the port refused") << "" << P::None << Read() << R::PortRefused;
    QTest::newRow("the first read, a line never quiet") << "" << P::None << Read() << R::LineNeverQuiet;
    QTest::newRow("the first read, the port never opens") << "" << P::None << Read() << R::PortNotOpened;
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
    const QString plainNewcomer = QStringLiteral("Freezer");
    const QString description = QStringLiteral("%3 Room %1%2");
    const QString port = QStringLiteral("/dev/tty%3%1");
    const QString newcomer = QStringLiteral("%2 %1");
    QString expected = TextOf(serial, plainDescription, plainPort, QStringLiteral("SN-B"), plainNewcomer, programming,
                              dropped, reason);
    QVERIFY(!expected.contains(QLatin1Char('%')));
    expected.replace(plainNewcomer, newcomer).replace(plainDescription, description).replace(plainPort, port);
    QCOMPARE(TextOf(serial, description, port, QStringLiteral("SN-B"), newcomer, programming, dropped, reason),
             expected);
}

void TestStoppedCommand::loggersWithoutSerialNamedByTheirPort_data()
{
    // Empty: the logger holds no serial number (never read, or erased).
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("newcomerSerial");
    QTest::addColumn<LoggerRecord::Programming>("programming");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<StoppedCommand::Reason>("reason");
    QTest::addColumn<QString>("text");

    using P = LoggerRecord::Programming;
    using R = StoppedCommand::Reason;
    const QString a = QStringLiteral("logger SN-A (Cold room A)");
    QTest::newRow("programming, an erased logger put in")
        << "SN-A" << "" << P::Prepared << Transfer() << R::AnotherLogger
        << QStringLiteral("Warning!\n\nProgram unsuccessful: %1 was expected on port /dev/ttyUSB0, but a logger "
                          "without a serial number is there. Nothing of the programming was written to it.\n\n"
                          "Logger SN-A (Cold room A) stopped recording, but nothing of the new configuration was "
                          "written to it: program %1 again.")
               .arg(a);
    QTest::newRow("download, an erased logger put in")
        << "SN-A" << "" << P::None << Download() << R::AnotherLogger
        << QStringLiteral("Warning!\n\nLogger SN-A (Cold room A) was expected on port /dev/ttyUSB0, but a logger "
                          "without a serial number is there: nothing of the command for %1 was done to it, and %1 "
                          "was not downloaded.\nTo download %1, put it back in the cradle and press Download.")
               .arg(a);
    // A's memory read erased, then another logger in its place: the logger
    // on the port is the newcomer now, so A is the one without a serial number.
    QTest::newRow("programming of a logger read erased, another logger put in")
        << "" << "SN-B" << P::Written << Transfer() << R::AnotherLogger
        << QStringLiteral("Warning!\n\nProgram unsuccessful: the logger without a serial number was expected on port "
                          "/dev/ttyUSB0, but logger SN-B is there. Nothing of the programming was written to it.\n\n"
                          "Part of the new configuration was written to the logger without a serial number before the "
                          "programming stopped: program the logger without a serial number again.");
    QTest::newRow("programming of a logger read erased, no answer")
        << "" << "" << P::Queued << Transfer() << R::NoAnswer
        << QStringLiteral("Warning!\n\nProgram unsuccessful: the logger on port /dev/ttyUSB0 did not answer the read "
                          "that makes sure it is the logger in the cradle. Check that a logger sits in the cradle on port "
                          "/dev/ttyUSB0 before you press Program again.\n\nNothing was written to the logger on port "
                          "/dev/ttyUSB0: to program it, put it in the cradle and press Program.");
    QTest::newRow("programming of a logger read erased, the port lost")
        << "" << "" << P::Written << Transfer() << R::PortLost
        << QStringLiteral("Warning!\n\nProgram unsuccessful: the logger on port /dev/ttyUSB0 was disconnected during "
                          "the programming.\n\nPart of the new configuration was written to the logger on port "
                          "/dev/ttyUSB0 before the programming stopped: program the logger on port /dev/ttyUSB0 "
                          "again.");
    QTest::newRow("the first read, the port refused")
        << "" << "" << P::None << Read() << R::PortRefused
        << QStringLiteral("Warning!\n\nPort /dev/ttyUSB0 did not take a command for its logger after 6 attempts: "
                          "the commands still waiting for it were dropped.\nCheck the cradle's cable and plug, then "
                          "double-click the logger in the list to read it again.");
}

// A logger that holds no serial number is named by the port it is on, never
// by the port's path as if that were its name.
void TestStoppedCommand::loggersWithoutSerialNamedByTheirPort()
{
    QFETCH(QString, serial);
    QFETCH(QString, newcomerSerial);
    QFETCH(LoggerRecord::Programming, programming);
    QFETCH(QStringList, dropped);
    QFETCH(StoppedCommand::Reason, reason);
    QFETCH(QString, text);

    QCOMPARE(TextOf(serial, QStringLiteral("Cold room A"), kPort, newcomerSerial, QString(), programming, dropped,
                    reason),
             text);
}

QTEST_GUILESS_MAIN(TestStoppedCommand)
#include "tst_stoppedcommand.moc"
