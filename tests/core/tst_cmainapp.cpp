// The controller with a fake main window: start-up from the settings files,
// the request flags and the progress word, the logger password step, the
// link service's drop pass, attaching the USB model's file, the e-mail job,
// the shutdown entry in the audit trail and the programming summary log.

#include "core/cmainapp.h"
#include "core/languagetable.h"
#include "link/ccomm.h"
#include "link/cmsd.h"
#include "reports/csendemail.h"
#include "tests/core/controllerfixture.h"
#include "useradmin/cuseradmin.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QMutexLocker>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <utility>

namespace {

// A controller whose timers run only when a test calls them.
struct StoppedController {
    ControllerFolder folder;
    FakeControllerWindow window;
    WindowFlags flags;
    std::unique_ptr<CMainApp> app;

    explicit StoppedController(const QStringList &ports = {})
        : app(std::make_unique<CMainApp>(&window, nullptr, folder.Options(), &flags))
    {
        app->timer10ms->stop();
        app->timer1Sec->stop();
        for (const QString &port : ports)
            app->AttachLogger(port, CMainApp::AttachKind::SerialPort);
    }
};

// Two USB model files attached as live loggers "USB-A" and "USB-B"; the
// 10 ms timer runs, the link service does not.
struct TwoUsbLoggers {
    ControllerFolder folder;
    FakeControllerWindow window;
    std::unique_ptr<CMainApp> app;
    bool attached = false;

    TwoUsbLoggers()
    {
        const QString pathA =
            folder.WriteDriveFile(QStringLiteral("A.WLG"), UsbDriveImage("USB-A", {0x10}));
        const QString pathB =
            folder.WriteDriveFile(QStringLiteral("B.WLG"), UsbDriveImage("USB-B", {0x10}));
        app = std::make_unique<CMainApp>(&window, nullptr, folder.Options());
        app->timer1Sec->stop();
        attached = app->msd->FindLoggerDrive()
                   && app->AttachLogger(pathA, CMainApp::AttachKind::UsbFile)
                   && app->AttachLogger(pathB, CMainApp::AttachKind::UsbFile);
    }
};

} // namespace

class TestCMainApp : public QObject {
    Q_OBJECT

private slots:
    void startWithoutSettingsFiles();
    void startWithBothSettingsFiles_data();
    void startWithBothSettingsFiles();
    void pdfViewerLookupDoesNotHoldTheStart();
    void userSettingsInConfigFolder();
    void clearPasswordMovesToSecretStore();
    void clearPasswordLeftInFileIsTold();
    void auditWriteFailureShownOncePerStreak();
    void requestsActOnceEach();
    void progressWord_data();
    void progressWord();
    void passwordStep_data();
    void passwordStep();
    void passwordChoiceStaysWithItsLogger();
    void passwordRequestWaitsForOpenDialog();
    void boxesWaitWhileOneIsOpen();
    void passwordAskedWhileItDoesNotHold_data();
    void passwordAskedWhileItDoesNotHold();
    void passwordRecordDroppedWhileDialogOpen();
    void typedPasswordsLeaveWithTheirRecords();
    void dropPassMovesRowsUp();
    void dropLastRecordLeavesNoCurrentRow();
    void serialAttachOncePerPort();
    void usbFileAttachesAsLiveLogger();
    void usbFileCutShortIsTold_data();
    void usbFileCutShortIsTold();
    void usbFileThatDoesNotLoadAttachesNothing_data();
    void usbFileThatDoesNotLoadAttachesNothing();
    void usbDriveGoneDropsRawImagesOnly();
    void failedEmailReportedOnce();
    void secondEmailJobWaitsForFirst();
    void queuedEmailFollowsItsRecord();
    void shutdownLogoutEntry_data();
    void shutdownLogoutEntry();
    void noticesShownOnce();
    void inactivityCountdown_data();
    void inactivityCountdown();
    void programSummaryLogNamesTheProgrammedLogger();
};

void TestCMainApp::startWithoutSettingsFiles()
{
    ControllerFolder folder;
    FakeControllerWindow window;
    std::atomic<int> passes{0};
    CMainApp app(&window, nullptr, folder.Options(true, [&passes] {
                     ++passes;
                     return QStringList();
                 }));

    QCOMPARE(app.settings.graphThresholdMultiLink, QColor(80, 80, 128));
    QCOMPARE(app.settings.graphLineHumColor, QColor(0, 255, 0));
    QCOMPARE(app.settings.graphLineExtColor, QColor(255, 255, 0));
    // A new user sees the Default buttons' look, not black on black.
    QCOMPARE(app.settings.graphBackground, QColor(255, 255, 255));
    QCOMPARE(app.settings.graphThresholdHH, QColor(200, 0, 0));
    QCOMPARE(app.settings.graphThresholdNormal, QColor(255, 255, 255));
    QCOMPARE(app.settings.graphThresholdLL, QColor(0, 0, 255));
    QCOMPARE(app.settings.graphLineColor, QColor(0, 0, 0));
    QCOMPARE(app.settings.histogramBackground, QColor(255, 255, 255));
    QCOMPARE(app.settings.histogramBack, QColor(Qt::gray));
    QCOMPARE(app.settings.histogramLineColor, QColor(0, 0, 255));
    QVERIFY(app.settings.autoDownload);
    QVERIFY(app.settings.autoSave);
    QCOMPARE(app.settings.mktActivationEnergy, 83.144);
    QCOMPARE(app.settings.timeZoneIndex, 0);
    QVERIFY(app.settings.graphZoomMode);
    QVERIFY(!app.settings.graphTrimMode);
    QCOMPARE(app.languageTable->language, 0);
    QCOMPARE(app.languageTable->firstStart, 1);
    QCOMPARE(app.userAdmin->logoutMinutes, 3);
    QCOMPARE(app.userAdmin->currentUser(), -1);
    QVERIFY(app.loggers.Lock()->isEmpty());
    QCOMPARE(app.currentLogger.load(), -1);
    QVERIFY(app.emailJob == nullptr);
    QVERIFY(app.startupNotice.isEmpty());
    QVERIFY(app.appDir.endsWith(QLatin1Char('/')));
    // Nothing is written at start when there was nothing to move.
    QVERIFY(!QFile::exists(folder.Path(QStringLiteral("kVox.ini"))));

    // The first second starts a scan pass; an ended pass is started again.
    app.Timer1Sec();
    QVERIFY(app.portScanner->wait(5000));
    QCOMPARE(passes.load(), 1);
    app.Timer1Sec();
    QVERIFY(app.portScanner->wait(5000));
    QCOMPARE(passes.load(), 2);
    QCOMPARE(window.Count(QStringLiteral("RefreshLoggerList(0)")), 2);
}

void TestCMainApp::startWithBothSettingsFiles_data()
{
    QTest::addColumn<bool>("pdfViewer");
    QTest::addColumn<bool>("autoOpenPdf");
    QTest::newRow("viewer found") << true << true;
    QTest::newRow("no viewer") << false << false;
}

