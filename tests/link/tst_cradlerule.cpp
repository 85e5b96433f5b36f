#include "link/cradlerule.h"

#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(CradleRule::Step)
Q_DECLARE_METATYPE(CradleRule::ReadEnd)

// When a frame that changes the logger may leave, played as the link's send
// path plays it: the reads it sends, the answers it judges, the silences,
// the queue running empty and the downloads. A script is a list of events:
//   own       the link puts a read of its own in front of the queue
//   sent      a read's 0C goes out with frames queued behind it
//   sentLast  a read's 0C goes out as the queue's last frame
//   mem       a memory read (03) goes out
//   records, another, unsettled
//             a whole answer comes and is judged to show the record's
//             logger, another one, or one not settled
//   cut       a configuration line shorter than its length byte says
//   short     a configuration line shorter than an image, whole by its own
//             length byte (a memory read's answer, or a forged length)
//   heard     any other reply line
//   timeout   the awaited read's time is up with no whole answer
//   quiet     nothing came on the line, and no read went out, for longer
//             than a late answer takes
//   silence   an echo missing, the prepare, commit or erase, the queue
//             running empty
//   dropped   the queue was dropped;  done  nothing queued or awaited
//   dl, dlEnd the download's 0F went out; its trailer or stall ended it
//   write     a memory write went out;  echoLate  its echo's time is up
//   echo      the echo came
class TestCradleRule : public QObject {
    Q_OBJECT

private slots:
    void forFrame_data();
    void forFrame();
    void answerTellsWhichRead_data();
    void answerTellsWhichRead();
    void answerThatMayStillCome_data();
    void answerThatMayStillCome();
};

namespace {

using Step = CradleRule::Step;
using End = CradleRule::ReadEnd;

// Plays the events; what the events that may end a read said, in order.
QList<End> Play(CradleRule &rule, const QString &script, CradleRule::Answer *lastAnswer = nullptr)
{
    QList<End> ends;
    const auto judge = [&](CradleRule::Judged judged) {
        return [&rule, &ends, lastAnswer, judged] {
            const CradleRule::Answer answer = rule.AnswerCame();
            if (lastAnswer)
                *lastAnswer = answer;
            ends << rule.Judge(judged, answer);
        };
    };
    const QHash<QString, std::function<void()>> events{
        {"own", [&] { rule.ReadPutInFront(); }},
        {"sent", [&] { rule.ReadSent(true); }},
        {"sentLast", [&] { rule.ReadSent(false); }},
        {"mem", [&] { rule.MemoryReadSent(); }},
        {"records", judge(CradleRule::Judged::RecordsLogger)},
        {"another", judge(CradleRule::Judged::AnotherLogger)},
        {"unsettled", judge(CradleRule::Judged::Unsettled)},
        {"cut", [&] { ends << rule.ShortLineCame(false); }},
        {"short", [&] { ends << rule.ShortLineCame(true); }},
        {"heard", [&] { rule.Heard(); }},
        {"timeout", [&] { rule.ReadTimedOut(); }},
        {"quiet", [&] { ends << rule.LineQuiet(); }},
        {"silence", [&] { rule.Silence(); }},
        {"dropped", [&] { rule.QueueDropped(); }},
        {"done", [&] { rule.CommandDone(); }},
        {"dl", [&] { rule.DownloadStarted(); }},
        {"dlEnd", [&] { rule.DownloadEnded(); }},
        {"write", [&] { rule.WriteSent(); }},
        {"echoLate", [&] { rule.EchoTimedOut(); }},
        {"echo", [&] { rule.EchoEnded(); }},
    };
    for (const QString &event : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto play = events.find(event);
        if (play == events.end())
            qFatal("unknown event %s", qPrintable(event));
        (*play)();
    }
    return ends;
}

} // namespace

