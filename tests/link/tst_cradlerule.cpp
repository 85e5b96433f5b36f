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
//             logger, another one, or one not settled (or cut short)
//   heard     a reply line that is no whole answer
//   timeout   the awaited read's time is up with no whole answer
//   silence   an echo missing, the prepare, commit or erase, the queue
//             running empty
//   dropped   the queue was dropped;  done  nothing queued or awaited
//   quiet     nothing came on the line, and no read went out, for longer
//             than a late answer takes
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
        {"heard", [&] { rule.Heard(); }},
        {"timeout", [&] { steps << rule.ReadTimedOut(); }},
        {"silence", [&] { rule.Silence(); }},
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
    // wake in front of one), a configuration read, and any other frame.
    QTest::addColumn<Step>("changing");
    QTest::addColumn<Step>("read");
    QTest::addColumn<Step>("other");
    QTest::addColumn<bool>("known");

    const Step send = Step::Send;
    const Step wait = Step::Wait;
    const Step readFirst = Step::ReadFirst;
    const Step giveUp = Step::GiveUp;
    using Steps = QList<Step>;

    QTest::newRow("nothing read: read first") << "" << Steps{} << readFirst << send << send << false;
    QTest::newRow("the read in front awaited: wait for its answer")
        << "own sent" << Steps{} << wait << wait << send << false;
    QTest::newRow("its answer shows the record's logger")
        << "own sent records" << Steps{send} << send << send << send << true;
    QTest::newRow("a read that ended the queue makes sure of nothing")
        << "sentLast records" << Steps{send} << readFirst << send << send << false;
    QTest::newRow("a silence after the answer") << "own sent records silence" << Steps{send} << readFirst << send
                                                << send << false;
    QTest::newRow("the queue dropped") << "own sent records dropped" << Steps{send} << readFirst << send << send
                                       << false;
    QTest::newRow("another logger") << "own sent another" << Steps{send} << readFirst << send << send << false;
    QTest::newRow("an answer with no read awaited makes sure of nothing")
        << "records" << Steps{send} << readFirst << send << send << false;
    // An answer asked before a silence shows the logger from before it.
    QTest::newRow("a silence while the read is awaited")
        << "own sent silence records" << Steps{send} << readFirst << send << send << false;

    // A read that went without its answer may still be answered: the next
    // read waits for a quiet line, so that its answer can be no other's.
    QTest::newRow("no whole answer: read again once the line is quiet")
        << "own sent timeout" << Steps{readFirst} << readFirst << wait << send << false;
    QTest::newRow("the line quiet: the read goes")
        << "own sent timeout quiet" << Steps{readFirst} << readFirst << send << send << false;
    QTest::newRow("the read after the quiet line answered")
        << "own sent timeout quiet sent records" << Steps{readFirst, send} << send << send << send << true;
    QTest::newRow("a late answer while the line is awaited quiet makes sure of nothing")
        << "own sent timeout records" << Steps{readFirst, send} << readFirst << wait << send << false;
    QTest::newRow("then the read after the quiet line")
        << "own sent timeout records quiet sent records" << Steps{readFirst, send, send} << send << send << send
        << true;
    // Sent before the line was quiet (the link does not), an answer could
    // be the late one: it makes sure of nothing.
    QTest::newRow("a read sent behind one given up makes sure of nothing")
        << "own sent timeout sent records" << Steps{readFirst, send} << readFirst << wait << send << false;
    // Each answer comes one read late: the second read's answer after the
    // third read went out would be taken for the third read's.
    QTest::newRow("answers one read late")
        << "own sent timeout sent records timeout sent records" << Steps{readFirst, send, readFirst, send}
        << readFirst << wait << send << false;
    QTest::newRow("answers one read late, each read after a quiet line")
        << "own sent timeout records quiet sent timeout records quiet sent records"
        << Steps{readFirst, send, readFirst, send, send} << send << send << send << true;
    QTest::newRow("a read awaited when its queue was dropped may still be answered")
        << "own sent dropped" << Steps{} << readFirst << wait << send << false;
    QTest::newRow("its late answer, then the newcomer's read")
        << "own sent dropped records quiet own sent records" << Steps{send, send} << send << send << send << true;

    // The cradle empty when the command came: nothing answers until the
    // logger is put back.
    QTest::newRow("no answer three times: give up")
        << "own sent timeout quiet sent timeout quiet sent timeout" << Steps{readFirst, readFirst, giveUp}
        << readFirst << wait << send << false;
    QTest::newRow("the logger put back during the first read")
        << "own sent timeout quiet sent records" << Steps{readFirst, send} << send << send << send << true;
    QTest::newRow("the logger put back during the second read")
        << "own sent timeout quiet sent timeout quiet sent records" << Steps{readFirst, readFirst, send} << send
        << send << send << true;
    // Put back during the third read, it answers it late, or a reply line
    // of it comes in its time: the logger is there, and is read again.
    QTest::newRow("the logger put back during the third read, its answer late")
        << "own sent timeout quiet sent timeout quiet sent heard timeout records quiet sent records"
        << Steps{readFirst, readFirst, readFirst, send, send} << send << send << send << true;
    QTest::newRow("a late answer counts the next unanswered read as answered")
        << "own sent timeout records quiet sent timeout quiet sent timeout"
        << Steps{readFirst, send, readFirst, readFirst} << readFirst << wait << send << false;
    QTest::newRow("reads answered too late three times: give up at the frame")
        << "own sent heard timeout quiet sent heard timeout quiet sent heard timeout"
        << Steps{readFirst, readFirst, send} << giveUp << wait << send << false;
    QTest::newRow("reads count afresh for the next command")
        << "own sent timeout quiet sent timeout done quiet own sent timeout"
        << Steps{readFirst, readFirst, readFirst} << readFirst << wait << send << false;
    // The last read given up may still be answered, seconds late.
    QTest::newRow("after a command given up, the next read waits for a quiet line")
        << "own sent timeout quiet sent timeout quiet sent timeout done" << Steps{readFirst, readFirst, giveUp}
        << readFirst << wait << send << false;
    QTest::newRow("the late answer after a give-up makes sure of nothing")
        << "own sent timeout quiet sent timeout quiet sent timeout done own sent records"
        << Steps{readFirst, readFirst, giveUp, send} << readFirst << wait << send << false;
    QTest::newRow("after a give-up and a quiet line, the next read counts")
        << "own sent timeout quiet sent timeout quiet sent timeout done records quiet own sent records"
        << Steps{readFirst, readFirst, giveUp, send, send} << send << send << send << true;

    QTest::newRow("unsettled: read again at once") << "own sent unsettled" << Steps{readFirst} << readFirst << send
                                                   << send << false;
    QTest::newRow("unsettled, then the record's logger")
        << "own sent unsettled sent records" << Steps{readFirst, send} << send << send << send << true;
    QTest::newRow("unsettled three times: give up at the frame")
        << "own sent unsettled sent unsettled sent unsettled" << Steps{readFirst, readFirst, send} << giveUp << send
        << send << false;
    QTest::newRow("cut short, then nothing: told it did not answer")
        << "own sent unsettled sent timeout quiet sent timeout" << Steps{readFirst, readFirst, giveUp} << readFirst
        << wait << send << false;
    QTest::newRow("unsettled with no read awaited: read again")
        << "unsettled" << Steps{readFirst} << readFirst << send << send << false;
    QTest::newRow("a late answer unsettled: read again once the line is quiet")
        << "own sent timeout unsettled" << Steps{readFirst, readFirst} << readFirst << wait << send << false;
    QTest::newRow("a download streams: nothing leaves")
        << "own sent records dl" << Steps{send} << wait << wait << wait << true;
    QTest::newRow("the download ended") << "own sent records dl dlEnd" << Steps{send} << readFirst << send << send
                                        << false;
}

