// Every wait of a command shows in the window: from the press until the
// command's first frame leaves, or its box comes, the status bar says which
// logger the link waits for and why (the reads that make sure of it, the
// quiet line after a read it did not answer, the last read's answer before
// the command is given up, a port that does not open), and it is empty again
// once nothing waits. A cradle left empty ends in one box; a logger pulled
// during the reads and put back is downloaded with no box; a port another
// program took while its logger was listed ends in one box that says so,
// the logger still listed.

#include "tests/mainwindow/cradlefixture.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"
#include "support/testparts.h"

#include <QtTest>

#include <QStatusBar>

#include <functional>
#include <vector>

namespace {

using namespace cradlefixture;

// What the user sees at one turn of the event loop.
struct Moment {
    QString status;
    // The command's box had come, or its first frame had left.
    bool ended = false;
};

struct Row {
    QString name;
    QStringList options;
    std::function<void(OtherLogger &)> other = [](OtherLogger &) {};
    std::function<bool(Cradle &)> prepare = [](Cradle &) { return true; };
    // The press, and its own questions answered.
    std::function<void(Cradle &)> press;
    // The command's first frame, as the emulator logs its code (frames of
    // that code before the press do not count).
    QString firstFrame;
    // The status lines the press brings, each before the command's first
    // frame or its box, the first of them first; no other line shows.
    std::function<QStringList(const Cradle &)> waits;
    // The boxes after the press.
    std::function<QStringList(const Cradle &)> told;
    std::function<void(Cradle &)> checked = [](Cradle &) {};
};

QString Reading(const Cradle &r, const QString &before)
{
    return QStringLiteral("Reading logger %1 on port %2 to make sure it is the logger in the cradle before %3...")
        .arg(r.readName, r.Port(), before);
}

QString QuietLine(const Cradle &r, const QString &then)
{
    return QStringLiteral("Logger %1 on port %2 did not answer in time: it is read again once the line has been "
                          "quiet for a few seconds, then %3...")
        .arg(r.readName, r.Port(), then);
}

void PressDownload(Cradle &r)
{
    r.Window().on_m_actionDownload_triggered();
}

// Program pressed on the page typed into, its question answered Ok.
void PressProgram(Cradle &r)
{
    r.Window().on_m_actionProgram_triggered();
    r.CancelLaterBoxes();
}

// The third read went unanswered: no read follows it.
QString LastAnswer(const Cradle &r, const QString &command)
{
    return QStringLiteral("Logger %1 on port %2 did not answer the last read in time: its answer is taken until the "
                          "line has been quiet for a few seconds, else the %3 is given up...")
        .arg(r.readName, r.Port(), command);
}

QStringList DownloadWaits(const Cradle &r)
{
    return {Reading(r, QStringLiteral("the download")), QuietLine(r, QStringLiteral("downloaded"))};
}

QString PortWait(const Cradle &r, const QString &toDo)
{
    return QStringLiteral("Waiting for port %1 to open, to %2 logger %3...").arg(r.Port(), toDo, r.readName);
}

// The port taken by another program once A was read and its link let it go.
bool PortTaken(Cradle &r)
{
    return r.HoldPort();
}

// A is still listed, and nothing reached it.
void CheckUntouched(Cradle &r)
{
    const std::unique_ptr<LoggerRecord> first = r.First();
    QVERIFY(first && !first->disconnected);
    QCOMPARE(r.OnLine(QStringLiteral("(04|0A|07|0F)")), 0);
    QCOMPARE(r.emulator.Image(), HeldImage(FirstImage(false)));
}

// A is taken out once chosen (its second read answered) and stays out.
const QStringList kLeftEmpty{"--out-after", "0C:2"};

Row EmptyCradleDownload()
{
    Row row;
    row.name = QStringLiteral("download, the cradle empty");
    row.options = kLeftEmpty;
    row.press = PressDownload;
    row.firstFrame = QStringLiteral("0F");
    row.waits = [](const Cradle &r) { return DownloadWaits(r) << LastAnswer(r, QStringLiteral("download")); };
    row.told = [](const Cradle &r) { return QStringList{told::DownloadNoAnswer(r.readName, r.Port())}; };
    return row;
}

Row EmptyCradleProgram()
{
    Row row;
    row.name = QStringLiteral("program, the cradle empty");
    row.options = kLeftEmpty;
    row.prepare = [](Cradle &r) { return r.TypeOnPage(); };
    row.press = PressProgram;
    row.firstFrame = QStringLiteral("(04|0A00)");
    row.waits = [](const Cradle &r) {
        return QStringList{Reading(r, QStringLiteral("programming it")), QuietLine(r, QStringLiteral("programmed")),
                           LastAnswer(r, QStringLiteral("programming"))};
    };
    row.told = [](const Cradle &r) {
        return QStringList{told::ProgramNoAnswer(r.readName, r.Port(), told::Done::Nothing)};
    };
    return row;
}

// A is pulled as it is chosen and put back as itself while the link waits
// for the line to be quiet after the read it did not answer.
Row PulledAndPutBack()
{
    Row row;
    row.name = QStringLiteral("download, A pulled during the read and put back");
    row.options = kLeftEmpty + QStringList{"--empty-for", "4.5"};
    row.other = [](OtherLogger &other) {
        other.image = FirstImage(false);
        other.words = kFirstWords;
    };
    row.press = PressDownload;
    row.firstFrame = QStringLiteral("0F");
    row.waits = DownloadWaits;
    row.told = [](const Cradle &) { return QStringList(); };
    row.checked = [](Cradle &r) {
        // The readings stream on after the download's first frame and land
        // with its trailer.
        QVERIFY2(r.DownloadEnded([](const LoggerRecord &a) { return a.dataPresent; }), r.LogText());
        const std::unique_ptr<LoggerRecord> first = r.First();
        QVERIFY(first && !first->downloadFailed);
        QCOMPARE(first->readings.words, kFirstReadings);
    };
    return row;
}

Row PortTakenDownload()
{
    Row row;
    row.name = QStringLiteral("download, the port taken by another program");
    row.prepare = PortTaken;
    row.press = PressDownload;
    row.firstFrame = QStringLiteral("0F");
    row.waits = [](const Cradle &r) { return QStringList{PortWait(r, QStringLiteral("download"))}; };
    row.told = [](const Cradle &r) { return QStringList{told::DownloadPortNotOpened(r.readName, r.Port())}; };
    row.checked = [](Cradle &r) {
        CheckUntouched(r);
        QVERIFY(r.First()->downloadFailed);
        // The other program closed it: Download, pressed again, downloads.
        r.otherProgram.port.reset();
        r.Window().on_m_actionDownload_triggered();
        QVERIFY2(r.DownloadEnded([](const LoggerRecord &a) { return a.dataPresent; }), r.LogText());
        QCOMPARE(r.First()->readings.words, kFirstReadings);
    };
    return row;
}

Row PortTakenRead()
{
    Row row;
    row.name = QStringLiteral("read, the port taken by another program");
    row.prepare = PortTaken;
    row.press = [](Cradle &r) { r.ReadAgain(); };
    row.firstFrame = QStringLiteral("0C");
    row.waits = [](const Cradle &r) { return QStringList{PortWait(r, QStringLiteral("read"))}; };
    row.told = [](const Cradle &r) { return QStringList{told::ReadPortNotOpened(r.readName, r.Port())}; };
    row.checked = CheckUntouched;
    return row;
}

Row PortTakenProgram()
{
    Row row;
    row.name = QStringLiteral("program, the port taken by another program");
    row.prepare = [](Cradle &r) { return r.TypeOnPage() && PortTaken(r); };
    row.press = PressProgram;
    row.firstFrame = QStringLiteral("(04|0A00)");
    row.waits = [](const Cradle &r) { return QStringList{PortWait(r, QStringLiteral("program"))}; };
    row.told = [](const Cradle &r) { return QStringList{told::ProgramPortNotOpened(r.readName, r.Port())}; };
    row.checked = CheckUntouched;
    return row;
}

const std::vector<Row> &Rows()
{
    static const std::vector<Row> rows{EmptyCradleDownload(), EmptyCradleProgram(), PulledAndPutBack(),
                                       PortTakenDownload(),   PortTakenRead(),      PortTakenProgram()};
    return rows;
}

} // namespace