void TestCMainApp::startWithBothSettingsFiles()
{
    QFETCH(bool, pdfViewer);
    QFETCH(bool, autoOpenPdf);
    ControllerFolder folder;
    folder.WriteFile(QStringLiteral("kVox.ini"),
                     "[SETTINGS]\r\n"
                     "GENERAL_AUTO_OPEN_PDF_LOGGER=1\r\n"
                     "GENERAL_DATE_FORMAT=0\r\n"
                     "GENERAL_DEFAULT_PATH=/data/loggers\r\n"
                     "LANGUAGE=2\r\n"
                     "FIRST_INIT_LANGUAGE=0\r\n"
                     "USER_ADMIN_LOGOUT_TIME=7\r\n"
                     "TIME_ZONE=-1\r\n"
                     "TIME_ZONE_INDEX=-1\r\n"
                     "TIME_ZONE_DAYLIGHT=1\r\n"
                     "AUTO_SCAN_MODE=0\r\n"
                     "GRAPH_BACKGROUND=1=2=3\r\n"
                     "HISTOGRAM_LINE_COLOR=0=0=0\r\n");
    // The admin file is read second: a general key it holds wins.
    folder.WriteFile(QStringLiteral("kVoxAdmin.ini"),
                     "[SETTINGS]\r\n"
                     "ADMIN_SERIAL=F-0001\r\n"
                     "ADMIN_PRODUCTION_CODE=KQ-CC\r\n"
                     "ADMIN_MAX_TRIP=20\r\n"
                     "GENERAL_DATE_FORMAT=1\r\n");
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, folder.Options(pdfViewer));

    QCOMPARE(app.PdfViewerFound(), pdfViewer);
    QCOMPARE(app.settings.autoOpenPdf, autoOpenPdf);
    QCOMPARE(app.settings.dateFormat, 1);
    QCOMPARE(app.settings.defaultPath, QStringLiteral("/data/loggers"));
    QCOMPARE(app.settings.graphBackground, QColor(1, 2, 3));
    // A colour the user saved stays, black included.
    QCOMPARE(app.settings.histogramLineColor, QColor(0, 0, 0));
    QCOMPARE(app.settings.timeZone, 0.0f);
    QCOMPARE(app.settings.timeZoneIndex, 0);
    QCOMPARE(app.languageTable->language, 2);
    QCOMPARE(app.languageTable->firstStart, 0);
    QCOMPARE(app.userAdmin->logoutMinutes, 7);
    QCOMPARE(app.autoScanMode, false);
    QCOMPARE(app.admin.serial, QStringLiteral("F-0001"));
    QCOMPARE(app.admin.maxTrip, 20);

    // Link threads see the zone and the factory values.
    const LinkSettings link = app.CurrentLinkSettings();
    QCOMPARE(link.timeZoneDaylight, 1);
    QCOMPARE(link.adminSerial, QStringLiteral("F-0001"));
    QCOMPARE(link.adminProductionCode, QStringLiteral("KQ-CC"));
    QCOMPARE(link.adminMaxTrip, 20);

    // A change made later reaches them too.
    app.settings.timeZone = 5.5f;
    app.settings.timeZoneIndex = 12;
    app.SettingsChanged();
    QCOMPARE(app.CurrentLinkSettings().timeZone, 5.5f);
    QCOMPARE(app.CurrentLinkSettings().timeZoneIndex, 12);
}

void TestCMainApp::clearPasswordMovesToSecretStore()
{
    ControllerFolder folder;
    folder.WriteFile(QStringLiteral("kVox.ini"),
                     "[SETTINGS]\r\n"
                     "SMTP_USER_NAME=ops@example.org\r\n"
                     "SMTP_PASSWORD=s3cret=x\r\n"
                     "SMTP_SERVER_PORT=587\r\n");
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, folder.Options());

    QCOMPARE(app.settings.smtpPassword, QStringLiteral("s3cret=x"));
    QCOMPARE(folder.secrets->secrets.value(QStringLiteral("SMTP_PASSWORD")), QStringLiteral("s3cret=x"));
    const QByteArray rewritten = folder.ReadFile(QStringLiteral("kVox.ini"));
    QVERIFY(!rewritten.contains("s3cret"));
    QVERIFY(rewritten.contains("SMTP_SERVER_PORT=587"));

    // The next start takes it from the store.
    CMainApp again(&window, nullptr, folder.Options());
    QCOMPARE(again.settings.smtpPassword, QStringLiteral("s3cret=x"));
}

namespace {

bool CanCreateIn(const QString &folder)
{
    QFile probe(folder + QStringLiteral("/probe"));
    const bool created = probe.open(QIODevice::WriteOnly);
    if (created)
        probe.remove();
    return created;
}

// Makes a folder refuse new files, also to root (as the tests may run):
// without write permission, else immutable. False when neither works here.
bool RefuseNewFiles(const QString &folder)
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!CanCreateIn(folder))
        return true;
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder});
    return !CanCreateIn(folder);
}

void AcceptNewFiles(const QString &folder)
{
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

void TestCMainApp::pdfViewerLookupDoesNotHoldTheStart()
{
    ControllerFolder folder;
    folder.WriteFile(QStringLiteral("kVox.ini"), "[SETTINGS]\r\nGENERAL_AUTO_OPEN_PDF_LOGGER=1\r\n");
    // The desktop's answer is held back until the controller is built.
    auto gate = std::make_shared<QSemaphore>();
    CMainApp::Options options = folder.Options();
    options.pdfViewerAvailable = [gate] {
        constexpr int kGiveUpMs = 30000; // only reached when the constructor waits
        gate->tryAcquire(1, kGiveUpMs);
        return false;
    };
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, options);
    QVERIFY(app.settings.autoOpenPdf);

    // The answer comes by itself, through the event loop.
    gate->release();
    QTRY_VERIFY(!app.settings.autoOpenPdf);
    QVERIFY(!app.PdfViewerFound());
}

void TestCMainApp::userSettingsInConfigFolder()
{
    ControllerFolder folder;
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([oldConfigHome] { qputenv("XDG_CONFIG_HOME", oldConfigHome); });
    qputenv("XDG_CONFIG_HOME", folder.Path(QStringLiteral("config")).toLocal8Bit());
    const QByteArray starting = "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=/data/start\r\n";
    folder.WriteFile(QStringLiteral("kVox.ini"), starting);
    CMainApp::Options options = folder.Options();
    options.configDir.clear();
    const QString userFile = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                             + QStringLiteral("/kVox.ini");
    QVERIFY(userFile.startsWith(folder.Path(QStringLiteral("config/"))));
    {
        // No settings of the user's own: the file beside the executable
        // gives the start, and a save goes to the user's folder only.
        CMainApp app(nullptr, nullptr, options);
        app.timer10ms->stop();
        app.timer1Sec->stop();
        QCOMPARE(app.settings.defaultPath, QStringLiteral("/data/start"));
        QCOMPARE(app.SettingsPath(), userFile);
        app.settings.defaultPath = QStringLiteral("/data/mine");
        QVERIFY(app.WriteSettings());
    }
    QCOMPARE(folder.ReadFile(QStringLiteral("kVox.ini")), starting);
    QFile written(userFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("GENERAL_DEFAULT_PATH=/data/mine"));
    // From now on the user's own file holds.
    CMainApp again(nullptr, nullptr, options);
    again.timer10ms->stop();
    again.timer1Sec->stop();
    QCOMPARE(again.settings.defaultPath, QStringLiteral("/data/mine"));
}

