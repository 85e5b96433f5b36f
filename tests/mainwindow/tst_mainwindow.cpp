// The main window's start and close: what the constructor leaves behind,
// the home page switch, the settings dialog of a first start, a cancelled
// login, and the save question at close. Every box and dialog is answered
// by a script; the settings files, the user folder and the data folder lie
// in a temporary folder, which is also the working folder.

#include "mainwindow/mainwindow.h"
#include "views/viewspanel.h"

#include "core/controllerfixture.h"
#include "core/languagetable.h"
#include "files/cfilestore.h"
#include "link/cmsd.h"
#include "mainwindow/scriptedprompts.h"
#include "settings/coption.h"
#include "settings/cupdate.h"
#include "support/recordbuilder.h"
#include "useradmin/cuseradmin.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

namespace {

const QString kTitle = QStringLiteral("VentraPlus 1.16.59");
const QString kSaveQuestion =
    QStringLiteral("Warning!\n\nDo you want to save the download data before closing the Application?");

// One window with its folder, its scripted boxes and a record of the home
// pages it asked for.
struct WindowFixture {
    ControllerFolder folder;
    ScriptedPrompts prompts;
    QList<QUrl> homePages;
    std::unique_ptr<MainWindow> window;
    QString previousFolder = QDir::currentPath();

    WindowFixture()
    {
        // "web.log" goes to the working folder.
        QDir::setCurrent(folder.dir.path());
        prompts.login.AdminFirstLogin();
    }
    ~WindowFixture()
    {
        window.reset();
        QDir::setCurrent(previousFolder);
    }

    QString DataFolder() const { return folder.Path(QStringLiteral("data")); }

    // A settings file of a program that has been set up before.
    void SetUp(const QString &dataFolder)
    {
        QDir().mkpath(dataFolder);
        WriteSettings("FIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=" + dataFolder.toUtf8() + "\r\n");
    }
    void WriteSettings(const QByteArray &lines)
    {
        folder.WriteFile(QStringLiteral("kVox.ini"), "[SETTINGS]\r\n" + lines);
    }
    void WriteAdmin(const QByteArray &lines)
    {
        folder.WriteFile(QStringLiteral("kVoxAdmin.ini"), "[SETTINGS]\r\n" + lines);
    }

    MainWindow &Start()
    {
        MainWindow::Options options;
        options.app = folder.Options();
        options.prompts = &prompts;
        options.showHomePage = [this](QWidget *, const QUrl &address) { homePages << address; };
        window = std::make_unique<MainWindow>(options);
        return *window;
    }

    template <typename T>
    T *Find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    // The audit trail files of the user folder (the test runs within a
    // day or two), oldest first.
    QString TodaysAudit() const
    {
        const QDir users(folder.Path(QStringLiteral(".VentraPlusUA")));
        QString text;
        for (const QString &name : users.entryList({QStringLiteral(".VentraPlusAudit*")}, QDir::Files | QDir::Hidden,
                                                   QDir::Name))
            text += QString::fromUtf8(folder.ReadFile(QStringLiteral(".VentraPlusUA/") + name));
        return text;
    }
};

QStringList Split(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void constructorResults();
    void homePage_data();
    void homePage();
    void firstStartSettings_data();
    void firstStartSettings();
    void cancelledLogin();
    void closeQuestion_data();
    void closeQuestion();
    void loggerPasswordDialog();
    void informationBox();
    void logoutAndLoginAgain();
    void logoutClosesFilesAndReleasesTheDrive();
    void currentRowMirrored();
    void mouseRestartsLogoutCountdown();
};

void TestMainWindow::initTestCase()
{
    UseFixtureHashCost();
}

void TestMainWindow::constructorResults()
{
    WindowFixture fixture;
    fixture.SetUp(fixture.DataFolder());
    MainWindow &window = fixture.Start();

    QVERIFY(!window.LoginCancelled());
    QCOMPARE(window.windowTitle(), kTitle + QStringLiteral(" User: admin (#1)"));
    QVERIFY(window.isVisible());
    QCOMPARE(window.App()->mainWindow, static_cast<ControllerWindow *>(&window));
    QCOMPARE(window.App()->window, static_cast<WindowFlags *>(&window));

    auto *durations = fixture.Find<QComboBox>("m_comboBoxPrgDuration");
    QCOMPARE(durations->count(), 151);
    QCOMPARE(durations->itemText(0), QStringLiteral("User Defined"));
    QCOMPARE(durations->itemText(1), QStringLiteral("1 Day"));
    QCOMPARE(durations->itemText(2), QStringLiteral("2 Days"));
    QCOMPARE(durations->itemText(150), QStringLiteral("150 Days"));
    for (int i = 0; i < durations->count(); ++i) {
        QVERIFY(durations->itemIcon(i).isNull());
        QVERIFY(!durations->itemData(i).isValid());
    }

    auto *tabs = fixture.Find<QTabWidget>("m_tabWidget");
    QCOMPARE(tabs->count(), 7);
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("m_tabHome"));
    for (const QString &page : Split("m_tabLogger m_tabGraph m_tabHistogram m_tabTable m_tabSummary"))
        QVERIFY2(!tabs->isTabEnabled(tabs->indexOf(tabs->findChild<QWidget *>(page))), qPrintable(page));
    QVERIFY(tabs->isTabEnabled(tabs->indexOf(fixture.Find<QWidget>("m_tabHome"))));
    // The default account administers: its users page is open.
    QVERIFY(tabs->isTabEnabled(tabs->indexOf(fixture.Find<QWidget>("m_tabUserAdmin"))));
    QCOMPARE(fixture.Find<QTabWidget>("m_tabWidgetAlarm")->currentWidget()->objectName(),
             QStringLiteral("m_tabAlarmInt"));

