// A box that waits while another is open is shown to the user it was for,
// once that box has closed, and to nobody else. A's download stopped and its
// box is open; meanwhile D, on another port, is read and leaves its cradle,
// and the box of D's unanswered read waits. When the user logs out (by the
// Logout action or by inactivity) and the next one logs in before A's box is
// closed, D's box never opens; nor when D's cradle was unplugged, as there is
// no row left to read it again; while D is listed, it opens after A's. The warnings and the report dialog the
// window's timers hold back while a box is open go with the session too.

#include "tests/mainwindow/cradlefixture.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"
#include "support/testparts.h"
#include "useradmin/cuseradmin.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace cradlefixture;

// The next user: the account logs in anew, a session of its own.
const CUserAdminPrompt::Credentials kNextUser{QStringLiteral("admin"), QStringLiteral("Secret12")};
const QString kOpenBox = QStringLiteral("A box the user has not closed yet.");

// D, on another port: it answers the read of its attach, then leaves the
// cradle.
const QByteArray kDockImage = cradlefixture::Image("SN-D", "Dock D", 300, 2);
const QStringList kDockLeaves{"--out-after", "0C:1"};

// The user leaves, as `byInactivity` says, and the window carries the
// logout out at its next tick; the next user logs in.
void LogOut(TimerFixture &f, bool byInactivity)
{
    CUserAdmin &users = *f.Window()->App()->userAdmin;
    f.prompts.login.logins << kNextUser;
    if (byInactivity) {
        // The last second of the inactivity time runs out.
        users.logoutCountdown = 1;
        users.LogoutCountdownTick();
        QVERIFY(users.logoutRequested);
    } else {
        f.Window()->on_m_actionLogout_triggered();
    }
    f.Window()->Timer100ms();
    QVERIFY(users.LoggedIn());
    QVERIFY(!users.logoutRequested);
}

// No link has anything to send or waits for an answer: an unanswered read
// has been given up, and its box posted.
bool NothingWaits(const Cradle &r)
{
    const auto locked = r.App().loggers.Lock();
    return std::all_of(locked->begin(), locked->end(), [](const LoggerRecord &record) {
        return !record.link
               || (record.link->QueueLength() == 0 && !record.link->WritePending()
                   && record.link->Waiting().why == LinkWait::Why::None);
    });
}

struct Row {
    QString name;
    // What happens while A's box is open, once D's box waits.
    std::function<void(Cradle &, const QString &dockPort)> meanwhile;
    // D's box opens once A's is closed.
    bool dockTold = false;
    // D's drop makes A's row current, which reads A: out of its cradle, A
    // does not answer, and its box is its own.
    bool firstReadAgain = false;
};

const std::vector<Row> &Rows()
{
    static const std::vector<Row> rows{
        {QStringLiteral("automatic logout"), [](Cradle &r, const QString &) { LogOut(r.f, true); }},
        {QStringLiteral("Logout action"), [](Cradle &r, const QString &) { LogOut(r.f, false); }},
        {QStringLiteral("D's cradle unplugged"), [](Cradle &r, const QString &dock) { r.f.Unplug(dock); }, false,
         true},
        {QStringLiteral("D still listed"), [](Cradle &, const QString &) {}, true},
    };
    return rows;
}

struct WarningRow {
    QString name;
    std::function<void(MainWindow &)> raise;
};

const std::vector<WarningRow> &WarningRows()
{
    static const std::vector<WarningRow> rows{
        {QStringLiteral("programming failed"), [](MainWindow &w) { w.m_programFailed = true; }},
        {QStringLiteral("memory not initialised"), [](MainWindow &w) { w.m_memoryNotInitialised = true; }},
        {QStringLiteral("report to send"), [](MainWindow &w) { w.m_showReportDialog = true; }},
    };
    return rows;
}

} // namespace

class TestLastUserBoxes : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void readBoxWaitingBehindAnother_data() { AddNamedRows(Rows()); }
    void readBoxWaitingBehindAnother();
    void warningWaitingAcrossALogout_data() { AddNamedRows(WarningRows()); }
    void warningWaitingAcrossALogout();
};

void TestLastUserBoxes::readBoxWaitingBehindAnother()
{
    QFETCH(QString, name);
    const Row &row = Named(Rows(), name);
    Cradle r;
    // A is taken out of its cradle once it has been chosen.
    QVERIFY(r.Start(false, {"--out-after", "0C:2"}, false));
    const QString dockPort = r.StartElsewhere(kDockImage, kDockLeaves);
    QVERIFY(!dockPort.isEmpty());
    QVERIFY2(r.Drive([&r] { return NothingWaits(r); }), r.LogText());
    r.Prompts().messages.clear();
    r.Prompts().answers.clear();

    // A's box, once its download stopped, stays open while D comes and goes.
    QString dockName;
    bool ran = false;
    r.Prompts().whileOpen = [&] {
        const int dock = r.f.AttachEmulated(dockPort, kFirmware, kWaitMs);
        QVERIFY(dock >= 0);
        dockName = HeldName(r.f.Record(dock));
        r.f.Select(dock);
        QVERIFY2(r.Drive([&r] { return NothingWaits(r); }), r.LogText());
        row.meanwhile(r, dockPort);
        ran = true;
    };
    r.Window().on_m_actionDownload_triggered();
    QVERIFY2(r.Drive([&] { return ran && NothingWaits(r); }), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
    // Ticks enough for any box still waiting to open.
    for (int tick = 0; tick < 10; ++tick)
        r.Timers();

    QStringList told{told::DownloadNoAnswer(r.readName, r.Port())};
    if (row.dockTold)
        told << told::ReadNoAnswer(dockName, dockPort);
    if (row.firstReadAgain)
        told << told::ReadNoAnswer(r.readName, r.Port());
    QVERIFY2(r.Prompts().Texts() == told, qPrintable(r.Prompts().Texts().join(QLatin1Char('|'))));
    QVERIFY2(r.Prompts().onTop.isEmpty(), qPrintable(r.Prompts().onTop.join(QLatin1Char('|'))));
}

// A warning raised while a box is open, and the user logged out by
// inactivity before it was closed.
void TestLastUserBoxes::warningWaitingAcrossALogout()
{
    QFETCH(QString, name);
    const WarningRow &row = Named(WarningRows(), name);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    MainWindow &window = *f.window;
    f.prompts.whileOpen = [&] {
        row.raise(window);
        window.Timer();
        window.Timer100ms();
        LogOut(f, true);
    };
    window.Warn(kOpenBox);
    QVERIFY(!f.prompts.whileOpen);
    for (int tick = 0; tick < 3; ++tick) {
        window.Timer();
        window.Timer100ms();
    }
    QCOMPARE(f.prompts.Texts(), QStringList{kOpenBox});
    QVERIFY2(f.prompts.dialogs.isEmpty(), qPrintable(f.prompts.dialogs.join(QLatin1Char('|'))));
}

QTEST_MAIN(TestLastUserBoxes)
#include "tst_lastuserboxes.moc"