void TestCradleRule::forFrame()
{
    QFETCH(QString, script);
    QFETCH(QList<Step>, steps);
    QFETCH(Step, changing);
    QFETCH(Step, read);
    QFETCH(Step, other);
    QFETCH(bool, known);

    CradleRule rule;
    QCOMPARE(Play(rule, script), steps);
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
    QTest::newRow("read again after no answer: the same kind")
        << "sent timeout quiet sent records" << true << false << true;
    QTest::newRow("the link's read again after no answer")
        << "own sent timeout quiet sent records" << true << true << true;
    QTest::newRow("read again after an unsettled answer")
        << "own sent unsettled sent records" << true << true << true;
    // A late answer keeps the kind of the read given up: the link's own
    // read leaves the record as the command left it.
    QTest::newRow("the late answer to the link's read") << "own sent timeout records" << false << true << false;
    QTest::newRow("the late answer to a command's read") << "sent timeout records" << false << false << false;
    QTest::newRow("the late answer to a read whose queue was dropped")
        << "own sent dropped records" << false << true << false;
    QTest::newRow("a read sent behind one given up") << "sent timeout sent records" << true << false << false;
    QTest::newRow("the link's read after a command given up")
        << "own sent timeout quiet sent timeout quiet sent timeout quiet own sent records" << true << true << true;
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