    QVERIFY(fixture.Find<QLabel>("m_labelLoggerTime")->isHidden());
    QCOMPARE(fixture.Find<QLineEdit>("m_lineEditLoggerPassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(fixture.Find<QLineEdit>("m_lineEditLoggerMemSize")->text(), QStringLiteral(". Rec"));
    QCOMPARE(fixture.Find<QDateEdit>("m_dateEditUserAdminDate")->date(), QDate::currentDate());
    QVERIFY(fixture.Find<QAction>("m_actionLogout")->isVisible());
    QVERIFY(window.hasMouseTracking());
    QVERIFY(window.acceptDrops());

    QVERIFY(!window.Views().m_plot && !window.Views().m_histogram);
    QVERIFY(window.Views().m_graphLayout && window.Views().m_histogramLayout);
    QCOMPARE(window.m_lastSelectedRow, -1);
    QCOMPARE(window.m_programRetries, 0);
    QVERIFY(!window.m_rebuildViews && !window.m_pageLocked && !window.m_transferRunning && !window.m_fillingPage);
    QVERIFY(window.m_timer->isActive() && window.m_timer100ms->isActive());
    QCOMPARE(window.m_timer->interval(), 10);
    QCOMPARE(window.m_timer100ms->interval(), 25);

    // The update check starts at once, silently.
    QVERIFY(window.Updater());
    QCOMPARE(window.Updater()->ProductName(), QStringLiteral("VentraPlus"));
    QCOMPARE(window.Updater()->Version(), QStringLiteral("1.16.59"));
    QCOMPARE(window.Updater()->BuildDate(), QStringLiteral("12/21/2017"));
    QCOMPARE(window.Updater()->State(), CUpdate::kStateCheck);
    QVERIFY(!window.Updater()->isVisible());

    // A set-up program asks nothing at start.
    QVERIFY(fixture.prompts.messages.isEmpty());
    QVERIFY(fixture.prompts.dialogs.isEmpty());
    QVERIFY(fixture.TodaysAudit().contains(QStringLiteral("Login")));
}

void TestMainWindow::homePage_data()
{
    QTest::addColumn<QByteArray>("adminLines");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("address");
    const QString builtIn = QStringLiteral("qrc:/HomePage/home.html");
    QTest::newRow("no admin file") << QByteArray() << true << builtIn;
    QTest::newRow("empty value") << QByteArray("URL=\r\n") << true << builtIn;
    QTest::newRow("own address") << QByteArray("URL=https://example.org/start\r\n") << true
                                 << "https://example.org/start";
    QTest::newRow("no") << QByteArray("URL=no\r\n") << false << QString();
    QTest::newRow("No") << QByteArray("URL=No\r\n") << false << QString();
    QTest::newRow("NO") << QByteArray("URL=NO\r\n") << false << QString();
    // Taken as written: with blanks around it the value is no longer the
    // word that switches the page off, but an address to load.
    QTest::newRow("no with blanks") << QByteArray("URL= no \r\n") << true << "http://no";
    QTest::newRow("no with a trailing blank") << QByteArray("URL=no \r\n") << true << "http://no";
}

void TestMainWindow::homePage()
{
    QFETCH(QByteArray, adminLines);
    QFETCH(bool, shown);
    QFETCH(QString, address);
    WindowFixture fixture;
    fixture.SetUp(fixture.DataFolder());
    if (!adminLines.isEmpty())
        fixture.WriteAdmin(adminLines);
    fixture.Start();

    auto *tabs = fixture.Find<QTabWidget>("m_tabWidget");
    QWidget *home = fixture.Find<QWidget>("m_tabHome");
    QCOMPARE(tabs->indexOf(home) != -1, shown);
    QCOMPARE(tabs->count(), shown ? 7 : 6);
    QCOMPARE(tabs->indexOf(fixture.Find<QWidget>("m_tabLogger")), shown ? 1 : 0);
    QCOMPARE(tabs->indexOf(fixture.Find<QWidget>("m_tabUserAdmin")), shown ? 6 : 5);
    // Pages are switched off by their widgets, not their positions.
    for (const QString &page : Split("m_tabLogger m_tabGraph m_tabHistogram m_tabTable m_tabSummary"))
        QVERIFY2(!tabs->isTabEnabled(tabs->indexOf(tabs->findChild<QWidget *>(page))), qPrintable(page));
    QVERIFY(tabs->isTabEnabled(tabs->indexOf(fixture.Find<QWidget>("m_tabUserAdmin"))));

    const QByteArray log = fixture.folder.ReadFile(QStringLiteral("web.log"));
    if (shown) {
        QCOMPARE(fixture.homePages, QList<QUrl>{QUrl(address)});
        QCOMPARE(log, QByteArray("Done...\r\n"));
        if (QUrl(address).scheme() == QLatin1String("qrc")) {
            // The page and its picture come with the program: no network.
            QFile page(QLatin1Char(':') + QUrl(address).path());
            QVERIFY(page.open(QIODevice::ReadOnly));
            QVERIFY(page.readAll().contains("src=\"logo.png\""));
            QVERIFY(QFileInfo(QStringLiteral(":/HomePage/logo.png")).size() > 0);
        }
    } else {
        QVERIFY(fixture.homePages.isEmpty());
        QVERIFY(log.isEmpty());
        QVERIFY(!fixture.window->WebView());
    }
}

void TestMainWindow::firstStartSettings_data()
{
    QTest::addColumn<QByteArray>("settings"); // empty: no settings file
    QTest::addColumn<bool>("typeFolder");     // the user types the data folder
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("runs");
    QTest::newRow("first start, folder typed") << QByteArray() << true << true << 1;
    QTest::newRow("first start, folder stays empty") << QByteArray() << false << true << 2;
    QTest::newRow("first start, cancelled") << QByteArray() << true << false << 2;
    QTest::newRow("set up, folder known") << QByteArray("FIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=%1\r\n")
                                          << false << true << 0;
    QTest::newRow("set up, folder empty") << QByteArray("FIRST_INIT_LANGUAGE=0\r\n") << true << true << 1;
}

void TestMainWindow::firstStartSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, typeFolder);
    QFETCH(bool, accept);
    QFETCH(int, runs);
    WindowFixture fixture;
    const QString dataFolder = fixture.DataFolder();
    QDir().mkpath(dataFolder);
    if (!settings.isEmpty())
        fixture.WriteSettings(settings.replace("%1", dataFolder.toUtf8()));