void TestCMainApp::clearPasswordLeftInFileIsTold()
{
    ControllerFolder folder;
    const QString appDir = folder.Path(QStringLiteral("app"));
    QVERIFY(QDir().mkpath(appDir));
    folder.WriteFile(QStringLiteral("app/kVox.ini"), "[SETTINGS]\r\nSMTP_PASSWORD=s3cret\r\n");
    const auto restore = qScopeGuard([appDir] { AcceptNewFiles(appDir); });
    if (!RefuseNewFiles(appDir))
        QSKIP("no way to make a folder refuse new files here");
    CMainApp::Options options = folder.Options();
    options.appDir = appDir;
    options.configDir = appDir;
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, options);
    app.timer10ms->stop();
    app.timer1Sec->stop();
    AcceptNewFiles(appDir);

    QCOMPARE(folder.secrets->secrets.value(QStringLiteral("SMTP_PASSWORD")), QStringLiteral("s3cret"));
    QVERIFY(folder.ReadFile(QStringLiteral("app/kVox.ini")).contains("s3cret"));
    app.Timer();
    app.Timer();
    QCOMPARE(window.informations.size(), 1);
    QVERIFY2(window.informations.first().startsWith(QLatin1String("Warning!"))
                 && window.informations.first().contains(QLatin1String("in clear")),
             qPrintable(window.informations.first()));
}

void TestCMainApp::auditWriteFailureShownOncePerStreak()
{
    ControllerFolder folder;
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, folder.Options());
    app.timer10ms->stop();
    app.timer1Sec->stop();
    app.Timer();
    window.informations.clear();
    // Today's audit file cannot be written: a folder has its name.
    const QString audit = app.userAdmin->AuditFilePath(QDate::currentDate());
    QVERIFY(QDir().mkpath(audit));
    app.userAdmin->AddAuditEntry(QStringLiteral("Login"));
    app.userAdmin->AddAuditEntry(QStringLiteral("Logout"));
    app.Timer();
    app.Timer();
    QCOMPARE(window.informations.size(), 1);
    QVERIFY2(window.informations.first().contains(QDir::toNativeSeparators(audit)),
             qPrintable(window.informations.first()));

    // A write that works ends the streak; the next failure is told again.
    QVERIFY(QDir().rmdir(audit));
    app.userAdmin->AddAuditEntry(QStringLiteral("Login"));
    QVERIFY(QFile::remove(audit) && QDir().mkpath(audit));
    app.userAdmin->AddAuditEntry(QStringLiteral("Logout"));
    app.Timer();
    QCOMPARE(window.informations.size(), 2);
}

void TestCMainApp::requestsActOnceEach()
{
    ControllerFolder folder;
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, folder.Options());
    window.calls.clear();

    // Raised twice before one tick: one refresh each.
    for (int i = 0; i < 2; ++i) {
        app.loggerPageRequest = true;
        app.actionsRequest = true;
        app.headerRequest = true;
        app.programTimesRequest = true;
    }
    app.Timer();
    QCOMPARE(window.calls, QStringList({QStringLiteral("ShowLogger"), QStringLiteral("UpdateActions"),
                                        QStringLiteral("ShowLoggerHeader"),
                                        QStringLiteral("UpdateProgramPanel")}));
    QVERIFY(!app.loggerPageRequest && !app.actionsRequest && !app.headerRequest
            && !app.programTimesRequest);

    // With nothing raised a tick does nothing visible.
    window.calls.clear();
    app.Timer();
    QVERIFY(window.calls.isEmpty());
}

void TestCMainApp::progressWord_data()
{
    // Posts before the first tick, posts before the second tick, and the
    // bar calls and the word after each tick.
    QTest::addColumn<QList<QList<int>>>("firstPosts");
    QTest::addColumn<QStringList>("firstCalls");
    QTest::addColumn<int>("firstWord");
    QTest::addColumn<QList<QList<int>>>("secondPosts");
    QTest::addColumn<QStringList>("secondCalls");
    QTest::addColumn<int>("secondWord");

    QTest::newRow("start and finish within one tick")
        << QList<QList<int>>{{1, 40, 0}, {2, 0, 25}, {4, 0, 0}}
        << QStringList{"StartWriteProgress(40)", "SetWriteProgress(0,25)", "SetWriteProgress(0,40)"} << 0
        << QList<QList<int>>{} << QStringList{} << 0;
    QTest::newRow("running value applied every tick")
        << QList<QList<int>>{{1, 10, 0}} << QStringList{"StartWriteProgress(10)", "SetWriteProgress(0,0)"}
        << 0x80 << QList<QList<int>>{{2, 0, 7}} << QStringList{"SetWriteProgress(0,7)"} << 0x80;
    QTest::newRow("finish of a running progress")
        << QList<QList<int>>{{1, 10, 0}} << QStringList{"StartWriteProgress(10)", "SetWriteProgress(0,0)"}
        << 0x80 << QList<QList<int>>{{2, 0, 9}, {4, 0, 0}}
        << QStringList{"SetWriteProgress(0,9)", "SetWriteProgress(0,10)"} << 0;
    // A failed download: the bar goes back to empty, not to full.
    QTest::newRow("cancel of a running progress")
        << QList<QList<int>>{{1, 10, 0}} << QStringList{"StartWriteProgress(10)", "SetWriteProgress(0,0)"}
        << 0x80 << QList<QList<int>>{{2, 0, 4}, {8, 0, 0}}
        << QStringList{"SetWriteProgress(0,4)", "SetWriteProgress(100,0)"} << 0;
    QTest::newRow("value and finish without a start are ignored")
        << QList<QList<int>>{{2, 0, 5}, {4, 0, 0}, {3, 0, 0}} << QStringList{} << 0
        << QList<QList<int>>{} << QStringList{} << 0;
}

void TestCMainApp::progressWord()
{
    QFETCH(QList<QList<int>>, firstPosts);
    QFETCH(QStringList, firstCalls);
    QFETCH(int, firstWord);
    QFETCH(QList<QList<int>>, secondPosts);
    QFETCH(QStringList, secondCalls);
    QFETCH(int, secondWord);
    ControllerFolder folder;
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, folder.Options());
    app.timer10ms->stop();

    window.calls.clear();
    for (const QList<int> &post : firstPosts)
        app.PostProgress(post[0], post[1], post[2]);
    app.Timer();
    QCOMPARE(window.calls, firstCalls);
    QCOMPARE(app.progressRequest.load(), firstWord);

    window.calls.clear();
    for (const QList<int> &post : secondPosts)
        app.PostProgress(post[0], post[1], post[2]);
    app.Timer();
    if (firstWord == 0 && secondPosts.isEmpty())
        QVERIFY(window.calls.isEmpty());
    else
        QCOMPARE(window.calls, secondCalls);
    QCOMPARE(app.progressRequest.load(), secondWord);
}

