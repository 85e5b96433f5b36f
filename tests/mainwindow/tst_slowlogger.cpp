// A slow logger in the window, with the logger's own pauses and time-outs
// (the timing is the point): one whose configuration answers come seconds
// after their time is programmed again and again, each programming verified
// and told as done; one whose every reply comes late (configuration answers,
// write echoes, clock and commit replies, readings) is programmed whole and
// downloaded. No box but the press's own question, and the logger's clock
// set to the host's as each setting reached it.

#include "tests/mainwindow/cradlefixture.h"

#include "support/fixturehashcost.h"
#include "support/testparts.h"

#include <QtTest>

#include <QProgressBar>
#include <QTimer>

#include <vector>

namespace {

using namespace cradlefixture;

// The window's timers running at their own periods, as in the program: the
// follow-up of a programming counts its waits in ticks of its timer.
class RunningTimers {
public:
    explicit RunningTimers(Cradle &r)
        : m_timers{r.Window().m_timer, r.Window().m_timer100ms, r.App().timer10ms, r.App().timer1Sec}
    {
        for (QTimer *timer : m_timers)
            timer->start();
    }
    ~RunningTimers()
    {
        for (QTimer *timer : m_timers)
            timer->stop();
    }
    RunningTimers(const RunningTimers &) = delete;
    RunningTimers &operator=(const RunningTimers &) = delete;

private:
    std::vector<QTimer *> m_timers;
};

// The window as it runs, as long as the logger takes frames or a
// programming runs, until done() holds.
template <typename Done>
bool Run(Cradle &r, Done done)
{
    const RunningTimers running(r);
    return progresswait::WaitWhileMoving(done, [&r] {
        return std::make_tuple(r.emulator.LogSize(), r.Window().m_transferRunning.load());
    });
}

// Program pressed, its question answered Ok, followed to its end by
// `follow`: verified and told as done, with no box after the question.
template <typename Follow>
void ProgramVerified(Cradle &r, Follow follow)
{
    r.Prompts().messages.clear();
    r.Prompts().answers.clear();
    r.Window().on_m_actionProgram_triggered();
    r.CancelLaterBoxes();
    QVERIFY2(follow([&] { return !r.Window().m_transferRunning && LinksIdle(r.f); }), r.LogText());
    const QStringList boxes = r.Prompts().Texts();
    QVERIFY2(boxes.size() == 1 && boxes.first().contains(QStringLiteral("Question?")),
             qPrintable(boxes.join(QLatin1Char('|'))));
    static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d{4} %p%$"));
    const auto *bar = r.Window().findChild<QProgressBar *>(QStringLiteral("m_progressBarWrite"));
    QVERIFY2(clock.match(bar->format()).hasMatch(), qPrintable(bar->format()));
    QCOMPARE(r.Held()->description, kTyped);
}

// Each clock setting the logger took set it to the host's clock as the
// setting reached it.
void CheckClockSetAsItLeft(const Cradle &r, int programmings)
{
    const QList<int> settings = r.emulator.ClockSettings();
    QVERIFY(settings.size() >= programmings);
    for (const int offset : settings)
        QVERIFY2(qAbs(offset) <= 1, qPrintable(QString::number(offset)));
}

} // namespace

class TestSlowLogger : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase() { UseFixtureHashCost(); }
    void configurationAnswersLate();
    void everyReplyLate();
};

// Its configuration answers come 3.5 s late: the link takes each, and the
// follow-up waits for its read-back as long as the link does, however fast
// its timer ticks (here as fast as the test turns).
void TestSlowLogger::configurationAnswersLate()
{
    Cradle r;
    QVERIFY(r.Start(false, {"--late-answer", "0C:*=3.5"}, false));
    QVERIFY(r.TypeOnPage());
    constexpr int kProgrammings = 3;
    for (int i = 0; i < kProgrammings; ++i) {
        ProgramVerified(r, [&r](auto done) { return r.Drive(done); });
        if (QTest::currentTestFailed())
            return;
    }
    CheckClockSetAsItLeft(r, kProgrammings);
}

// Every reply comes 3.5 s late: configuration answers, write echoes, clock
// and commit replies, readings. The window runs as the program does.
void TestSlowLogger::everyReplyLate()
{
    QStringList options;
    for (const char *code : {"0C", "04", "06", "07", "0F"})
        options << "--late-answer" << QLatin1String(code) + QLatin1String(":*=3.5");
    Cradle r;
    QVERIFY(r.Start(false, options, false));
    QVERIFY(r.TypeOnPage());
    ProgramVerified(r, [&r](auto done) { return Run(r, done); });
    if (QTest::currentTestFailed())
        return;
    CheckClockSetAsItLeft(r, 1);

    r.Prompts().messages.clear();
    r.Window().on_m_actionDownload_triggered();
    QVERIFY2(Run(r, [&] {
                 const std::unique_ptr<LoggerRecord> first = r.First();
                 return LinksIdle(r.f) && first && first->dataPresent;
             }),
             r.LogText());
    QCOMPARE(r.First()->readings.words, kFirstReadings);
    QVERIFY2(r.Prompts().Texts().isEmpty(), qPrintable(r.Prompts().Texts().join(QLatin1Char('|'))));
}

QTEST_MAIN(TestSlowLogger)
#include "tst_slowlogger.moc"