    QList<bool> firstStartSeen;
    fixture.prompts.onDialog = [&](QDialog &dialog) {
        auto *options = qobject_cast<COption *>(&dialog);
        if (!options)
            return int(QDialog::Rejected);
        firstStartSeen << (fixture.window == nullptr);
        if (typeFolder)
            options->findChild<QLineEdit *>(QStringLiteral("m_lineEditGeneralDefaultPath"))->setText(dataFolder);
        if (accept)
            options->accept();
        else
            options->reject();
        return dialog.result();
    };
    MainWindow &window = fixture.Start();

    QCOMPARE(fixture.prompts.dialogs, QVector<QString>(runs, QStringLiteral("COption")).toList());
    const bool folderSet = typeFolder && accept ? true : settings.contains("GENERAL_DEFAULT_PATH");
    // The dialog after a first start that left the folder empty offers the
    // home folder.
    const QString offered = runs == 2 && accept ? QDir::homePath() : QString();
    QCOMPARE(window.App()->settings.defaultPath, folderSet ? dataFolder : offered);
    if (runs > 0 && accept) {
        const QString written = fixture.folder.ReadFile(QStringLiteral("kVox.ini"));
        QVERIFY(written.contains(QStringLiteral("FIRST_INIT_LANGUAGE=0")));
        QCOMPARE(window.App()->languageTable->firstStart, 0);
        if (typeFolder)
            QVERIFY(written.contains(QStringLiteral("GENERAL_DEFAULT_PATH=") + dataFolder));
    }
    if (!accept)
        QCOMPARE(window.App()->languageTable->firstStart, 1);
    // Without a logger nothing is waiting to be written: the missing folder
    // is told by the automatic steps once they have something to save.
    QCOMPARE(fixture.prompts.Texts(), QStringList());
}