void TestCMainApp::passwordStep_data()
{
    QTest::addColumn<quint32>("word");
    // The logger's word when the dialog closes.
    QTest::addColumn<quint32>("answeredWord");
    QTest::addColumn<int>("typed");
    QTest::addColumn<bool>("readChoice");
    QTest::addColumn<bool>("writeChoice");
    QTest::addColumn<bool>("readAgain");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("right password") << quint32(0x80001234) << quint32(0x80001234) << 0x1234 << false << false
                                    << true << true;
    // The typed number is compared in its low 16 bits.
    QTest::newRow("right in the low 16 bits") << quint32(0x1234) << quint32(0x1234) << 0x51234 << false << false
                                              << true << true;
    QTest::newRow("wrong password, no choice") << quint32(0xC0001234) << quint32(0xC0001234) << 99 << false
                                               << false << false << false;
    QTest::newRow("wrong password, read without") << quint32(0xC0001234) << quint32(0xC0001234) << 99 << true
                                                  << false << true << false;
    QTest::newRow("wrong password, write without") << quint32(0xC0001234) << quint32(0xC0001234) << 0 << false
                                                   << true << true << false;
    QTest::newRow("password removed while asked, whatever typed")
        << quint32(0xC0001234) << quint32(0xC0000000) << 4321 << false << false << true << true;
}

void TestCMainApp::passwordStep()
{
    QFETCH(quint32, word);
    QFETCH(quint32, answeredWord);
    QFETCH(int, typed);
    QFETCH(bool, readChoice);
    QFETCH(bool, writeChoice);
    QFETCH(bool, readAgain);
    QFETCH(bool, accepted);
    StoppedController rig{QStringList{"/dev/ttyEMU0"}};
    CMainApp &app = *rig.app;
    FakeControllerWindow &window = rig.window;
    WindowFlags &flags = rig.flags;
    {
        const auto locked = app.loggers.Lock();
        (*locked)[0].held.passwordWord = word;
        app.AskPasswordFor((*locked)[0].listId);
    }
    window.whilePasswordDialogOpen = [&app, answeredWord] {
        app.loggers.Lock()->first().held.passwordWord = answeredWord;
    };
    app.currentLogger = 0;
    window.passwordAnswer.enteredPassword = typed;
    window.passwordAnswer.readWithoutPassword = readChoice;
    window.passwordAnswer.writeWithoutPassword = writeChoice;
    flags.m_rebuildViews = true;
    app.passwordRequest = true;
    window.calls.clear();

    app.Timer();

    QCOMPARE(window.passwordWordsAsked, QList<quint32>{word});
    QVERIFY(!app.passwordRequest);
    const auto locked = app.loggers.Lock();
    const LoggerRecord &record = locked->at(0);
    QCOMPARE(app.EnteredPasswordFor(record.listId), typed);
    QCOMPARE(record.passwordAccepted, accepted);
    QCOMPARE(record.readWithoutPassword, readChoice);
    QCOMPARE(record.writeWithoutPassword, writeChoice);
    const QStringList expected = readAgain
        ? QStringList{"................\r\n", ".00\r\n", ".0C\r\n", ".030000FF\r\n"}
        : QStringList{};
    QCOMPARE(record.link->QueuedFrames(), expected);
    QCOMPARE(bool(flags.m_rebuildViews), !readAgain);
    QCOMPARE(window.calls.last(), QStringLiteral("UpdateActions"));
}

void TestCMainApp::passwordChoiceStaysWithItsLogger()
{
    StoppedController rig{QStringList{"/dev/ttyEMU0", "/dev/ttyEMU1"}};
    CMainApp &app = *rig.app;
    FakeControllerWindow &window = rig.window;
    {
        const auto locked = app.loggers.Lock();
        (*locked)[0].held.passwordWord = 0xC0000111;
        (*locked)[1].held.passwordWord = 0xC0000222;
        // The second logger asked, while the first row is current.
        app.AskPasswordFor((*locked)[1].listId);
    }
    app.currentLogger = 0;
    window.passwordAnswer.readWithoutPassword = true;
    app.passwordRequest = true;
    app.Timer();

    QCOMPARE(window.passwordWordsAsked, QList<quint32>{0xC0000222});
    const auto locked = app.loggers.Lock();
    QVERIFY(!(*locked)[0].readWithoutPassword);
    QVERIFY((*locked)[1].readWithoutPassword);
    QVERIFY((*locked)[0].link->QueuedFrames().isEmpty());
    QCOMPARE((*locked)[1].link->QueueLength(), 4);
    QCOMPARE(app.PasswordRecord(), 0u);
}

void TestCMainApp::passwordRequestWaitsForOpenDialog()
{
    StoppedController rig{QStringList{"/dev/ttyEMU0", "/dev/ttyEMU1", "/dev/ttyEMU2"}};
    CMainApp &app = *rig.app;
    FakeControllerWindow &window = rig.window;
    QList<quint64> listIds;
    {
        const auto locked = app.loggers.Lock();
        for (int row = 0; row < 3; ++row) {
            (*locked)[row].held.passwordWord = quint32(row + 1);
            (*locked)[row].serialNumber = QStringLiteral("SN-%1").arg(row);
            (*locked)[row].description = QStringLiteral("Room %1").arg(row);
            listIds << (*locked)[row].listId;
        }
        app.AskPasswordFor(listIds[0]);
    }
    // The dialog's event loop runs the timer again while the third and then
    // the second logger ask, the third twice: they wait instead of opening
    // a second dialog, then get one each, in the order they asked, each
    // naming its own logger.
    bool othersAsked = false;
    window.whilePasswordDialogOpen = [&] {
        if (std::exchange(othersAsked, true))
            return;
        for (const int row : {2, 1, 2}) {
            app.AskPasswordFor(listIds[row]);
            app.passwordRequest = true;
            app.Timer();
        }
    };
    app.passwordRequest = true;
    app.Timer();
    QCOMPARE(window.passwordWordsAsked, QList<quint32>{1});
    QVERIFY(app.passwordRequest);

    for (int tick = 0; tick < 3; ++tick)
        app.Timer();
    QCOMPARE(window.passwordWordsAsked, (QList<quint32>{1, 3, 2}));
    QCOMPARE(window.passwordLoggersAsked,
             (QStringList{"logger SN-0 (Room 0)", "logger SN-2 (Room 2)", "logger SN-1 (Room 1)"}));
    QVERIFY(!app.passwordRequest);
}

