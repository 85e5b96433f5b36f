// Another logger put on a listed logger's port in its place (a cradle whose
// serial adapter stays while the logger in it is changed): its first
// configuration read makes it a new logger. A command that asked something
// about the logger taken out finds it gone and says so; the newcomer is
// shown as a newly attached logger; a programming's own new serial number
// reads back as the same logger, and a programming whose logger was changed
// meanwhile ends unsuccessful.

#include "mainwindow/timerfixture.h"

#include "support/fixturehashcost.h"

#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <map>

namespace {

using timerfixture::TimerFixture;

constexpr int kOther = 0;
constexpr int kChosen = 1;
const QString kChosenSerial = QStringLiteral("SN-CHOSEN");
const QByteArray kNewcomer = "SN-NEW";
const QString kProgramUnsuccessful = QStringLiteral("Warning!\n\nProgram unsuccessful reconnect logger and try again.");

struct TwoLoggers {
    TimerFixture f;

    void Start()
    {
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        f.AddLogger([](LoggerRecord &) {});
        f.AddLogger([](LoggerRecord &r) { r.serialNumber = kChosenSerial; });
        f.FinishDownload(kChosen);
        f.Select(kChosen);
        f.Tick();
        f.prompts.messages.clear();
    }
    MainWindow &Window() { return *f.window; }
    quint64 ListId(int row) const { return f.Record(row).listId; }
};

} // namespace

class TestSwappedLogger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFixtureHashCost(); }
    void heldCommandFindsItsLoggerChanged_data();
    void heldCommandFindsItsLoggerChanged();
    void newcomerShownAsANewLogger();
    void programmingReadBack_data();
    void programmingReadBack();
    void passwordTypedForTheLoggerTakenOut();
};

void TestSwappedLogger::heldCommandFindsItsLoggerChanged_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("program") << "program";
    QTest::newRow("save as") << "save as";
}

void TestSwappedLogger::heldCommandFindsItsLoggerChanged()
{
    QFETCH(QString, command);
    TwoLoggers t;
    t.Start();
    MainWindow &window = t.Window();
    ScriptedPrompts &prompts = t.f.prompts;
    const quint64 chosen = t.ListId(kChosen);
    const QStringList framesBefore = t.f.Frames(kChosen);
    const std::map<QString, std::function<void()>> run{
        {QStringLiteral("program"), [&] { window.on_m_actionProgram_triggered(); }},
        {QStringLiteral("save as"),
         [&] {
             prompts.saveAnswer = QDir(t.f.DataFolder()).filePath(QStringLiteral("chosen.wlg"));
             window.on_m_actionSaveAs_triggered();
         }},
    };
    prompts.whileOpen = [&t] { t.f.ReadConfiguration(kChosen, kNewcomer); };
    run.at(command)();

    QVERIFY(!prompts.whileOpen);
    // The newcomer is in the row, as it came: nothing was written to it or
    // for it.
    const LoggerRecord newcomer = t.f.Record(kChosen);
    QCOMPARE(newcomer.serialNumber, QString::fromLatin1(kNewcomer));
    QVERIFY(newcomer.listId != chosen);
    QVERIFY(!newcomer.dataPresent);
    QVERIFY(newcomer.filePath.isEmpty());
    QCOMPARE(t.f.Frames(kChosen), framesBefore);
    QVERIFY(t.f.Files().isEmpty());
    QVERIFY(!window.m_transferRunning);
    // Said once, naming the logger taken out.
    QStringList naming;
    for (const WindowPrompts::Message &message : qAsConst(prompts.messages))
        if (message.icon == QMessageBox::Warning && message.text.contains(kChosenSerial))
            naming << message.text;
    QCOMPARE(naming.size(), 1);
    QVERIFY2(naming.first().contains(QStringLiteral("no longer in the list")), qPrintable(naming.first()));
}

void TestSwappedLogger::newcomerShownAsANewLogger()
{
    TwoLoggers t;
    t.Start();
    MainWindow &window = t.Window();
    CMainApp &app = *window.App();
    t.f.Select(kOther);
    t.f.Tick();
    const int framesBefore = t.f.Frames(kChosen).size();

    t.f.ReadConfiguration(kChosen, kNewcomer);
    window.m_rebuildViews = false;
    app.ServiceLoggerLinks();

    // Its row made current, its configuration and its clock read, as the
    // link service does for a logger it starts, and the views no longer
    // show the readings of the one taken out.
    QCOMPARE(window.CurrentLoggerRow(), kChosen);
    const QString wake = CComm::CommandFrame(CComm::kCmdWake);
    const QStringList queued = t.f.Frames(kChosen).mid(framesBefore);
    QCOMPARE(queued, (QStringList{CComm::WakeLine(), wake, CComm::CommandFrame(CComm::kCmdEnd), CComm::WakeLine(),
                                  wake, CComm::CommandFrame(CComm::kCmdClock)}));
    QVERIFY(window.m_rebuildViews);
    QVERIFY(!t.f.Record(kChosen).swappedIn);
    // The page shows the newcomer once its configuration read lands: the
    // same logger again, with the number it got.
    const quint64 newcomer = t.ListId(kChosen);
    t.f.ReadConfiguration(kChosen, kNewcomer);
    QCOMPARE(t.ListId(kChosen), newcomer);
    app.Timer();
    t.f.Tick();
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("m_lineEditLoggerSerial"))->text(),
             QString::fromLatin1(kNewcomer));
    // Shown once: the next second leaves it alone.
    app.ServiceLoggerLinks();
    QCOMPARE(t.f.Frames(kChosen).size(), framesBefore + queued.size());
}