void TestMainWindow::cancelledLogin()
{
    WindowFixture fixture;
    fixture.SetUp(fixture.DataFolder());
    // One wrong password, then Cancel.
    fixture.prompts.login.logins = {CUserAdminPrompt::Credentials{QStringLiteral("admin"), QStringLiteral("x")},
                                    std::nullopt};
    MainWindow &window = fixture.Start();

    QVERIFY(window.LoginCancelled());
    QCOMPARE(fixture.prompts.login.loginsAsked, 2);
    QVERIFY(!window.isVisible());
    QVERIFY(!window.App()->LoggedIn());
    QVERIFY(!window.Updater());
    QVERIFY(fixture.prompts.dialogs.isEmpty());
    QVERIFY(fixture.homePages.isEmpty());
    QVERIFY(!window.m_timer->isActive() && !window.m_timer100ms->isActive());

    // The program ends without the close question and writes nothing.
    {
        LoggerRecord record;
        record.serialNumber = QStringLiteral("A1");
        record.dataPresent = true;
        window.App()->loggers.Append(record);
    }
    fixture.window.reset();
    QVERIFY(fixture.prompts.messages.isEmpty());
    QVERIFY(fixture.TodaysAudit().isEmpty());
    QVERIFY(QDir(fixture.DataFolder()).entryList(QDir::Files).isEmpty());
}

void TestMainWindow::closeQuestion_data()
{
    // Records: D downloaded and unsaved, S downloaded and saved, F opened
    // from a data file, N no readings. Folder: "data" set, "" none, "gone"
    // a folder that does not exist.
    QTest::addColumn<QString>("records");
    QTest::addColumn<QList<int>>("answers"); // QMessageBox buttons of the boxes, in order
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("askedFor"); // serial numbers asked about
    QTest::addColumn<QStringList>("written");  // serial numbers saved
    QTest::addColumn<int>("failures");         // warnings about unsaved data
    QTest::addColumn<int>("dropped");          // record dropped while the first question is open, -1 none

    const int ok = QMessageBox::Ok, cancel = QMessageBox::Cancel;
    QTest::newRow("nothing unsaved") << "N F S" << QList<int>{} << "data" << QStringList{} << QStringList{} << 0
                                     << -1;
    QTest::newRow("one, Ok") << "D" << QList<int>{ok} << "data" << QStringList{"R0"} << QStringList{"R0"} << 0
                             << -1;
    QTest::newRow("one, Cancel") << "D" << QList<int>{cancel} << "data" << QStringList{"R0"} << QStringList{}
                                 << 0 << -1;
    QTest::newRow("every unsaved record")
        << "D N D S D" << QList<int>{ok, cancel, ok} << "data" << QStringList{"R0", "R2", "R4"}
        << QStringList{"R0", "R4"} << 0 << -1;
    QTest::newRow("no default folder") << "D" << QList<int>{ok} << "" << QStringList{"R0"} << QStringList{} << 1
                                       << -1;
    // The warning about the first record takes the second answer.
    QTest::newRow("folder gone") << "D D" << QList<int>{ok, ok, cancel} << "gone" << QStringList{"R0", "R1"}
                                 << QStringList{} << 1 << -1;
    // The asked record goes while its question is open: the user is told
    // it is gone, and the next record is still asked about and saved from
    // its own readings.
    QTest::newRow("asked record dropped") << "D D" << QList<int>{ok, ok} << "data" << QStringList{"R0", "R1"}
                                          << QStringList{"R1"} << 1 << 0;
}

