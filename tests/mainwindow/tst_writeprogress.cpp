// The write bar shows each command's own progress: a download after a
// programming, stopped or verified, starts plain, with its percentage alone,
// whatever colour and clock text the programming left.

#include "tests/mainwindow/cradlefixture.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QProgressBar>

namespace {

using namespace cradlefixture;

// A taken out once chosen, and put back by hand.
const QStringList kTakenOut{"--out-after", "0C:2"};

// A programming the link stopped: the reads in front of its writes went
// unanswered, its box came and the bar was left marked; then A is put back.
bool ProgrammingStopped(Cradle &r)
{
    if (!r.TypeOnPage())
        return false;
    r.Window().on_m_actionProgram_triggered();
    r.CancelLaterBoxes();
    const int before = r.Prompts().messages.size();
    if (!r.Drive([&] { return r.Prompts().messages.size() > before && LinksIdle(r.f); }))
        return false;
    return r.SwapNow() && r.ProgrammingEnded() && !r.ReportedProgrammed();
}

// A programming verified, its bar showing the logger's clock.
bool ProgrammingVerified(Cradle &r)
{
    return r.TypeOnPage() && r.Program() && r.ReportedProgrammed();
}

enum class Programmed { Stopped, Verified };

} // namespace

Q_DECLARE_METATYPE(Programmed)

class TestWriteProgress : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void downloadStartsTheBarAfresh_data();
    void downloadStartsTheBarAfresh();
};

void TestWriteProgress::downloadStartsTheBarAfresh_data()
{
    QTest::addColumn<Programmed>("programmed");
    // What the programming left on the bar.
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("clockShown");

    QTest::newRow("after a stopped programming") << Programmed::Stopped << true << false;
    QTest::newRow("after a verified programming") << Programmed::Verified << false << true;
}

void TestWriteProgress::downloadStartsTheBarAfresh()
{
    QFETCH(Programmed, programmed);
    QFETCH(bool, marked);
    QFETCH(bool, clockShown);
    Cradle r;
    // The logger put back is A.
    r.other.image = FirstImage(false);
    r.other.words = kFirstWords;
    QVERIFY(r.Start(false, programmed == Programmed::Stopped ? kTakenOut : QStringList(), false));
    QVERIFY2(programmed == Programmed::Stopped ? ProgrammingStopped(r) : ProgrammingVerified(r), r.LogText());
    const auto *bar = r.Window().findChild<QProgressBar *>(QStringLiteral("m_progressBarWrite"));
    QCOMPARE(!bar->styleSheet().isEmpty(), marked);
    QCOMPARE(bar->format() != QLatin1String("%p%"), clockShown);

    r.Window().on_m_actionDownload_triggered();
    QVERIFY2(r.DownloadEnded([](const LoggerRecord &a) { return a.dataPresent; }), r.LogText());
    QVERIFY(r.Settle());
    const std::unique_ptr<LoggerRecord> first = r.First();
    QVERIFY(first);
    QCOMPARE(first->readings.words, kFirstReadings);
    QCOMPARE(bar->styleSheet(), QString());
    QCOMPARE(bar->format(), QStringLiteral("%p%"));
}

QTEST_MAIN(TestWriteProgress)
#include "tst_writeprogress.moc"