void TestCMainApp::boxesWaitWhileOneIsOpen()
{
    StoppedController rig{QStringList{"/dev/ttyEMU0"}};
    CMainApp &app = *rig.app;
    FakeControllerWindow &window = rig.window;
    {
        const auto locked = app.loggers.Lock();
        (*locked)[0].held.passwordWord = 7;
        app.AskPasswordFor((*locked)[0].listId);
    }
    app.passwordRequest = true;
    const QString stopped = QStringLiteral("Warning!\n\nProgram unsuccessful: the logger did not answer.");
    app.PostNotice(stopped);

    // While a box of the window is open, the timer's ticks in its event loop
    // open nothing: the password dialog and the link's box wait.
    window.boxOpen = true;
    for (int tick = 0; tick < 3; ++tick)
        app.Timer();
    QVERIFY(window.passwordWordsAsked.isEmpty());
    QVERIFY(window.informations.isEmpty());
    QVERIFY(app.passwordRequest);

    // Closed, each opens once.
    window.boxOpen = false;
    for (int tick = 0; tick < 3; ++tick)
        app.Timer();
    QCOMPARE(window.passwordWordsAsked, QList<quint32>{7});
    QCOMPARE(window.informations.count(stopped), 1);
}

void TestCMainApp::passwordAskedWhileItDoesNotHold_data()
{
    // A and B asked, in this order. While A's dialog is open, "meanwhile"
    // happens to A or B; A is answered with its password, B wrongly.
    // "asked": the loggers whose dialog opened, in order.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("A read again during its own dialog") << "A read" << QStringList{"A", "B"};
    QTest::newRow("A read again twice during its own dialog") << "A read twice" << QStringList{"A", "B"};
    QTest::newRow("B's password accepted") << "B accepted" << QStringList{"A"};
    QTest::newRow("B's password typed") << "B typed" << QStringList{"A"};
    QTest::newRow("B to be read without password") << "B read choice" << QStringList{"A"};
    QTest::newRow("B to be written without password") << "B write choice" << QStringList{"A"};
}

void TestCMainApp::passwordAskedWhileItDoesNotHold()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, asked);
    StoppedController rig{QStringList{"/dev/ttyEMU0", "/dev/ttyEMU1"}};
    CMainApp &app = *rig.app;
    FakeControllerWindow &window = rig.window;
    constexpr quint32 kWordA = 0x111;
    constexpr quint32 kWordB = 0x222;
    quint64 listIdA = 0;
    quint64 listIdB = 0;
    {
        const auto locked = app.loggers.Lock();
        (*locked)[0].held.passwordWord = kWordA;
        (*locked)[1].held.passwordWord = kWordB;
        listIdA = (*locked)[0].listId;
        listIdB = (*locked)[1].listId;
        app.AskPasswordFor(listIdA);
        app.AskPasswordFor(listIdB);
    }
    window.passwordAnswer.enteredPassword = int(kWordA);
    bool opened = false;
    window.whilePasswordDialogOpen = [&] {
        if (std::exchange(opened, true))
            return;
        // What the receive side does when a configuration read asks, and
        // the timer's tick in the dialog's event loop.
        const auto askAgain = [&app, listIdA] {
            app.AskPasswordFor(listIdA);
            app.passwordRequest = true;
            app.Timer();
        };
        const auto locked = app.loggers.Lock();
        LoggerRecord &b = (*locked)[1];
        if (meanwhile.startsWith(QLatin1String("A read"))) {
            askAgain();
            if (meanwhile.endsWith(QLatin1String("twice")))
                askAgain();
        } else if (meanwhile == QLatin1String("B accepted")) {
            b.passwordAccepted = true;
        } else if (meanwhile == QLatin1String("B typed")) {
            app.SetEnteredPassword(listIdB, int(kWordB));
        } else if (meanwhile == QLatin1String("B read choice")) {
            b.readWithoutPassword = true;
        } else {
            b.writeWithoutPassword = true;
        }
    };
    app.passwordRequest = true;
    for (int tick = 0; tick < 4; ++tick)
        app.Timer();

    QStringList names;
    for (const quint32 word : qAsConst(window.passwordWordsAsked))
        names << (word == kWordA ? QStringLiteral("A") : QStringLiteral("B"));
    QCOMPARE(names, asked);
    QVERIFY(!app.passwordRequest);
    QCOMPARE(app.PasswordRecord(), 0u);
    // A's answer is stored, and its configuration read again.
    const auto locked = app.loggers.Lock();
    QVERIFY((*locked)[0].passwordAccepted);
    QCOMPARE((*locked)[0].link->QueueLength(), 4);
}

void TestCMainApp::passwordRecordDroppedWhileDialogOpen()
{
    StoppedController rig{QStringList{"/dev/ttyEMU0", "/dev/ttyEMU1"}};
    CMainApp &app = *rig.app;
    FakeControllerWindow &window = rig.window;
    quint64 dropped = 0;
    {
        const auto locked = app.loggers.Lock();
        (*locked)[0].held.passwordWord = 0x5;
        // Its link is not started by the link service that runs below.
        (*locked)[1].linkWanted = false;
        dropped = (*locked)[0].listId;
        app.AskPasswordFor(dropped);
    }
    window.passwordAnswer.enteredPassword = 5;
    window.whilePasswordDialogOpen = [&app] {
        app.MarkPortDisconnected(QStringLiteral("/dev/ttyEMU0"));
        app.ServiceLoggerLinks();
    };
    app.passwordRequest = true;
    app.Timer();

    // The answer was for the dropped logger: the other one gets nothing.
    const auto locked = app.loggers.Lock();
    QCOMPARE(locked->size(), 1);
    QCOMPARE((*locked)[0].portName, QStringLiteral("/dev/ttyEMU1"));
    QVERIFY(!(*locked)[0].passwordAccepted);
    QVERIFY((*locked)[0].link->QueuedFrames().isEmpty());
    QCOMPARE(app.EnteredPasswordFor(dropped), 0);
    QCOMPARE(app.EnteredPasswordFor((*locked)[0].listId), 0);
    QCOMPARE(app.PasswordRecord(), 0u);
    // The user is told that the logger answered for has gone.
    QCOMPARE(window.warnings.size(), 1);
    QVERIFY2(window.warnings[0].contains(QStringLiteral("/dev/ttyEMU0")), qPrintable(window.warnings[0]));
}

void TestCMainApp::typedPasswordsLeaveWithTheirRecords()
{
    // A record leaves the list (a file closed, a logger dropped): what was
    // typed for it and its place in the dialog's line go with it; the
    // others keep theirs.
    StoppedController rig{QStringList{"/dev/ttyEMU0", "/dev/ttyEMU1"}};
    CMainApp &app = *rig.app;
    quint64 gone = 0;
    quint64 stays = 0;
    {
        const auto locked = app.loggers.Lock();
        gone = (*locked)[0].listId;
        stays = (*locked)[1].listId;
    }
    app.SetEnteredPassword(gone, 1111);
    app.SetEnteredPassword(stays, 2222);
    app.AskPasswordFor(gone);
    app.AskPasswordFor(stays);
    {
        const auto locked = app.loggers.Lock();
        (*locked)[0].link = nullptr;
        locked->removeAt(0);
    }
    app.RecordsRemoved({0});

    QCOMPARE(app.EnteredPasswordFor(gone), 0);
    QCOMPARE(app.EnteredPasswordFor(stays), 2222);
    QCOMPARE(app.TakePasswordRecord(), stays);
    QCOMPARE(app.TakePasswordRecord(), 0u);
}