void TestMainWindow::closeQuestion()
{
    QFETCH(QString, records);
    QFETCH(QList<int>, answers);
    QFETCH(QString, folder);
    QFETCH(QStringList, askedFor);
    QFETCH(QStringList, written);
    QFETCH(int, failures);
    QFETCH(int, dropped);

    WindowFixture fixture;
    const QString dataFolder = folder.isEmpty() ? QString() : fixture.folder.Path(folder);
    fixture.SetUp(fixture.DataFolder());
    fixture.WriteSettings("FIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=" + dataFolder.toUtf8() + "\r\n");
    MainWindow &window = fixture.Start();
    if (folder.isEmpty()) // the start offered the settings dialog once
        QCOMPARE(fixture.prompts.dialogs, QStringList{QStringLiteral("COption")});
    // What the start told (no data folder) is another test's.
    fixture.prompts.messages.clear();

    const QStringList kinds = records.split(QLatin1Char(' '));
    for (int i = 0; i < kinds.size(); ++i) {
        LoggerRecord record;
        record.serialNumber = QStringLiteral("R%1").arg(i);
        record.dataPresent = kinds.at(i) != QLatin1String("N");
        record.saved = kinds.at(i) == QLatin1String("S") || kinds.at(i) == QLatin1String("F");
        record.fromFile = kinds.at(i) == QLatin1String("F");
        record.description = QStringLiteral("Trip of R%1").arg(i);
        RecordBuilder::Recorded(record);
        record.held = record;
        // The boxes name the logger as it recorded itself, not the draft
        // typed since.
        record.description = QStringLiteral("Typed for the next trip");
        window.App()->loggers.Append(record);
    }
    for (int answer : answers)
        fixture.prompts.answers << QMessageBox::StandardButton(answer);
    CMainApp &app = *window.App();
    if (dropped >= 0) {
        fixture.prompts.whileOpen = [&app, dropped] {
            app.loggers.Edit(dropped, [](LoggerRecord &record) { record.disconnected = true; });
            app.ServiceLoggerLinks();
        };
    }

    // The close asks; nothing ticks from its start, and nothing is asked
    // again when the window goes.
    QVERIFY(window.close());
    QVERIFY(!app.timer1Sec->isActive() && !app.timer10ms->isActive());
    QVERIFY(!window.m_timer->isActive() && !window.m_timer100ms->isActive());
    const int shown = fixture.prompts.messages.size();
    fixture.window.reset();
    QCOMPARE(fixture.prompts.messages.size(), shown);

    QStringList asked;
    int failureCount = 0;
    for (const WindowPrompts::Message &message : qAsConst(fixture.prompts.messages)) {
        QCOMPARE(message.title, kTitle);
        QCOMPARE(message.icon, QMessageBox::Warning);
        if (message.text == kSaveQuestion) {
            QCOMPARE(message.buttons, QMessageBox::Ok | QMessageBox::Cancel);
            QCOMPARE(message.defaultButton, QMessageBox::Ok);
            QVERIFY2(message.informativeText.startsWith(QStringLiteral("Logger ")), qPrintable(message.informativeText));
            asked << message.informativeText.mid(QStringLiteral("Logger ").size());
        } else {
            QVERIFY2(message.text.startsWith(QStringLiteral("Warning!\n\n")), qPrintable(message.text));
            QVERIFY(message.text.contains(asked.last()));
            ++failureCount;
        }
    }
    QStringList named;
    for (const QString &serial : qAsConst(askedFor))
        named << QStringLiteral("%1 (Trip of %1)").arg(serial);
    QCOMPARE(asked, named);
    QCOMPARE(failureCount, failures);

    QStringList saved;
    if (!dataFolder.isEmpty() && QDir(dataFolder).exists()) {
        CFileStore store(nullptr);
        for (const QString &name : QDir(dataFolder).entryList(QDir::Files, QDir::Name)) {
            QVERIFY2(store.VerifyChecksum(QDir(dataFolder).filePath(name)), qPrintable(name));
            QVERIFY(name.endsWith(QStringLiteral(".wlg")));
            saved << QFileInfo(name).completeBaseName();
        }
    }
    QCOMPARE(saved, written);
    // The controller ended after the questions: its "Logout" is the last
    // entry of the day.
    QVERIFY(fixture.TodaysAudit().trimmed().endsWith(QStringLiteral("Logout")));
}

