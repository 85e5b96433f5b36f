// The boxes that wait for the window: shown one at a time in the order they
// were posted; a box that sends the user to a logger's row not once the
// logger has left the list; none of a user's once their session has ended,
// while one about the computer waits for the next user.

#include "support/fakelinkhost.h"

#include <QtTest>

Q_DECLARE_METATYPE(StoppedCommand::Kind)

class TestWaitingNotices : public QObject {
    Q_OBJECT

private slots:
    void shownInTheirOrder();
    void stoppedCommandOfALoggerGone_data();
    void stoppedCommandOfALoggerGone();
    void sessionEnded();
};

namespace {

const QString kPort = QStringLiteral("/dev/ttyUSB3");

// A stopped command of a logger that did not answer the read that makes
// sure of it, as its link posts it.
StoppedCommand Unanswered(const LoggerRecord &record, StoppedCommand::Kind kind)
{
    StoppedCommand stopped;
    stopped.reason = StoppedCommand::Reason::NoAnswer;
    stopped.kind = kind;
    stopped.listId = record.listId;
    stopped.logger = LoggerName::Of(record);
    return stopped;
}

} // namespace

void TestWaitingNotices::shownInTheirOrder()
{
    FakeLinkHost host;
    QVERIFY(!host.noticeRequest);
    QVERIFY(!host.TakeNotice());
    host.PostNotice(QStringLiteral("first"));
    host.PostNoticeForAnyUser(QStringLiteral("second"));
    host.PostNotice(QStringLiteral("third"));
    QVERIFY(host.noticeRequest);
    QCOMPARE(host.TakeNotice(), std::optional<QString>(QStringLiteral("first")));
    QVERIFY(host.noticeRequest);
    QCOMPARE(host.TakeNotices(), (QStringList{"second", "third"}));
    QVERIFY(!host.noticeRequest);
}

void TestWaitingNotices::stoppedCommandOfALoggerGone_data()
{
    QTest::addColumn<StoppedCommand::Kind>("kind");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<bool>("shown");
    // A read's box sends the user to the logger's row; a download's and a
    // programming's tell what became of the logger, wherever it is now.
    QTest::newRow("read, the logger listed") << StoppedCommand::Kind::Read << false << true;
    QTest::newRow("read, the logger gone") << StoppedCommand::Kind::Read << true << false;
    QTest::newRow("download, the logger gone") << StoppedCommand::Kind::Download << true << true;
    QTest::newRow("programming, the logger gone") << StoppedCommand::Kind::Programming << true << true;
}

void TestWaitingNotices::stoppedCommandOfALoggerGone()
{
    QFETCH(StoppedCommand::Kind, kind);
    QFETCH(bool, gone);
    QFETCH(bool, shown);
    FakeLinkHost host;
    LoggerRecord record;
    record.portName = kPort;
    record.serialNumber = QStringLiteral("SN-D");
    const int row = host.loggers.Append(record);
    const StoppedCommand stopped = Unanswered(*host.loggers.Copy(row), kind);
    host.StopCommand(stopped);
    // The box waits while another is open; meanwhile the logger goes.
    if (gone) {
        const auto locked = host.loggers.Lock();
        locked->removeAt(row);
    }
    host.PostNotice(QStringLiteral("after it"));
    const QStringList told = shown ? QStringList{stopped.Text(), "after it"} : QStringList{"after it"};
    QCOMPARE(host.TakeNotices(), told);
}

void TestWaitingNotices::sessionEnded()
{
    FakeLinkHost host;
    const quint64 session = host.Session();
    host.PostNotice(QStringLiteral("the user's"));
    host.PostNoticeForAnyUser(QStringLiteral("the computer's"));
    host.PostNotice(QStringLiteral("the user's too"));
    host.EndSession();
    QCOMPARE(host.Session(), session + 1);
    QVERIFY(host.noticeRequest);
    host.PostNotice(QStringLiteral("the next user's"));
    QCOMPARE(host.TakeNotices(), (QStringList{"the computer's", "the next user's"}));

    // With none for any user, nothing is left to look at.
    host.PostNotice(QStringLiteral("the next user's own"));
    host.EndSession();
    QVERIFY(!host.noticeRequest);
    QVERIFY(host.TakeNotices().isEmpty());
}

QTEST_MAIN(TestWaitingNotices)
#include "tst_waitingnotices.moc"
