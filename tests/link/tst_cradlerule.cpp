#include "link/cradlerule.h"

#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(CradleRule::Step)

// When a frame that changes the logger may leave, played as the link's send
// path plays it: the reads it sends, the answers it judges, the silences,
// the queue running empty and the downloads. A script is a list of events:
//   own       the link puts a read of its own in front of the queue
//   sent      a read's 0C goes out with frames queued behind it
//   sentLast  a read's 0C goes out as the queue's last frame
//   records, another, unsettled
//             a whole answer comes and is judged to show the record's
//             logger, another one, or one not settled
//   timeout   the awaited read's time is up with no whole answer
//   silence   an echo missing, the prepare, commit or erase, a reply cut
//             short
//   empty     the queue ran empty;  dropped  the queue was dropped
//   done      nothing queued or awaited any more
//   quiet     nothing came on the line until the idle port closed
//   dl, dlEnd the download's 0F went out; its trailer or stall ended it
class TestCradleRule : public QObject {
    Q_OBJECT

private slots:
    void forFrame_data();
    void forFrame();
    void answerTellsWhichRead_data();
    void answerTellsWhichRead();
};

namespace {

using Step = CradleRule::Step;

// Plays the events; the steps the events that answer one returned.
QList<Step> Play(CradleRule &rule, const QString &script, CradleRule::Answer *lastAnswer = nullptr)
{
    QList<Step> steps;
    const auto judge = [&](CradleRule::Judged judged) {
        return [&rule, &steps, lastAnswer, judged] {
            const CradleRule::Answer answer = rule.AnswerCame();
            if (lastAnswer)
                *lastAnswer = answer;
            steps << rule.Judge(judged, answer);
        };
    };
    const QHash<QString, std::function<void()>> events{
        {"own", [&] { rule.ReadPutInFront(); }},
        {"sent", [&] { rule.ReadSent(true); }},
        {"sentLast", [&] { rule.ReadSent(false); }},
        {"records", judge(CradleRule::Judged::RecordsLogger)},
        {"another", judge(CradleRule::Judged::AnotherLogger)},
        {"unsettled", judge(CradleRule::Judged::Unsettled)},
        {"timeout", [&] { steps << rule.ReadTimedOut(); }},
        {"silence", [&] { rule.Silence(); }},
        {"empty", [&] { rule.QueueEmptied(); }},
        {"dropped", [&] { rule.QueueDropped(); }},
        {"done", [&] { rule.CommandDone(); }},
        {"quiet", [&] { rule.LineQuiet(); }},
        {"dl", [&] { rule.DownloadStarted(); }},
        {"dlEnd", [&] { rule.DownloadEnded(); }},
    };
    for (const QString &event : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto play = events.find(event);
        if (play == events.end())
            qFatal("unknown event %s", qPrintable(event));
        (*play)();
    }
    return steps;
}

} // namespace