void TestMainWindow::loggerPasswordDialog()
{
    WindowFixture fixture;
    fixture.SetUp(fixture.DataFolder());
    MainWindow &window = fixture.Start();
    std::optional<HeldRecord> logger;
    {
        LoggerRecord record;
        record.portName = QStringLiteral("ttyPASS");
        record.held.passwordWord = 0x800004D2; // 1234, read allowed
        logger = HeldRecord::Hold(window.App()->loggers, window.App()->loggers.Append(record));
    }

    bool readWasEnabled = false, writeWasEnabled = false, wrongShown = false;
    QString question;
    fixture.prompts.onDialog = [&](QDialog &dialog) {
        question = dialog.findChild<QLabel *>(QStringLiteral("label"))->text();
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditPassPassword"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonOK"));
        readWasEnabled = dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonRead"))->isEnabled();
        writeWasEnabled = dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonWrite"))->isEnabled();
        // The logger's word is read from its record: a wrong password keeps
        // the dialog open, the right one closes it.
        edit->setText(QStringLiteral("999"));
        ok->click();
        wrongShown = !dialog.findChild<QLabel *>(QStringLiteral("m_labelWrongPassword"))->isHidden()
                     && dialog.result() != QDialog::Accepted;
        edit->setText(QStringLiteral("1234"));
        ok->click();
        return dialog.result();
    };
    const ControllerWindow::PasswordAnswer answer =
        window.AskLoggerPassword(*logger, 0x800004D2);
    QCOMPARE(fixture.prompts.dialogs, QStringList{QStringLiteral("CPass")});
    // A logger whose serial number was never read is named by the port it
    // is on.
    QCOMPARE(question, QStringLiteral("The logger on port ttyPASS is password protected."));
    QVERIFY(readWasEnabled);
    QVERIFY(!writeWasEnabled);
    QVERIFY(wrongShown);
    QCOMPARE(answer.enteredPassword, 1234);
    QVERIFY(!answer.readWithoutPassword);
    QVERIFY(!answer.writeWithoutPassword);
}

void TestMainWindow::informationBox()
{
    WindowFixture fixture;
    fixture.SetUp(fixture.DataFolder());
    MainWindow &window = fixture.Start();
    window.ShowInformation(QStringLiteral("EMail send Failed...     Error\n"));
    QCOMPARE(fixture.prompts.messages.size(), 1);
    const WindowPrompts::Message &message = fixture.prompts.messages.first();
    QCOMPARE(message.icon, QMessageBox::Information);
    QCOMPARE(message.title, kTitle);
    QCOMPARE(message.text, QStringLiteral("EMail send Failed...     Error\n"));
    QCOMPARE(message.buttons, QMessageBox::Ok);
}