void TestCradleRule::forFrame_data()
{
    QTest::addColumn<QString>("script");
    // What the events that may end a read said, in order.
    QTest::addColumn<QList<End>>("ends");
    // What the head may do now: a frame that changes the logger (or the
    // wake in front of one), a configuration read, and any other frame.
    QTest::addColumn<Step>("changing");
    QTest::addColumn<Step>("read");
    QTest::addColumn<Step>("other");
    QTest::addColumn<bool>("known");

    const Step send = Step::Send;
    const Step wait = Step::Wait;
    const Step readFirst = Step::ReadFirst;
    const End open = End::Open;
    const End settled = End::Settled;
    const End again = End::ReadAgain;
    using Ends = QList<End>;

    QTest::newRow("nothing read: read first") << "" << Ends{} << readFirst << send << send << false;
    QTest::newRow("the read in front awaited: wait for its answer")
        << "own sent" << Ends{} << wait << wait << send << false;
    QTest::newRow("its answer shows the record's logger")
        << "own sent records" << Ends{settled} << send << send << send << true;
    QTest::newRow("a read that ended the queue makes sure of nothing")
        << "sentLast records" << Ends{settled} << readFirst << send << send << false;
    QTest::newRow("a silence after the answer")
        << "own sent records silence" << Ends{settled} << readFirst << send << send << false;
    QTest::newRow("the queue dropped") << "own sent records dropped" << Ends{settled} << readFirst << send << send
                                       << false;
    QTest::newRow("another logger") << "own sent another" << Ends{settled} << readFirst << send << send << false;
    QTest::newRow("an answer with no read awaited makes sure of nothing")
        << "records" << Ends{open} << readFirst << send << send << false;
    // An answer asked before a silence shows the logger from before it.
    QTest::newRow("a silence while the read is awaited")
        << "own sent silence records" << Ends{settled} << readFirst << send << send << false;

    // A read's time up: its answer may still come, and no other read can be
    // answered meanwhile, so it still counts; the quiet line ends it.
    QTest::newRow("no whole answer in its time: wait for it")
        << "own sent timeout" << Ends{} << wait << wait << send << false;
    QTest::newRow("a slow logger's answer after the read's time")
        << "own sent timeout records" << Ends{settled} << send << send << send << true;
    QTest::newRow("a slow logger, every answer late")
        << "own sent timeout records silence own sent timeout records" << Ends{settled, settled} << send << send
        << send << true;
    QTest::newRow("a late answer unsettled: read again at once")
        << "own sent timeout unsettled" << Ends{again} << readFirst << send << send << false;
    QTest::newRow("the line quiet: read again")
        << "own sent timeout quiet" << Ends{again} << readFirst << send << send << false;
    QTest::newRow("the read again answered")
        << "own sent timeout quiet sent records" << Ends{again, settled} << send << send << send << true;
    QTest::newRow("the quiet line ends only a read whose time is up")
        << "own sent quiet records" << Ends{open, settled} << send << send << send << true;
    // Sent before the line was quiet (the link does not), an answer could
    // be the earlier read's: it makes sure of nothing.
    QTest::newRow("a read sent behind one late makes sure of nothing")
        << "own sent timeout sent records" << Ends{open} << readFirst << wait << send << false;
    QTest::newRow("a read awaited when its queue was dropped may still be answered")
        << "own sent dropped" << Ends{} << readFirst << wait << send << false;
    QTest::newRow("its answer after the drop makes sure of nothing")
        << "own sent dropped records" << Ends{open} << readFirst << wait << send << false;
    QTest::newRow("then the newcomer's read after the quiet line")
        << "own sent dropped records quiet own sent records" << Ends{open, open, settled} << send << send << send
        << true;

    // The cradle empty when the command came: nothing answers until the
    // logger is put back. A read ends with the quiet line after it.
    QTest::newRow("no answer three times: given up as not answering")
        << "own sent timeout quiet sent timeout quiet sent timeout quiet" << Ends{again, again, End::Unanswered}
        << readFirst << send << send << false;
    QTest::newRow("the last read answered late: not given up")
        << "own sent timeout quiet sent timeout quiet sent timeout records" << Ends{again, again, settled} << send
        << send << send << true;
    QTest::newRow("the logger put back during the second read")
        << "own sent timeout quiet sent timeout quiet sent records" << Ends{again, again, settled} << send << send
        << send << true;
    // Put back during the third read, a reply line of it comes in its time:
    // the logger is there, and is read again.
    QTest::newRow("a line heard in the third read: read again")
        << "own sent timeout quiet sent timeout quiet sent heard timeout quiet sent records"
        << Ends{again, again, again, settled} << send << send << send << true;
    QTest::newRow("the logger talked in three reads, never whole: given up as unsettled")
        << "own sent heard timeout quiet sent heard timeout quiet sent heard timeout quiet"
        << Ends{again, again, End::Unsettled} << readFirst << send << send << false;
    QTest::newRow("cut short, then nothing: given up as not answering")
        << "own sent cut sent timeout quiet sent timeout quiet sent timeout quiet"
        << Ends{again, again, again, End::Unanswered} << readFirst << send << send << false;
    QTest::newRow("reads count afresh for the next command")
        << "own sent timeout quiet sent timeout quiet done own sent timeout quiet" << Ends{again, again, again}
        << readFirst << send << send << false;
    QTest::newRow("after a command given up, the next read waits for a quiet line")
        << "own sent timeout dropped done" << Ends{} << readFirst << wait << send << false;
    QTest::newRow("the late answer after a give-up makes sure of nothing")
        << "own sent timeout dropped done own records" << Ends{open} << readFirst << wait << send << false;
    QTest::newRow("after a give-up and a quiet line, the next read counts")
        << "own sent timeout dropped done records quiet own sent records" << Ends{open, open, settled} << send
        << send << send << true;

    QTest::newRow("unsettled: read again at once")
        << "own sent unsettled" << Ends{again} << readFirst << send << send << false;
    QTest::newRow("unsettled, then the record's logger")
        << "own sent unsettled sent records" << Ends{again, settled} << send << send << send << true;
    QTest::newRow("unsettled three times: given up as unsettled")
        << "own sent unsettled sent unsettled sent unsettled" << Ends{again, again, End::Unsettled} << readFirst
        << send << send << false;
    // After a give-up a late or garbled line is no read's answer: no read
    // goes into the empty queue, and no second stop is told.
    QTest::newRow("unsettled with no read awaited asks for no read")
        << "unsettled" << Ends{open} << readFirst << send << send << false;
    QTest::newRow("a garbled late answer after a give-up asks for no read")
        << "own sent timeout dropped done unsettled" << Ends{open} << readFirst << wait << send << false;

    // Lines shorter than the image: only the read's own answer, cut short,
    // ends it; another read's reply, whole or cut short, never does.
    QTest::newRow("its own answer cut short: read again at once")
        << "own sent cut" << Ends{again} << readFirst << send << send << false;
    QTest::newRow("a forged short length is its own answer cut short")
        << "own sent short" << Ends{again} << readFirst << send << send << false;
    QTest::newRow("cut short three times: given up as unsettled")
        << "own sent cut sent cut sent cut" << Ends{again, again, End::Unsettled} << readFirst << send << send
        << false;
    QTest::newRow("a memory read's answer cut short ends no configuration read")
        << "sent mem cut" << Ends{open} << wait << wait << send << false;
    QTest::newRow("nor does its whole answer")
        << "sent mem short" << Ends{open} << wait << wait << send << false;
    QTest::newRow("the configuration read's own answer after the memory read's cut one")
        << "sent mem cut timeout records" << Ends{open, settled} << send << send << send << true;
    QTest::newRow("a short line after the memory read's answer may be either read's")
        << "sent mem short cut" << Ends{open, open} << wait << wait << send << false;
    QTest::newRow("a memory read sent before the configuration read")
        << "mem sent cut" << Ends{open} << wait << wait << send << false;
    QTest::newRow("the quiet line ends the memory read's wait")
        << "mem quiet sent cut" << Ends{open, again} << readFirst << send << send << false;
    QTest::newRow("a short line with no read open") << "cut" << Ends{open} << readFirst << send << send << false;

    QTest::newRow("a download streams: nothing leaves")
        << "own sent records dl" << Ends{settled} << wait << wait << wait << true;
    QTest::newRow("the download ended")
        << "own sent records dl dlEnd" << Ends{settled} << readFirst << send << send << false;
}