void TestCradleRule::forFrame_data()
{
    QTest::addColumn<QString>("script");
    // What the events that answer a step answered, in order.
    QTest::addColumn<QList<Step>>("steps");
    // What the head may do now: a frame that changes the logger (or the
    // wake in front of one), and any other frame.
    QTest::addColumn<Step>("changing");
    QTest::addColumn<Step>("other");
    QTest::addColumn<bool>("known");

    const Step send = Step::Send;
    const Step wait = Step::Wait;
    const Step readFirst = Step::ReadFirst;
    const Step giveUp = Step::GiveUp;
    using Steps = QList<Step>;

    QTest::newRow("nothing read: read first") << "" << Steps{} << readFirst << send << false;
    QTest::newRow("the read in front awaited: wait for its answer") << "own sent" << Steps{} << wait << send << false;
    QTest::newRow("its answer shows the record's logger") << "own sent records" << Steps{send} << send << send << true;
    QTest::newRow("a read that ended the queue makes sure of nothing")
        << "sentLast records" << Steps{send} << readFirst << send << false;
    QTest::newRow("the queue ran empty after the answer") << "own sent records empty" << Steps{send} << readFirst << send
                                                          << false;
    QTest::newRow("a silence after the answer") << "own sent records silence" << Steps{send} << readFirst << send << false;
    QTest::newRow("the queue dropped") << "own sent records dropped" << Steps{send} << readFirst << send << false;
    QTest::newRow("another logger") << "own sent another" << Steps{send} << readFirst << send << false;
    QTest::newRow("an answer with no read awaited makes sure of nothing") << "records" << Steps{send} << readFirst << send
                                                                          << false;
    QTest::newRow("no whole answer: read again") << "own sent timeout" << Steps{readFirst} << readFirst << send << false;
    QTest::newRow("the read again answered") << "own sent timeout sent records" << Steps{readFirst, send} << wait << send
                                             << false;
    QTest::newRow("no whole answer three times: give up")
        << "own sent timeout sent timeout sent timeout" << Steps{readFirst, readFirst, giveUp} << readFirst << send
        << false;
    QTest::newRow("reads count afresh for the next command")
        << "own sent timeout sent timeout done own sent timeout" << Steps{readFirst, readFirst, readFirst} << readFirst
        << send << false;
    // The late answer of a read given up, after the read sent in its place:
    // the two cannot be told apart, so the first one counts as the given-up
    // read's.
    QTest::newRow("a late answer after the read in its place makes sure of nothing")
        << "own sent timeout sent records" << Steps{readFirst, send} << wait << send << false;
    QTest::newRow("then the answer to the read in its place")
        << "own sent timeout sent records records" << Steps{readFirst, send, send} << send << send << true;
    QTest::newRow("a late answer before the read in its place went out")
        << "own sent timeout records sent" << Steps{readFirst, send} << wait << send << false;
    QTest::newRow("that read answered") << "own sent timeout records sent records" << Steps{readFirst, send, send} << send
                                        << send << true;
    // A read the logger lost: the one answer that came was the later
    // read's; once that read's time is up too nothing more is owed.
    QTest::newRow("one answer for two reads owes nothing more")
        << "own sent timeout sent records timeout sent records" << Steps{readFirst, send, readFirst, send} << send << send
        << true;
    // A command given up after reads that each went unanswered owes no
    // answer: the next command's read is answered by its own.
    QTest::newRow("after a command given up, the next read's answer counts")
        << "own sent timeout sent timeout sent timeout done own sent records" << Steps{readFirst, readFirst, giveUp, send}
        << send << send << true;
    // The queue dropped (another logger in the cradle) after an answer
    // taken for a read given up: the newcomer's next read is answered by
    // its own answer, and every answer after it too.
    QTest::newRow("a late answer, the queue dropped: the next answer counts")
        << "own sent timeout sent another dropped own sent records" << Steps{readFirst, send, send} << send << send
        << true;
    QTest::newRow("a read given up and still owed: a quiet line ends it")
        << "own sent timeout quiet own sent records" << Steps{readFirst, send} << send << send << true;
    QTest::newRow("a read sent while another is awaited is answered second")
        << "sent sent records" << Steps{send} << wait << send << false;
    QTest::newRow("unsettled: read again") << "own sent unsettled" << Steps{readFirst} << readFirst << send << false;
    QTest::newRow("unsettled, then the record's logger")
        << "own sent unsettled sent records" << Steps{readFirst, send} << send << send << true;
    QTest::newRow("unsettled three times: give up at the frame")
        << "own sent unsettled sent unsettled sent unsettled" << Steps{readFirst, readFirst, send} << giveUp << send
        << false;
    QTest::newRow("unsettled with no read awaited: read again") << "unsettled" << Steps{readFirst} << readFirst << send
                                                                << false;
    QTest::newRow("a late answer unsettled leaves it to the read awaited")
        << "own sent timeout sent unsettled" << Steps{readFirst, send} << wait << send << false;
    QTest::newRow("a download streams: nothing leaves") << "own sent records dl" << Steps{send} << wait << wait << true;
    QTest::newRow("the download ended") << "own sent records dl dlEnd" << Steps{send} << readFirst << send << false;
}

void TestCradleRule::forFrame()
{
    QFETCH(QString, script);
    QFETCH(QList<Step>, steps);
    QFETCH(Step, changing);
    QFETCH(Step, other);
    QFETCH(bool, known);

    CradleRule rule;
    QCOMPARE(Play(rule, script), steps);
    QCOMPARE(rule.ForFrame(true), changing);
    QCOMPARE(rule.ForFrame(false), other);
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
    QTest::newRow("the queue ran empty before the answer") << "own sent empty records" << true << true << false;
    // The first answer after a read given up is taken for that read's.
    QTest::newRow("read again after no answer: the same kind")
        << "sent timeout sent records records" << true << false << true;
    QTest::newRow("the link's read again after no answer")
        << "own sent timeout sent records records" << true << true << true;
    QTest::newRow("read again after an unsettled answer")
        << "own sent unsettled sent records" << true << true << true;
    QTest::newRow("the late answer to the link's read") << "own sent timeout sent records" << false << true << false;
    QTest::newRow("the late answer to a command's read") << "sent timeout sent records" << false << false << false;
    QTest::newRow("the link's read after a command given up")
        << "own sent timeout sent timeout sent timeout own sent records" << true << true << true;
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

QTEST_APPLESS_MAIN(TestCradleRule)
#include "tst_cradlerule.moc"