void TestMainWindow::logoutAndLoginAgain()
{
    WindowFixture fixture;
    fixture.SetUp(fixture.DataFolder());
    MainWindow &window = fixture.Start();
    {
        LoggerRecord record;
        record.serialNumber = QStringLiteral("A1");
        window.App()->loggers.Append(record);
    }
    // The password chosen at the first login opens the account now.
    fixture.prompts.login.logins << CUserAdminPrompt::Credentials{QStringLiteral("admin"), QStringLiteral("Secret12")};

    fixture.Find<QAction>("m_actionLogout")->trigger();
    QVERIFY(window.App()->LoggedIn()); // the follow-up timer logs out
    QCOMPARE(fixture.prompts.login.loginsAsked, 1);
    window.Timer100ms();

    QCOMPARE(fixture.prompts.login.loginsAsked, 2);
    QVERIFY(window.App()->LoggedIn());
    QVERIFY(!window.App()->userAdmin->logoutRequested);
    QCOMPARE(window.windowTitle(), kTitle + QStringLiteral(" User: admin (#1)"));
    // The last user's loggers left with the logout.
    QCOMPARE(window.App()->loggers.Count(), 0);
    const QString audit = fixture.TodaysAudit();
    const int logout = audit.lastIndexOf(QStringLiteral("Logout"));
    QVERIFY(logout != -1);
    QVERIFY(audit.indexOf(QStringLiteral("Login"), logout) != -1);
    // A second tick finds nothing to do.
    window.Timer100ms();
    QCOMPARE(fixture.prompts.login.loginsAsked, 2);
}

void TestMainWindow::logoutClosesFilesAndReleasesTheDrive()
{
    WindowFixture fixture;
    fixture.SetUp(fixture.DataFolder());
    MainWindow &window = fixture.Start();
    CMainApp &app = *window.App();
    {
        LoggerRecord file;
        file.serialNumber = QStringLiteral("F1");
        file.fromFile = true;
        app.loggers.Append(file);
        LoggerRecord live;
        live.serialNumber = QStringLiteral("L1");
        app.loggers.Append(live);
    }
    window.RefreshLoggerList(true);
    // The drive's logger is attached; its watcher is waiting for it to go.
    app.msd->state = CMsd::kAttached;
    fixture.prompts.login.logins << CUserAdminPrompt::Credentials{QStringLiteral("admin"), QStringLiteral("Secret12")};

    fixture.Find<QAction>("m_actionLogout")->trigger();
    window.Timer100ms();
    QCOMPARE(fixture.prompts.login.loginsAsked, 2);

    // The file and the logger went before the next login, without waiting
    // for the link service.
    QCOMPARE(app.loggers.Count(), 0);
    // The drive counts as gone, so the controller drops its record and the
    // watcher can find it again for the new user.
    QCOMPARE(app.msd->state.load(), int(CMsd::kGone));
}

void TestMainWindow::currentRowMirrored()
{
    WindowFixture fixture;
    fixture.SetUp(fixture.DataFolder());
    MainWindow &window = fixture.Start();
    for (const char *serial : {"A1", "B2", "C3"}) {
        LoggerRecord record;
        record.serialNumber = QString::fromLatin1(serial);
        window.App()->loggers.Append(record);
    }
    // Link threads read the row the list shows through the mirror.
    window.RefreshListAndSelect(1);
    QCOMPARE(window.CurrentLoggerRow(), 1);
    QCOMPARE(window.m_currentRow.load(), 1);

    // A row chosen in the list itself reaches the mirror too.
    fixture.Find<QTableWidget>("m_tableWidgetLogger")->setCurrentCell(2, 0);
    QCOMPARE(window.m_currentRow.load(), 2);

    // The list shrinks under the current row: the mirror follows.
    {
        const auto locked = window.App()->loggers.Lock();
        locked->removeLast();
    }
    window.RefreshLoggerList(false);
    QCOMPARE(window.CurrentLoggerRow(), 1);
    QCOMPARE(window.m_currentRow.load(), 1);
}

void TestMainWindow::mouseRestartsLogoutCountdown()
{
    WindowFixture fixture;
    fixture.SetUp(fixture.DataFolder());
    MainWindow &window = fixture.Start();
    CUserAdmin &users = *window.App()->userAdmin;
    const int full = users.logoutMinutes * 60;
    QVERIFY(full > 0);

    users.logoutCountdown = 5;
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QCOMPARE(users.logoutCountdown, full);

    users.logoutCountdown = 5;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&window, &enter);
    QCOMPARE(users.logoutCountdown, full);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