void TestCradleRule::forFrame()
{
    QFETCH(QString, script);
    QFETCH(QList<End>, ends);
    QFETCH(Step, changing);
    QFETCH(Step, read);
    QFETCH(Step, other);
    QFETCH(bool, known);

    CradleRule rule;
    QCOMPARE(Play(rule, script), ends);
    QCOMPARE(rule.ForFrame(CradleRule::Frame::ChangesLogger), changing);
    QCOMPARE(rule.ForFrame(CradleRule::Frame::Read), read);
    QCOMPARE(rule.ForFrame(CradleRule::Frame::Other), other);
    QCOMPARE(rule.LoggerKnown(), known);
}

void TestCradleRule::answerTellsWhichRead_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("awaited");
    QTest::addColumn<bool>("confirmsOnly");
    QTest::addColumn<bool>("leads");

    QTest::newRow("the link's own read") << "own sent records" << true << true << true;
    QTest::newRow("a command's read") << "sent records" << true << false << true;
    QTest::newRow("a read ending the queue") << "sentLast records" << true << false << false;
    QTest::newRow("the queue ran empty before the answer") << "own sent silence records" << true << true << false;
    // Late, it is still the only read that can be answered.
    QTest::newRow("the late answer to the link's read") << "own sent timeout records" << true << true << true;
    QTest::newRow("the late answer to a command's read") << "sent timeout records" << true << false << true;
    QTest::newRow("read again after the quiet line: the same kind")
        << "sent timeout quiet sent records" << true << false << true;
    QTest::newRow("the link's read again after the quiet line")
        << "own sent timeout quiet sent records" << true << true << true;
    QTest::newRow("read again after an unsettled answer")
        << "own sent unsettled sent records" << true << true << true;
    QTest::newRow("read again after its answer cut short") << "own sent cut sent records" << true << true << true;
    // A late answer of a read dropped keeps the kind of that read: the link's
    // own read leaves the record as the command left it.
    QTest::newRow("the answer to a read whose queue was dropped")
        << "own sent dropped records" << false << true << false;
    QTest::newRow("a read sent behind one late") << "sent timeout sent records" << false << false << false;
    QTest::newRow("the link's read after a command given up")
        << "own sent timeout quiet sent timeout quiet sent timeout quiet done own sent records" << true << true << true;
    QTest::newRow("no read awaited") << "records" << false << false << false;
}