void TestSwappedLogger::programmingReadBack_data()
{
    QTest::addColumn<QByteArray>("readBack");
    QTest::addColumn<bool>("sameLogger");
    QTest::newRow("the serial number programmed") << QByteArray("KQ-PROGRAMMED") << true;
    QTest::newRow("another logger put in") << kNewcomer << false;
}

void TestSwappedLogger::programmingReadBack()
{
    QFETCH(QByteArray, readBack);
    QFETCH(bool, sameLogger);
    TwoLoggers t;
    t.Start();
    MainWindow &window = t.Window();
    const quint64 chosen = t.ListId(kChosen);
    // The draft programs another serial number than the one the logger
    // holds, as a factory reset's does.
    window.App()->loggers.Edit(kChosen, [](LoggerRecord &record) {
        record.held.serialNumber = record.serialNumber;
        record.serialNumber = QStringLiteral("KQ-PROGRAMMED");
    });
    window.on_m_actionProgram_triggered();
    QVERIFY(window.m_transferRunning);
    QCOMPARE(t.f.Record(kChosen).expectedSerial, std::optional<QString>(QStringLiteral("KQ-PROGRAMMED")));
    window.Timer100ms();

    t.f.ReadConfiguration(kChosen, readBack);
    QCOMPARE(t.f.Record(kChosen).listId == chosen, sameLogger);
    QVERIFY(!t.f.Record(kChosen).expectedSerial);
    const QStringList framesAfterRead = t.f.Frames(kChosen);
    // What was still queued for the logger taken out never reaches the
    // newcomer.
    QCOMPARE(framesAfterRead.isEmpty(), !sameLogger);
    window.Timer100ms();
    window.App()->Timer();
    // The follow-up goes on with its own logger, and never takes another
    // for it; the user is told once which logger is in the cradle (after
    // the press's question, which names the chosen one).
    QCOMPARE(bool(window.m_transferRunning), sameLogger);
    QVERIFY(!t.f.prompts.Texts().contains(kProgramUnsuccessful));
    const QStringList told = t.f.prompts.Texts().mid(1).filter(kChosenSerial);
    QCOMPARE(told.size(), sameLogger ? 0 : 1);
    if (!sameLogger)
        QVERIFY2(told.first().contains(QString::fromLatin1(kNewcomer)), qPrintable(told.first()));
    QCOMPARE(t.f.Frames(kChosen), framesAfterRead);
}

void TestSwappedLogger::passwordTypedForTheLoggerTakenOut()
{
    TwoLoggers t;
    t.Start();
    CMainApp &app = *t.Window().App();
    const quint64 taken = t.f.Record(kChosen).listId;
    {
        const auto locked = app.loggers.Lock();
        (*locked)[kChosen].held.passwordWord = 1234;
    }
    app.AskPasswordFor(taken);
    const QStringList framesBefore = t.f.Frames(kChosen);
    // The logger is changed while its password is asked; the answer is the
    // one taken out's.
    t.f.prompts.whileOpen = [&t] { t.f.ReadConfiguration(kChosen, kNewcomer); };
    t.f.prompts.onDialog = [](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditPassPassword"))->setText(QStringLiteral("1234"));
        dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonOK"))->click();
        return dialog.result();
    };
    app.passwordRequest = true;
    app.Timer();

    QCOMPARE(t.f.prompts.dialogs, QStringList{QStringLiteral("CPass")});
    QCOMPARE(t.f.Record(kChosen).serialNumber, QString::fromLatin1(kNewcomer));
    QVERIFY(!t.f.Record(kChosen).passwordAccepted);
    QCOMPARE(app.EnteredPasswordFor(taken), 0);
    QCOMPARE(app.EnteredPasswordFor(t.f.Record(kChosen).listId), 0);
    QCOMPARE(t.f.Frames(kChosen), framesBefore);
}

QTEST_MAIN(TestSwappedLogger)
#include "tst_swappedlogger.moc"