void TestCMainApp::dropPassMovesRowsUp()
{
    StoppedController rig;
    CMainApp &app = *rig.app;
    FakeControllerWindow &window = rig.window;
    WindowFlags &flags = rig.flags;
    for (const char *port : {"/dev/ttyEMU0", "/dev/ttyEMU1", "/dev/ttyEMU2"})
        app.AttachLogger(QString::fromLatin1(port), CMainApp::AttachKind::SerialPort);
    {
        const auto locked = app.loggers.Lock();
        (*locked)[0].disconnected = true;
        (*locked)[1].disconnected = true;
        // Links are not started for these checks.
        for (LoggerRecord &record : *locked)
            record.linkWanted = false;
    }
    app.selectedLoggers = {0, 2};
    app.StartEmailJob(2);
    app.StartEmailJob(2); // waits for the first
    window.calls.clear();

    app.ServiceLoggerLinks();
    // The second record moved into place 0 and waits for the next pass.
    {
        const auto locked = app.loggers.Lock();
        QCOMPARE(locked->size(), 2);
        QCOMPARE((*locked)[0].portName, QStringLiteral("/dev/ttyEMU1"));
        QCOMPARE((*locked)[1].portName, QStringLiteral("/dev/ttyEMU2"));
        // The link of a moved record still finds its own record.
        QCOMPARE(locked.RowOfPort((*locked)[1].link->PortName()), 1);
    }
    QCOMPARE(app.currentLogger.load(), 0);
    QCOMPARE(window.Count(QStringLiteral("RefreshListAndSelect(0)")), 1);
    QVERIFY(flags.m_rebuildViews && flags.m_refreshAdminInfo && app.headerRequest);
    QCOMPARE(app.selectedLoggers, QList<int>{1});

    app.ServiceLoggerLinks();
    const auto locked = app.loggers.Lock();
    QCOMPARE(locked->size(), 1);
    QCOMPARE((*locked)[0].portName, QStringLiteral("/dev/ttyEMU2"));
    QCOMPARE(app.selectedLoggers, QList<int>{0});
}

void TestCMainApp::dropLastRecordLeavesNoCurrentRow()
{
    StoppedController rig{QStringList{"/dev/ttyEMU0"}};
    CMainApp &app = *rig.app;
    FakeControllerWindow &window = rig.window;
    app.currentLogger = 0;
    app.MarkPortDisconnected(QStringLiteral("/dev/ttyEMU0"));
    window.calls.clear();
    app.ServiceLoggerLinks();
    QVERIFY(app.loggers.Lock()->isEmpty());
    QCOMPARE(app.currentLogger.load(), -1);
    QVERIFY(!window.calls.join(' ').contains(QStringLiteral("RefreshListAndSelect")));
}

void TestCMainApp::serialAttachOncePerPort()
{
    StoppedController rig;
    CMainApp &app = *rig.app;
    QVERIFY(app.AttachLogger(QStringLiteral("/dev/ttyEMU0"), CMainApp::AttachKind::SerialPort, 2));
    QVERIFY(!app.AttachLogger(QStringLiteral("/dev/ttyEMU0"), CMainApp::AttachKind::SerialPort));
    QVERIFY(!app.AttachLogger(QString(), CMainApp::AttachKind::SerialPort));
    const auto locked = app.loggers.Lock();
    QCOMPARE(locked->size(), 1);
    const LoggerRecord &record = (*locked)[0];
    QVERIFY(record.link);
    QVERIFY(!record.link->isRunning());
    QCOMPARE(record.link->Index(), 0);
    QCOMPARE(record.flowControl, 2);
    QVERIFY(record.linkWanted);
    QVERIFY(!record.ready && !record.fromFile && !record.rawImageFile && !record.disconnected);
    QVERIFY(app.IsPortInUse(QStringLiteral("/dev/ttyEMU0")));
}

void TestCMainApp::usbFileAttachesAsLiveLogger()
{
    ControllerFolder folder;
    const QList<quint16> words{0x00C8, 0x00D2, 0x07FF, 0x08C8};
    const QString path = folder.WriteDriveFile(QStringLiteral("LOG.WLG"), UsbDriveImage("USB-77", words));
    FakeControllerWindow window;
    WindowFlags flags;
    CMainApp app(&window, nullptr, folder.Options(), &flags);
    app.timer10ms->stop();
    app.timer1Sec->stop();
    app.AttachLogger(QStringLiteral("/dev/ttyEMU0"), CMainApp::AttachKind::SerialPort);
    window.calls.clear();

    QVERIFY(app.msd->FindLoggerDrive());
    QVERIFY(app.AttachLogger(path, CMainApp::AttachKind::UsbFile));

    QCOMPARE(window.calls,
             QStringList({"RefreshLoggerList(0)", "SelectLoggerRow(1)", "UpdateSensorWidgets",
                          "UpdateActions", "ShowLoggerHeader", "SelectLogger(1)"}));
    QVERIFY(app.programTimesRequest);
    QVERIFY(flags.m_refreshSensors);
    {
        const auto locked = app.loggers.Lock();
        QCOMPARE(locked->size(), 2);
        const LoggerRecord &record = (*locked)[1];
        QVERIFY(record.ready && record.dataPresent && record.rawImageFile && record.usbModel);
        QVERIFY(!record.fromFile);
        QVERIFY(record.link == nullptr);
        QVERIFY(record.portName.isEmpty());
        QCOMPARE(record.usbFilePath, path);
        QCOMPARE(record.serialNumber, QStringLiteral("USB-77"));
        QCOMPARE(record.intervalSeconds, 60);
        QCOMPARE(record.sampleCount, 4);
        QCOMPARE(record.readings.words, 4);
        QCOMPARE(record.readings.intervalSeconds, 60);
        for (int i = 0; i < words.size(); ++i)
            QCOMPARE(quint16(record.readings.samples[i]), words[i]);
    }

    // No link is ever started for it.
    app.ServiceLoggerLinks();
    QVERIFY(app.loggers.Lock()->at(1).link == nullptr);
}

void TestCMainApp::usbFileCutShortIsTold_data()
{
    QTest::addColumn<int>("pointerBytes");
    QTest::addColumn<bool>("told");
    QTest::newRow("file holds every reading") << 8 << false;
    QTest::newRow("file ends before 400 readings") << 800 << true;
}