void TestCradleRule::answerTellsWhichRead()
{
    QFETCH(QString, script);
    QFETCH(bool, awaited);
    QFETCH(bool, confirmsOnly);
    QFETCH(bool, leads);

    CradleRule rule;
    CradleRule::Answer answer;
    Play(rule, script, &answer);
    QCOMPARE(answer.awaited, awaited);
    QCOMPARE(answer.confirmsOnly, confirmsOnly);
    QCOMPARE(answer.leads, leads);
}

void TestCradleRule::answerThatMayStillCome_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("mayCome");
    QTest::addColumn<bool>("echoLate");
    // No read follows the one whose answer is late.
    QTest::addColumn<bool>("lastRead");
    QTest::addColumn<bool>("known");

    const QString known = QStringLiteral("own sent records ");
    QTest::newRow("an echo awaited in its time") << known + "write" << false << false << false << true;
    // Nothing else left since the write: the echo is still the write's, and
    // the logger stays known.
    QTest::newRow("an echo past its time may still come") << known + "write echoLate" << true << true << false
                                                          << true;
    QTest::newRow("the late echo came") << known + "write echoLate echo" << false << false << false << true;
    QTest::newRow("a queue dropped waits for no echo") << known + "write echoLate dropped" << false << false << false
                                                       << false;
    QTest::newRow("the first read late") << "own sent timeout" << true << false << false << false;
    QTest::newRow("the second read late") << "own sent timeout quiet sent timeout" << true << false << false
                                          << false;
    QTest::newRow("the third read late: the last")
        << "own sent timeout quiet sent timeout quiet sent timeout" << true << false << true << false;
    // Reads with nothing and reads in which the logger talked count apart.
    QTest::newRow("the third read late, the first having talked")
        << "own sent heard timeout quiet sent timeout quiet sent timeout" << true << false << false << false;
    QTest::newRow("the third read late, each having talked")
        << "own sent heard timeout quiet sent heard timeout quiet sent heard timeout" << true << false << true
        << false;
    QTest::newRow("the last read answered") << "own sent timeout quiet sent timeout quiet sent timeout records"
                                            << false << false << false << true;
}

void TestCradleRule::answerThatMayStillCome()
{
    QFETCH(QString, script);
    QFETCH(bool, mayCome);
    QFETCH(bool, echoLate);
    QFETCH(bool, lastRead);
    QFETCH(bool, known);

    CradleRule rule;
    Play(rule, script);
    QCOMPARE(rule.AnswerMayCome(), mayCome);
    QCOMPARE(rule.EchoLate(), echoLate);
    QCOMPARE(rule.LastReadLate(), lastRead);
    QCOMPARE(rule.LoggerKnown(), known);
}

QTEST_APPLESS_MAIN(TestCradleRule)
#include "tst_cradlerule.moc"