class TestWaitShown : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void waitShownUntilTheCommandGoes_data();
    void waitShownUntilTheCommandGoes();
};

void TestWaitShown::waitShownUntilTheCommandGoes_data()
{
    QTest::addColumn<QString>("name");
    for (const Row &row : Rows())
        QTest::newRow(qPrintable(row.name)) << row.name;
}

void TestWaitShown::waitShownUntilTheCommandGoes()
{
    QFETCH(QString, name);
    const Row &row = Named(Rows(), name);
    Cradle r;
    row.other(r.other);
    QVERIFY(r.Start(false, row.options, false));
    QVERIFY(row.prepare(r));
    // The reads of A as it was chosen have ended.
    const QStatusBar &bar = *r.Window().statusBar();
    QVERIFY(r.Drive([&] { return LinksIdle(r.f) && bar.currentMessage().isEmpty(); }));
    r.Prompts().messages.clear();

    const int framesBefore = r.OnLine(row.firstFrame);
    row.press(r);
    // The press's own questions are asked before it returns.
    const int asked = r.Prompts().messages.size();
    QList<Moment> seen;
    const auto look = [&] {
        const Moment now{bar.currentMessage(),
                         r.Prompts().messages.size() > asked || r.OnLine(row.firstFrame) > framesBefore};
        if (seen.isEmpty() || seen.last().status != now.status || seen.last().ended != now.ended)
            seen << now;
    };
    QVERIFY2(r.Drive([&] {
        look();
        return LinksIdle(r.f) && seen.last().ended && seen.last().status.isEmpty();
    }),
             r.LogText());
    QVERIFY2(r.Settle(), r.LogText());

    QStringList shown;
    QStringList shownBeforeTheEnd;
    bool cleared = false;
    for (const Moment &moment : qAsConst(seen)) {
        if (moment.status.isEmpty()) {
            // The logger known, the command's wake goes before its frame.
            cleared = !shownBeforeTheEnd.isEmpty();
            continue;
        }
        // Once shown, the line stays until the command goes or is given up.
        QVERIFY2(!cleared || moment.ended, qPrintable(shownBeforeTheEnd.join(QLatin1Char('|'))));
        shown << moment.status;
        if (!moment.ended)
            shownBeforeTheEnd << moment.status;
    }
    const QStringList waits = row.waits(r);
    const QString lines = shown.join(QLatin1Char('|'));
    QVERIFY2(!shownBeforeTheEnd.isEmpty() && shownBeforeTheEnd.first() == waits.first(), qPrintable(lines));
    for (const QString &wait : waits)
        QVERIFY2(shownBeforeTheEnd.contains(wait), qPrintable(wait + QLatin1String(" not in ") + lines));
    for (const QString &line : qAsConst(shown))
        QVERIFY2(waits.contains(line), qPrintable(line));
    QVERIFY(bar.currentMessage().isEmpty());

    QCOMPARE(r.Prompts().Texts().mid(asked), row.told(r));
    row.checked(r);
}

QTEST_MAIN(TestWaitShown)
#include "tst_waitshown.moc"