void TestCMainApp::usbFileCutShortIsTold()
{
    QFETCH(int, pointerBytes);
    QFETCH(bool, told);
    ControllerFolder folder;
    QByteArray image = UsbDriveImage("USB-5", {0x00C8, 0x00D2, 0x00DC, 0x00E6});
    image[32] = char(pointerBytes & 0xFF);
    image[33] = char(pointerBytes >> 8);
    const QString path = folder.WriteDriveFile(QStringLiteral("LOG.WLG"), image);
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, folder.Options());
    app.timer10ms->stop();
    app.timer1Sec->stop();
    QVERIFY(app.msd->FindLoggerDrive());
    QVERIFY(app.AttachLogger(path, CMainApp::AttachKind::UsbFile));
    QCOMPARE(app.loggers.Lock()->at(0).sampleCount, 4);
    QCOMPARE(app.loggers.Lock()->at(0).readings.words, 4);
    app.Timer();
    app.Timer();
    QCOMPARE(window.informations.size(), told ? 1 : 0);
    if (told)
        QVERIFY2(window.informations.first().contains(QLatin1String("USB-5"))
                     && window.informations.first().contains(QLatin1String("cut short")),
                 qPrintable(window.informations.first()));
}

void TestCMainApp::usbFileThatDoesNotLoadAttachesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("one byte") << QByteArray("\xA5", 1) << true;
    // Longer than any logger memory.
    QTest::newRow("too long") << QByteArray(512 + 2 * 131072 + 2, '\0') << true;
}

void TestCMainApp::usbFileThatDoesNotLoadAttachesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, create);
    ControllerFolder folder;
    folder.MakeDrive();
    if (create)
        folder.WriteDriveFile(QStringLiteral("LOG.WLG"), bytes);
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, folder.Options());
    app.timer10ms->stop();
    QVERIFY(app.msd->FindLoggerDrive());
    window.calls.clear();
    QVERIFY(!app.AttachLogger(folder.DrivePath(QStringLiteral("LOG.WLG")), CMainApp::AttachKind::UsbFile));
    QVERIFY(app.loggers.Lock()->isEmpty());
    QVERIFY(window.calls.isEmpty());
    // The file is named to the user, once.
    app.Timer();
    app.Timer();
    QCOMPARE(window.informations.size(), 1);
    QVERIFY2(window.informations.first().startsWith(QLatin1String("Warning!"))
                 && window.informations.first().contains(folder.DrivePath(QStringLiteral("LOG.WLG"))),
             qPrintable(window.informations.first()));
}

void TestCMainApp::usbDriveGoneDropsRawImagesOnly()
{
    ControllerFolder folder;
    const QString path = folder.WriteDriveFile(QStringLiteral("LOG.WLG"), UsbDriveImage("USB-1", {0x10}));
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, folder.Options());
    QVERIFY(app.msd->FindLoggerDrive());
    app.timer10ms->stop();
    app.timer1Sec->stop();
    QVERIFY(app.AttachLogger(path, CMainApp::AttachKind::UsbFile));
    app.AttachLogger(QStringLiteral("/dev/ttyEMU0"), CMainApp::AttachKind::SerialPort);
    {
        // A data file the user opened stays; a raw image opened from a disk
        // cannot be told from the drive's and goes too.
        const auto locked = app.loggers.Lock();
        LoggerRecord opened;
        opened.fromFile = true;
        opened.filePath = QStringLiteral("/data/a.wlg");
        app.loggers.Append(opened);
        LoggerRecord openedRaw;
        openedRaw.fromFile = true;
        openedRaw.rawImageFile = true;
        app.loggers.Append(openedRaw);
        (*locked)[1].linkWanted = false;
    }
    app.msd->state = CMsd::kGone;
    app.Timer();
    QCOMPARE(app.msd->state.load(), int(CMsd::kIdle));
    QVERIFY(app.msd->UsbFilePath().isEmpty());
    app.ServiceLoggerLinks();
    app.ServiceLoggerLinks();
    const auto locked = app.loggers.Lock();
    QCOMPARE(locked->size(), 2);
    QCOMPARE((*locked)[0].portName, QStringLiteral("/dev/ttyEMU0"));
    QCOMPARE((*locked)[1].filePath, QStringLiteral("/data/a.wlg"));
}

void TestCMainApp::failedEmailReportedOnce()
{
    ControllerFolder folder;
    const QString path = folder.WriteDriveFile(QStringLiteral("LOG.WLG"), UsbDriveImage("USB-1", {0x10}));
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, folder.Options());
    QVERIFY(app.msd->FindLoggerDrive());
    // Only the test ticks the controller; the job runs on its own timer.
    app.timer1Sec->stop();
    app.timer10ms->stop();
    QVERIFY(app.AttachLogger(path, CMainApp::AttachKind::UsbFile));
    {
        const auto locked = app.loggers.Lock();
        (*locked)[0].emailSent = true;
    }
    window.calls.clear();
    app.StartEmailJob(0);
    QVERIFY(app.emailJob);
    QCOMPARE(app.emailJob->state, int(CSendEmail::kStateStarted));

    QTRY_COMPARE(app.emailJob->state, int(CSendEmail::kStateIdle));
    // The tick that takes the ended job tells, the ones after it do not.
    app.Timer();
    QVERIFY(app.emailJob == nullptr);
    app.Timer();
    app.Timer();
    // No mail server is set: the failure names the server it could not
    // reach.
    QCOMPARE(window.informations.size(), 1);
    QVERIFY2(window.informations.first().startsWith(QString::fromLatin1(CMainApp::kEmailFailedText))
                 && window.informations.first().contains(QLatin1String("No connection to the mail server")),
             qPrintable(window.informations.first()));
    QVERIFY(window.calls.contains(QStringLiteral("SetGraphProgress(0,0)")));
    const auto locked = app.loggers.Lock();
    QVERIFY(!(*locked)[0].emailSent);
}

void TestCMainApp::secondEmailJobWaitsForFirst()
{
    TwoUsbLoggers fixture;
    QVERIFY(fixture.attached);
    CMainApp &app = *fixture.app;
    FakeControllerWindow &window = fixture.window;
    {
        const auto locked = app.loggers.Lock();
        (*locked)[0].emailSent = true;
        (*locked)[1].emailSent = true;
    }
    app.StartEmailJob(0);
    CSendEmail *first = app.emailJob;
    app.StartEmailJob(1);
    // The first job is still the one watched; the second waits.
    QCOMPARE(app.emailJob, first);
    QCOMPARE(app.PendingEmailJobs(), 1);

    QTRY_COMPARE(window.informations.size(), 2);
    QTRY_VERIFY(app.emailJob == nullptr);
    QCOMPARE(app.PendingEmailJobs(), 0);
    const auto locked = app.loggers.Lock();
    QVERIFY(!(*locked)[0].emailSent);
    QVERIFY(!(*locked)[1].emailSent);
}

void TestCMainApp::queuedEmailFollowsItsRecord()
{
    TwoUsbLoggers fixture;
    QVERIFY(fixture.attached);
    CMainApp &app = *fixture.app;
    FakeControllerWindow &window = fixture.window;
    {
        const auto locked = app.loggers.Lock();
        (*locked)[1].emailSent = true;
    }
    app.StartEmailJob(0);
    app.StartEmailJob(1);
    // Row 0 leaves the list (a file closed by the window) while B's job
    // waits: the queued job must still be B's, now at row 0.
    {
        const auto locked = app.loggers.Lock();
        locked->removeAt(0);
    }
    app.RecordsRemoved({0});

    QTRY_COMPARE(window.informations.size(), 2);
    QTRY_VERIFY(app.emailJob == nullptr);
    const auto locked = app.loggers.Lock();
    QCOMPARE(locked->size(), 1);
    QCOMPARE((*locked)[0].serialNumber, QStringLiteral("USB-B"));
    QVERIFY(!(*locked)[0].emailSent);
}

