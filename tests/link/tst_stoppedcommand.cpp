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

void TestStoppedCommand::told_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<LoggerRecord::Programming>("programming");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<StoppedCommand::Reason>("reason");
    QTest::addColumn<StoppedCommand::Kind>("kind");
    // Empty: the user is not told.
    QTest::addColumn<QString>("text");

    using P = LoggerRecord::Programming;
    using R = StoppedCommand::Reason;
    using K = StoppedCommand::Kind;
    const QString a = QStringLiteral("SN-A (Cold room A)");
    const QString programAgain = QStringLiteral("\n\nPart of the new configuration was written to logger %1 before the "
                                                "programming stopped: program logger %1 again.").arg(a);
    const QString expected = QStringLiteral("Warning!\n\nProgram unsuccessful: logger %1 was expected on %2, but logger "
                                            "%3 is there. Nothing of the programming was written to %3.")
                                 .arg(a, kPort, kNewcomer);
    const QString silent = QStringLiteral("Warning!\n\nProgram unsuccessful: logger %1 on %2 did not answer the read "
                                          "that makes sure it is the logger in the cradle.")
                               .arg(a, kPort);

    QTest::newRow("programming, another logger, nothing written yet")
        << "SN-A" << P::Queued << Transfer() << R::AnotherLogger << K::Programming
        << expected + QStringLiteral("\n\nNothing was written to logger %1.").arg(a);
    QTest::newRow("programming, another logger, part written")
        << "SN-A" << P::Written << Transfer() << R::AnotherLogger << K::Programming << expected + programAgain;
    // An earlier attempt of the series wrote, though this one's frames are
    // all still queued.
    QTest::newRow("retry, no answer, an earlier attempt written")
        << "SN-A" << P::Written << Transfer() << R::NoAnswer << K::Programming << silent + programAgain;
    QTest::newRow("factory reset, no answer after the erase")
        << "SN-A" << P::Erased << Transfer() << R::NoAnswer << K::Programming
        << silent + QStringLiteral("\n\nLogger %1 was erased before the programming stopped and holds no "
                                   "configuration: program logger %1 again.").arg(a);
    // The series' read-back finds another logger: nothing was queued any more.
    QTest::newRow("programming's read-back, another logger")
        << "SN-A" << P::Written << QStringList() << R::AnotherLogger << K::Programming << expected + programAgain;
    QTest::newRow("clock setting alone, no series")
        << "SN-A" << P::None << QStringList{CComm::LongFrame(CComm::kCmdClock, 1)} << R::NoAnswer << K::Programming
        << silent + QStringLiteral("\n\nNothing was written to logger %1.").arg(a);
    QTest::newRow("download, another logger")
        << "SN-A" << P::None << Download() << R::AnotherLogger << K::Download
        << QStringLiteral("Warning!\n\nLogger %1 was expected on %2, but logger %3 is there: nothing of the command "
                          "for logger %1 was done to logger %3, and logger %1 was not downloaded.")
               .arg(a, kPort, kNewcomer);
    QTest::newRow("download, no answer")
        << "SN-A" << P::None << Download() << R::NoAnswer << K::Download
        << QStringLiteral("Warning!\n\nLogger %1 on %2 did not answer the read that makes sure it is the logger in "
                          "the cradle: it was not downloaded.").arg(a, kPort);
    QTest::newRow("a read, another logger") << "SN-A" << P::None << Read() << R::AnotherLogger << K::Read << "";
    QTest::newRow("a read, no answer")
        << "SN-A" << P::None << Read() << R::NoAnswer << K::Read
        << QStringLiteral("Warning!\n\nLogger %1 on %2 did not answer a read of its configuration.").arg(a, kPort);
    QTest::newRow("the first read of a logger plugged in, no answer")
        << "" << P::None << Read() << R::NoAnswer << K::Read
        << QStringLiteral("Warning!\n\nThe logger on %1 did not answer a read of its configuration.").arg(kPort);
}

void TestStoppedCommand::told()
{
    QFETCH(QString, serial);
    QFETCH(LoggerRecord::Programming, programming);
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
    StoppedCommand stopped = StoppedCommand::Of(record, dropped, reason);
    stopped.newcomer = kNewcomer;
    QCOMPARE(stopped.listId, quint64(7));
    QCOMPARE(stopped.kind, kind);
    QCOMPARE(stopped.Told(), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(stopped.Text(), text);
}

QTEST_GUILESS_MAIN(TestStoppedCommand)
#include "tst_stoppedcommand.moc"
