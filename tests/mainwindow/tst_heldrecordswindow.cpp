// The commands that ask something without holding a logger (templates,
// files opened, settings, the about box, user data backup and restore, the
// login after a logout, the warnings of the follow-up timer), against what
// the timers and the link threads may do while they ask: a logger
// unplugged (another may come on its port), a logger's link reading another
// serial number in its place, the selection moved. They write nothing into
// any logger's record, and what they write of their own is what they took
// at the press.

#include "mainwindow/heldcommandsfixture.h"

#include "files/cfilestore.h"
#include "support/fixturehashcost.h"
#include "useradmin/cuseradmin.h"

#include <QtTest>

#include <QAction>

#include <functional>
#include <vector>

using namespace heldcommands;

namespace {

const QString kPassword = QStringLiteral("Secret12");

// A command of the window; `done` checks its own output. `actedOn` lists
// the links whose records it may write.
struct Command {
    using Step = std::function<void(Rig &)>;
    Command(QString commandName, Step prepareStep, Step runStep, Step doneCheck, QList<int> writtenLinks = {})
        : name(std::move(commandName)), prepare(std::move(prepareStep)), run(std::move(runStep)),
          done(std::move(doneCheck)), actedOn(std::move(writtenLinks))
    {
    }
    QString name;
    Step prepare;
    Step run;
    Step done;
    QList<int> actedOn;
};

QString Path(const Rig &rig, const QString &name)
{
    return rig.f.folder.Path(name);
}

void Trigger(Rig &rig, const char *action)
{
    rig.f.window->findChild<QAction *>(QLatin1String(action))->trigger();
}

bool ShownContaining(const Rig &rig, const QString &text)
{
    for (const QString &shown : rig.f.prompts.Texts())
        if (shown.contains(text))
            return true;
    return false;
}

const std::vector<Command> &Commands()
{
    static const std::vector<Command> commands{
        {QStringLiteral("save template"), nullptr,
         [](Rig &rig) {
             rig.f.prompts.saveAnswer = Path(rig, QStringLiteral("page.xtp"));
             rig.f.window->on_m_actionSaveProgramTemplate_triggered();
         },
         [](Rig &rig) {
             // The page as it was at the press: the chosen logger's.
             const QByteArray page = ReadFile(Path(rig, QStringLiteral("page.xtp")));
             QVERIFY2(page.contains(QStringLiteral("Room of %1\r").arg(rig.chosenSerial).toLatin1()), page.constData());
             CheckNamesNone(page, OthersThan(rig.chosenSerial), "the template");
         }},
        {QStringLiteral("open data file"),
         [](Rig &rig) {
             QVERIFY(rig.f.window->App()->fileStore->SaveDataFile(Path(rig, QStringLiteral("opened.wlg")), 2));
         },
         [](Rig &rig) {
             rig.f.prompts.openAnswer = QStringList{Path(rig, QStringLiteral("opened.wlg"))};
             rig.f.window->on_m_actionLoad_triggered();
         },
         [](Rig &rig) {
             const int row = rig.f.window->CurrentLoggerRow();
             const LoggerRecord opened = rig.f.Record(row);
             // The file opened is the current row.
             QVERIFY(opened.fromFile);
             QCOMPARE(opened.filePath, QStringLiteral("opened.wlg"));
         }},
        {QStringLiteral("options"), nullptr,
         [](Rig &rig) {
             rig.f.prompts.onDialog = [](QDialog &dialog) {
                 dialog.accept();
                 return dialog.result();
             };
             rig.f.window->on_m_actionOptions_triggered();
         },
         [](Rig &rig) {
             const QByteArray settings = ReadFile(Path(rig, QStringLiteral("kVox.ini")));
             QVERIFY2(settings.contains("GENERAL_DEFAULT_PATH=" + rig.f.DataFolder().toUtf8()), settings.constData());
         }},
        {QStringLiteral("about"), nullptr, [](Rig &rig) { rig.f.window->on_m_actionAbout_triggered(); },
         [](Rig &rig) { QCOMPARE(rig.f.prompts.dialogs.size(), 1); }},
        {QStringLiteral("user data backup"), nullptr,
         [](Rig &rig) {
             rig.f.prompts.directoryAnswer = Path(rig, QStringLiteral("backup"));
             QDir().mkpath(rig.f.prompts.directoryAnswer);
             Trigger(rig, "m_actionBackup");
         },
         [](Rig &rig) {
             QVERIFY(QFile::exists(Path(rig, QStringLiteral("backup/check.txt"))));
             QVERIFY2(ShownContaining(rig, QStringLiteral("Backup done.")), qPrintable(rig.f.prompts.Texts().join('|')));
         }},
        {QStringLiteral("user data restore"),
         [](Rig &rig) {
             rig.f.prompts.directoryAnswer = Path(rig, QStringLiteral("backup"));
             QDir().mkpath(rig.f.prompts.directoryAnswer);
             Trigger(rig, "m_actionBackup");
             // The program ends after a restore: no readings wait to be
             // saved.
             rig.f.window->App()->loggers.Edit(kChosen, [](LoggerRecord &record) { record.saved = true; });
         },
         [](Rig &rig) { Trigger(rig, "m_actionRestore"); },
         [](Rig &rig) {
             QVERIFY2(ShownContaining(rig, QStringLiteral("Restore done.")), qPrintable(rig.f.prompts.Texts().join('|')));
         }},
        {QStringLiteral("logout and login"),
         [](Rig &rig) { rig.f.prompts.login.logins << CUserAdminPrompt::Credentials{QStringLiteral("admin"), kPassword}; },
         [](Rig &rig) {
             rig.f.window->on_m_actionLogout_triggered();
             rig.f.window->Timer100ms();
         },
         [](Rig &rig) {
             QVERIFY(rig.f.window->App()->LoggedIn());
             // The loggers of the user who left are dropped; one that came
             // while the next user logged in stays (checked with the
             // bystanders).
             for (int link = 0; link < kLoggers; ++link) {
                 const std::optional<Trace> left = rig.TraceOf(link);
                 QVERIFY(!left || left->disconnected);
             }
         },
         {0, 1, 2}},
        {QStringLiteral("programming failed warning"), nullptr,
         [](Rig &rig) {
             rig.f.window->m_programFailed = true;
             rig.f.window->Timer100ms();
         },
         [](Rig &rig) { QVERIFY(ShownContaining(rig, QStringLiteral("Program unsuccessful"))); }},
    };
    return commands;
}


} // namespace

class TestHeldRecordsWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFixtureHashCost(); }
    void commandWhileAsking_data();
    void commandWhileAsking();
};

void TestHeldRecordsWindow::commandWhileAsking_data()
{
    AddRows(Commands());
}

void TestHeldRecordsWindow::commandWhileAsking()
{
    QFETCH(QString, command);
    QFETCH(int, disruption);
    const Command &c = Named(Commands(), command);
    const auto what = Disruption(disruption);
    Rig rig;
    if (what == Disruption::HeldSwapped)
        rig.chosenSerial.clear();
    rig.Start();
    if (c.prepare)
        c.prepare(rig);
    rig.TakeBefore();
    rig.DisruptWhileAsking(what);

    c.run(rig);

    QVERIFY2(!rig.f.prompts.whileOpen, "the command asked nothing");
    CheckBystanders(rig, c.actedOn);
    CheckNamesNone(rig.NewAudit().toLatin1(), OthersThan(QString()), "the audit trail");
    QCOMPARE(rig.f.Files(), rig.filesBefore);
    for (const QString &serial : {kSerials[kChosen], rig.chosenPort})
        QVERIFY(rig.GoneWarnings(serial).isEmpty());
    c.done(rig);
}

QTEST_MAIN(TestHeldRecordsWindow)
#include "tst_heldrecordswindow.moc"