void TestCMainApp::shutdownLogoutEntry_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("logged in") << true;
    QTest::newRow("nobody logged in") << false;
}

void TestCMainApp::shutdownLogoutEntry()
{
    QFETCH(bool, loggedIn);
    ControllerFolder folder;
    FakeControllerWindow window;
    QString auditPath;
    {
        CMainApp app(&window, nullptr, folder.Options());
        app.AttachLogger(QStringLiteral("/dev/ttyEMU0"), CMainApp::AttachKind::SerialPort);
        if (loggedIn)
            app.userAdmin->SetCurrentUser(0);
        auditPath = app.userAdmin->AuditFilePath(QDate::currentDate());
    }
    QFile audit(auditPath);
    const QByteArray text = audit.open(QIODevice::ReadOnly) ? audit.readAll() : QByteArray();
    QCOMPARE(text.contains("Logout"), loggedIn);
}

void TestCMainApp::noticesShownOnce()
{
    // No secret store: the password of an older file stays for the session
    // only, and the user is told so.
    class NoSecretStore : public SecretStore {
    public:
        SecretResult Read(const QString &) override { return {}; }
        SecretResult Write(const QString &, const QString &) override { return {}; }
        SecretResult Remove(const QString &) override { return {}; }
    };
    ControllerFolder folder;
    folder.WriteFile(QStringLiteral("kVox.ini"), "[SETTINGS]\r\nSMTP_PASSWORD=pw\r\n");
    CMainApp::Options options = folder.Options();
    options.secretStore = std::make_shared<NoSecretStore>();
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, options);
    app.timer10ms->stop();
    app.timer1Sec->stop();
    QVERIFY(!app.startupNotice.isEmpty());
    QCOMPARE(app.settings.smtpPassword, QStringLiteral("pw"));
    // The file keeps the password until a store can take it.
    QVERIFY(folder.ReadFile(QStringLiteral("kVox.ini")).contains("SMTP_PASSWORD=pw"));

    // A failure a link gave up on is shown too.
    app.PostNotice(QStringLiteral("The logger did not confirm the write."));
    app.Timer();
    QCOMPARE(window.informations,
             QStringList({app.startupNotice, QStringLiteral("The logger did not confirm the write.")}));
    app.Timer();
    QCOMPARE(window.informations.size(), 2);
}

void TestCMainApp::inactivityCountdown_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("countdown");
    QTest::addColumn<int>("countdownAfter");
    QTest::addColumn<bool>("logoutRequested");
    QTest::newRow("last second") << true << 1 << 0 << true;
    QTest::newRow("seconds left") << true << 5 << 4 << false;
    QTest::newRow("already at 0") << true << 0 << 0 << false;
    QTest::newRow("nobody logged in") << false << 1 << 1 << false;
}

void TestCMainApp::inactivityCountdown()
{
    QFETCH(bool, loggedIn);
    QFETCH(int, countdown);
    QFETCH(int, countdownAfter);
    QFETCH(bool, logoutRequested);
    StoppedController rig;
    CUserAdmin &users = *rig.app->userAdmin;
    if (loggedIn)
        users.SetCurrentUser(0);
    users.logoutCountdown = countdown;
    rig.app->Timer1Sec();
    QCOMPARE(users.logoutCountdown, countdownAfter);
    QCOMPARE(users.logoutRequested, logoutRequested);
    QCOMPARE(users.logoutByTimeout, logoutRequested);
    QVERIFY(rig.app->portScanner->wait(5000));
}

void TestCMainApp::programSummaryLogNamesTheProgrammedLogger()
{
    StoppedController rig{QStringList{"/dev/ttyEMU0", "/dev/ttyEMU1"}};
    CMainApp &app = *rig.app;
    QVERIFY(QDir().mkpath(rig.folder.Path(QStringLiteral("logs"))));
    app.settings.defaultPath = rig.folder.Path(QStringLiteral("logs"));
    app.clock = [] { return QDateTime(QDate(2024, 5, 6), QTime(9, 30)); };
    {
        const auto locked = app.loggers.Lock();
        for (LoggerRecord &record : *locked)
            record.linkWanted = false;
        LoggerRecord &programmed = (*locked)[0];
        // The logger as its configuration read back after the programming.
        programmed.serialNumber = QStringLiteral("A,1");
        programmed.description = QStringLiteral("Cold \"room\"");
        programmed.held = programmed;
        programmed.configReads = 1;
        programmed.loggerClock = QDateTime(QDate(2024, 5, 6), QTime(9, 29, 58));
        (*locked)[1].serialNumber = QStringLiteral("B-2");
    }
    // Another logger is selected by the time the programming is verified.
    app.selectedLoggers = {1};
    QVERIFY(app.AppendProgramSummary(QStringLiteral("/dev/ttyEMU0")));
    QVERIFY(app.AppendProgramSummary(QStringLiteral("/dev/ttyEMU0")));
    // A logger that has gone by then gets no line.
    QVERIFY(app.AppendProgramSummary(QStringLiteral("/dev/ttyEMU9")));

    const QStringList lines = QString::fromLatin1(rig.folder.ReadFile(QStringLiteral("logs/VentraPlus.csv")))
                                  .remove(QLatin1Char('\r'))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Date/Time,RTC,Serial,Product Code,")), qPrintable(lines.at(0)));
    // The header names the delay columns of every channel apart.
    for (const char *labels : {",Consecutive alarm delay,Total alarm delay,",
                               ",Int. Hum. Consecutive alarm delay,Int. Hum. Total alarm delay,",
                               ",Ext. Temp.Consecutive alarm delay,Ext. Temp.Total alarm delay,"})
        QVERIFY2(lines.at(0).contains(QLatin1String(labels)), labels);
    // Fields holding a comma or quotes are quoted, the quotes doubled.
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("06/05/2024 09:30:00,06/05/2024 09:29:58,\"A,1\",")),
             qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).contains(QStringLiteral(",\"Cold \"\"room\"\"\",")), qPrintable(lines.at(1)));
    QVERIFY(!lines.at(1).contains(QStringLiteral("B-2")));
    QCOMPARE(lines.at(2), lines.at(1));

    // Without a data folder nothing is written, in the current folder or
    // at the root.
    QTemporaryDir current;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(current.path());
    const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    app.settings.defaultPath.clear();
    const bool rootHadLog = QFile::exists(QStringLiteral("/VentraPlus.csv"));
    QVERIFY(app.AppendProgramSummary(QStringLiteral("/dev/ttyEMU0")));
    QVERIFY(QDir(current.path()).isEmpty());
    QCOMPARE(QFile::exists(QStringLiteral("/VentraPlus.csv")), rootHadLog);
}

QTEST_MAIN(TestCMainApp)
#include "tst_cmainapp.moc"
