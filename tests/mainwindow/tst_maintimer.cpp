// The main window's 10 ms loop, driven tick by tick: the view rebuild ends
// its tick, the automatic steps run two ticks after the rebuild from the
// automatic download's readings, once and in order; a download by hand runs
// none; a failed save warns and stays unsaved; the description counter; the
// factory reset of the logger found corrupted. The window's timers are
// stopped so that only the test ticks.

#include "mainwindow/mainwindow.h"
#include "mainwindow/timerfixture.h"

#include "link/ccomm.h"
#include "programming/chelp.h"
#include "link/configimage.h"
#include "useradmin/cuseradmin.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QDir>
#include <QLineEdit>
#include <QMutexLocker>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using timerfixture::TimerFixture;
using timerfixture::kWords;

bool HasDownload(const QStringList &frames)
{
    return frames.contains(CComm::CommandFrame(CComm::kCmdDownload));
}

// A logger whose configuration read back passes the identity checks.
void Healthy(LoggerRecord &r)
{
    r.serialCheck = r.serialNumber;
    r.productCheck = r.productCode;
    r.rangeMin = ConfigImage::New::kExpectedRangeMin;
    r.rangeMax = ConfigImage::New::kExpectedRangeMax;
    r.maxTrips = 9999;
    r.configReads = 1;
    // Read as it is: the logger holds what its record shows.
    r.held = r;
}

// Three loggers SN-A, SN-B and SN-C in rows 0 to 2 (and links 0 to 2),
// each set up by `setUp` after its serial number is given.
void AddThreeLoggers(TimerFixture &f, const std::function<void(LoggerRecord &)> &setUp)
{
    for (const char *serial : {"SN-A", "SN-B", "SN-C"}) {
        f.AddLogger([&](LoggerRecord &r) {
            r.serialNumber = QLatin1String(serial);
            setUp(r);
        });
    }
}

} // namespace

Q_DECLARE_METATYPE(QList<QMessageBox::StandardButton>)

class TestMainTimer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stepsRunTwoTicksAfterTheRebuild();
    void downloadByHandRunsNoStep();
    void stepsWaitForTheStartSettings();
    void failedStepsWarnOnceAndStayUnsaved_data();
    void failedStepsWarnOnceAndStayUnsaved();
    void descriptionCounter_data();
    void descriptionCounter();
    void factoryResetOfTheCorruptedLogger_data();
    void factoryResetOfTheCorruptedLogger();
    void stepsAfterTheTemplateBoxTakeTheRowAgain();
    void factoryResetAfterAStepBoxTakesTheRowAgain();
    void transferOfAnUnpluggedLoggerWarns();
    void transferStaysWithTheLoggerItWasQueuedFor();
    void pendingWarningsShownOnce();
    void logoutByInactivity();
    void fieldHelpUnderTheMouse_data();
    void fieldHelpUnderTheMouse();
    void tabChangeIsUserActivity();
};

void TestMainTimer::initTestCase()
{
    UseFixtureHashCost();
}

void TestMainTimer::stepsRunTwoTicksAfterTheRebuild()
{
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=1\r\nGENERAL_AUTO_SAVE_LOGGER=1\r\n"
            "GENERAL_AUTO_GENERATE_PDF_LOGGER=1\r\nGENERAL_AUTO_GENERATE_TXT_LOGGER=1\r\n"
            "GENERAL_AUTO_GENERATE_CSV_LOGGER=1\r\n",
            f.DataFolder());
    const int row = f.AddLogger([](LoggerRecord &) {});
    f.Select(row);

    // The selection's rebuild, then its countdown; the automatic download
    // starts when the countdown has ended.
    int ticks = 0;
    while (!HasDownload(f.Frames(row)) && ticks < 10) {
        f.Tick();
        ++ticks;
    }
    QVERIFY(HasDownload(f.Frames(row)));
    QVERIFY(f.Record(row).autoDownloadRequested);

    f.FinishDownload(row);
    f.Tick();
    QVERIFY2(f.Files().isEmpty(), "the rebuild ends its tick");
    QCOMPARE(f.window->findChild<QTableView *>("m_tableWidgetTable")->model()->rowCount(), kWords.size());
    // The summary was rebuilt with the table, from the statistics of the
    // downloaded readings: 21.5, 22.0, 22.5 and -1.0.
    const auto *summary = f.window->findChild<QTableWidget *>("m_tableWidgetTableSummary");
    QCOMPARE(summary->rowCount(), 63);
    QCOMPARE(summary->columnCount(), 2);
    QMap<QString, QString> values;
    for (int r = 0; r < summary->rowCount(); ++r)
        values.insert(summary->item(r, 0)->text(), summary->item(r, 1)->text());
    QCOMPARE(values.value("Number of Records"), QString::number(kWords.size()));
    QCOMPARE(values.value("Int. Temp. Value Max:"), QString::fromUtf8("22.5 (°C)"));
    QCOMPARE(values.value("Int. Temp. Value Min:"), QString::fromUtf8("-1.0 (°C)"));
    QCOMPARE(values.value("Int. Temp. Alarm HH"), QString("-"));
    QCOMPARE(values.value("Int. Hum. Value Max:"), QString("-"));
    QCOMPARE(f.Record(row).viewCountdown, 2);
    f.Tick();
    QVERIFY(f.Files().isEmpty());
    f.Tick();
    QCOMPARE(f.Files(), QStringList({"SN-77.csv", "SN-77.pdf", "SN-77.txt", "SN-77.wlg"}));
    const LoggerRecord record = f.Record(row);
    QVERIFY(record.saved);
    QCOMPARE(record.filePath, f.DataFolder() + "/SN-77.wlg");
    QCOMPARE(record.pdfPath, f.DataFolder() + "/SN-77.pdf");
    QVERIFY(f.prompts.messages.isEmpty());

    QFile txt(f.DataFolder() + "/SN-77.txt");
    QVERIFY(txt.open(QIODevice::ReadOnly));
    const QByteArray text = txt.readAll();
    for (const char *value : {"21.5", "22.0", "22.5", "-1.0"})
        QVERIFY2(text.contains(value), text.constData());

    // Once per download: later ticks and rebuilds write nothing more.
    f.window->m_rebuildViews = true;
    for (int i = 0; i < 5; ++i)
        f.Tick();
    QCOMPARE(f.Files().size(), 4);
}

void TestMainTimer::stepsWaitForTheStartSettings()
{
    // A logger plugged in while the settings dialog of the start still asks
    // for the data folder: nothing is downloaded meanwhile; once the folder
    // is chosen the download is made and saved there, without a warning.
    TimerFixture f;
    int row = -1;
    QStringList framesWhileOpen;
    f.prompts.onDialog = [&](QDialog &dialog) {
        row = f.AddLogger([](LoggerRecord &) {});
        f.Select(row);
        for (int i = 0; i < 6; ++i)
            f.Tick();
        framesWhileOpen = f.Frames(row);
        dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditGeneralDefaultPath"))->setText(f.DataFolder());
        dialog.accept();
        return dialog.result();
    };
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=1\r\nGENERAL_AUTO_SAVE_LOGGER=1\r\n", QString());
    QCOMPARE(f.prompts.dialogs, QStringList{QStringLiteral("COption")});
    QVERIFY(!HasDownload(framesWhileOpen));
    QVERIFY(!f.Record(row).autoDownloadRequested);

    for (int ticks = 0; !HasDownload(f.Frames(row)) && ticks < 10; ++ticks)
        f.Tick();
    QVERIFY(HasDownload(f.Frames(row)));
    f.FinishDownload(row);
    for (int i = 0; i < 3; ++i)
        f.Tick();
    QCOMPARE(f.Files(), QStringList{QStringLiteral("SN-77.wlg")});
    QVERIFY(f.Record(row).saved);
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestMainTimer::downloadByHandRunsNoStep()
{
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\nGENERAL_AUTO_SAVE_LOGGER=1\r\n"
            "GENERAL_AUTO_GENERATE_TXT_LOGGER=1\r\n",
            f.DataFolder());
    const int row = f.AddLogger([](LoggerRecord &) {});
    f.Select(row);
    f.FinishDownload(row);
    for (int i = 0; i < 6; ++i)
        f.Tick();
    QVERIFY(!HasDownload(f.Frames(row)));
    QVERIFY(f.Files().isEmpty());
    QVERIFY(!f.Record(row).saved);
}

void TestMainTimer::failedStepsWarnOnceAndStayUnsaved_data()
{
    QTest::addColumn<bool>("folderChosen");
    QTest::addColumn<QByteArray>("steps");
    QTest::addColumn<QString>("notWritten");

    QTest::newRow("folder gone, save") << true << QByteArray("GENERAL_AUTO_SAVE_LOGGER=1\r\n")
                                       << "data file";
    QTest::newRow("folder gone, every file step")
        << true
        << QByteArray("GENERAL_AUTO_SAVE_LOGGER=1\r\nGENERAL_AUTO_GENERATE_PDF_LOGGER=1\r\n"
                      "GENERAL_AUTO_GENERATE_TXT_LOGGER=1\r\nGENERAL_AUTO_GENERATE_CSV_LOGGER=1\r\n")
        << "data file, PDF, TXT, CSV";
    QTest::newRow("no folder chosen, save and TXT")
        << false
        << QByteArray("GENERAL_AUTO_SAVE_LOGGER=1\r\nGENERAL_AUTO_GENERATE_TXT_LOGGER=1\r\n")
        << "data file, TXT";
}

void TestMainTimer::failedStepsWarnOnceAndStayUnsaved()
{
    QFETCH(bool, folderChosen);
    QFETCH(QByteArray, steps);
    QFETCH(QString, notWritten);
    TimerFixture f;
    const QString missing = folderChosen ? f.folder.Path(QStringLiteral("gone/away")) : QString();
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=1\r\n" + steps, missing);
    f.prompts.messages.clear();
    const int row = f.AddLogger([](LoggerRecord &) {});
    f.Select(row);
    for (int i = 0; i < 4; ++i)
        f.Tick();
    QVERIFY(HasDownload(f.Frames(row)));
    f.FinishDownload(row);
    for (int i = 0; i < 6; ++i)
        f.Tick();
    const QString why = folderChosen
        ? "Warning!\n\nThe destination is not available or doesn't exist.\n" + missing
        : QStringLiteral("Warning!\n\nNo default data folder is chosen. Choose one under File > Options, "
                         "Default Path: the automatic steps after a download need it to write their files.");
    QCOMPARE(f.prompts.Texts(), QStringList({why + "\nNot written for logger SN-77: " + notWritten + "."}));
    QVERIFY(!f.Record(row).saved);
}

void TestMainTimer::descriptionCounter_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("lockDescription");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("counts") << true << true << QString("041-Trip") << QString("042-Trip");
    QTest::newRow("999 becomes 1000") << true << true << QString("999-x") << QString("1000-x");
    QTest::newRow("not a counter") << true << true << QString("41-Trip") << QString("41-Trip");
    QTest::newRow("page not locked") << false << true << QString("041-Trip") << QString("041-Trip");
    QTest::newRow("description lock off") << true << false << QString("041-Trip") << QString("041-Trip");
}

void TestMainTimer::descriptionCounter()
{
    QFETCH(bool, locked);
    QFETCH(bool, lockDescription);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    auto *edit = f.window->findChild<QLineEdit *>("m_lineEditLoggerDescription");
    edit->setText(text);
    f.window->m_pageLocked = locked;
    f.window->App()->settings.lockDescription = lockDescription;
    f.window->m_nextDescription = true;
    f.Tick();
    QCOMPARE(edit->text(), expected);
    QVERIFY(!f.window->m_nextDescription);
    f.Tick();
    QCOMPARE(edit->text(), expected);
}

void TestMainTimer::factoryResetOfTheCorruptedLogger_data()
{
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("reset");
    QTest::newRow("both questions answered Ok")
        << QList<QMessageBox::StandardButton>{QMessageBox::Ok, QMessageBox::Ok} << 2 << true;
    QTest::newRow("first cancelled") << QList<QMessageBox::StandardButton>{QMessageBox::Cancel} << 1
                                     << false;
    QTest::newRow("second cancelled")
        << QList<QMessageBox::StandardButton>{QMessageBox::Ok, QMessageBox::Cancel} << 2 << false;
}

void TestMainTimer::factoryResetOfTheCorruptedLogger()
{
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(int, questions);
    QFETCH(bool, reset);
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    const int current = f.AddLogger([](LoggerRecord &r) {
        r.serialNumber = QStringLiteral("SN-1");
        Healthy(r);
    });
    const int corrupted = f.AddLogger([](LoggerRecord &r) {
        r.serialNumber = QStringLiteral("SN-2");
        Healthy(r);
        r.serialCheck = QStringLiteral("SN-2X");
    });
    f.Select(current);
    f.Tick();
    const int framesBefore = f.Frames(current).size();
    const QStringList corruptedBefore = f.Frames(corrupted);

    f.prompts.answers = answers;
    f.window->m_memoryCorrupted = true;
    f.Tick();
    QCOMPARE(f.prompts.messages.size(), questions);
    for (const WindowPrompts::Message &message : f.prompts.messages) {
        QVERIFY2(message.text.contains("SN-2"), qPrintable(message.text));
        QCOMPARE(message.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
    QVERIFY(f.prompts.messages.first().text.endsWith(
        "This Data Logger's memory is corrupted.\nWould you like to reset to factory?"));
    QCOMPARE(f.Frames(current).size(), framesBefore);

    const QStringList frames = f.Frames(corrupted).mid(corruptedBefore.size());
    const QString erase = CComm::ByteFrame(CComm::kCmdCommit, 1);
    QCOMPARE(frames.contains(erase), reset);
    if (reset) {
        const int at = frames.indexOf(erase);
        const QString wake = CComm::CommandFrame(CComm::kCmdWake);
        QCOMPARE(frames.mid(at + 1).count(wake), 26);
        QVERIFY(frames.mid(0, at).contains(wake));
        // The reset writes the identity of the logger's check; the tab shows
        // the logger's own until it reads back, and the factory's trips.
        QCOMPARE(f.Record(corrupted).expectedSerial, std::optional<QString>(QStringLiteral("SN-2X")));
        QCOMPARE(f.window->findChild<QLineEdit *>("m_lineEditLoggerSerial")->text(), QString("SN-2"));
        QCOMPARE(f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->text(), QString("9999"));
        QCOMPARE(f.window->CurrentLoggerRow(), corrupted);
    }
    // The request was taken: the next tick asks nothing.
    f.Tick();
    QCOMPARE(f.prompts.messages.size(), questions);
}

void TestMainTimer::stepsAfterTheTemplateBoxTakeTheRowAgain()
{
    // SN-B is current on a page locked for another product. SN-A is
    // unplugged while the template warning is open: SN-B moves up into the
    // first row, which is made current again, and SN-C into the row SN-B
    // had. The rest of the tick acts on SN-B: its configuration is read
    // again and its automatic download starts; SN-C is left alone.
    constexpr int kA = 0;
    constexpr int kB = 1;
    constexpr int kC = 2;
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=1\r\n", f.DataFolder());
    AddThreeLoggers(f, [](LoggerRecord &) {});
    const QString portA = f.Record(kA).portName;
    f.Select(kB);
    f.window->on_m_actionLock_triggered();
    QVERIFY(f.window->m_pageLocked);
    QVERIFY(f.window->App()->loggers.Edit(kB, [](LoggerRecord &r) { r.productCode = QStringLiteral("KQ-OTHER"); }));
    const QStringList framesB = f.Frames(kB);
    f.prompts.messages.clear();
    f.window->m_checkTemplate = true;
    f.prompts.whileOpen = [&] { f.Unplug(portA); };
    f.Tick();

    QCOMPARE(f.prompts.messages.size(), 1);
    QVERIFY2(f.prompts.messages.first().text.contains("not compatible"), qPrintable(f.prompts.messages.first().text));
    QVERIFY(!f.window->m_pageLocked);
    QCOMPARE(f.Record(0).serialNumber, QString("SN-B"));
    QCOMPARE(f.window->CurrentLoggerRow(), 0);
    const QStringList newB = f.Frames(kB).mid(framesB.size());
    QVERIFY2(HasDownload(newB), qPrintable(newB.join(' ')));
    QVERIFY(f.Record(0).autoDownloadRequested);
    QCOMPARE(f.Frames(kC), QStringList());
    QVERIFY(!f.Record(1).autoDownloadRequested);
}

void TestMainTimer::factoryResetAfterAStepBoxTakesTheRowAgain()
{
    // SN-B and SN-C have a corrupted memory; SN-B is current and its
    // automatic save warns that the data folder has gone. While that box is
    // open SN-A is unplugged and the corruption is reported: SN-B, the
    // current logger, moves into the first row and SN-C into the row SN-B
    // had. The reset offered is SN-B's, the current one's.
    constexpr int kB = 1;
    constexpr int kC = 2;
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=1\r\nGENERAL_AUTO_SAVE_LOGGER=1\r\n",
            f.folder.Path(QStringLiteral("gone/away")));
    AddThreeLoggers(f, [](LoggerRecord &r) {
        Healthy(r);
        if (r.serialNumber != QLatin1String("SN-A"))
            r.serialCheck = r.serialNumber + QLatin1Char('X');
    });
    const QString portA = f.Record(0).portName;
    f.Select(kB);
    for (int ticks = 0; !HasDownload(f.Frames(kB)) && ticks < 10; ++ticks)
        f.Tick();
    QVERIFY(HasDownload(f.Frames(kB)));
    f.FinishDownload(kB);
    const QStringList framesB = f.Frames(kB);
    f.prompts.messages.clear();
    f.prompts.whileOpen = [&] {
        f.Unplug(portA);
        f.window->m_memoryCorrupted = true;
    };
    for (int ticks = 0; f.prompts.messages.isEmpty() && ticks < 10; ++ticks)
        f.Tick();

    const QStringList boxes = f.prompts.Texts();
    QCOMPARE(boxes.size(), 3);
    QVERIFY2(boxes.first().contains("Not written for logger SN-B"), qPrintable(boxes.first()));
    for (const QString &question : boxes.mid(1))
        QVERIFY2(question.startsWith("Logger SN-B\n"), qPrintable(question));
    const QString erase = CComm::ByteFrame(CComm::kCmdCommit, 1);
    QVERIFY(f.Frames(kB).mid(framesB.size()).contains(erase));
    QVERIFY(!f.Frames(kC).contains(erase));
    QCOMPARE(f.window->CurrentLoggerRow(), 0);
}

void TestMainTimer::transferOfAnUnpluggedLoggerWarns()
{
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    const int row = f.AddLogger([](LoggerRecord &) {});
    f.Select(row);
    const int queued = f.links.front()->QueueCommand(CComm::kCmdEnd);
    f.window->FollowProgramming(row, queued, f.Record(row).imageRead);
    f.window->Timer100ms();
    QVERIFY(f.window->m_transferRunning);
    QVERIFY(f.prompts.messages.isEmpty());

    // The link service drops the unplugged logger's record.
    {
        const auto locked = f.window->App()->loggers.Lock();
        locked->removeAt(row);
    }
    f.window->Timer100ms();
    QVERIFY(!f.window->m_transferRunning);
    QCOMPARE(f.prompts.Texts(),
             QStringList{"Warning!\n\nProgram unsuccessful reconnect logger and try again."});
    f.window->Timer100ms();
    QCOMPARE(f.prompts.messages.size(), 1);
}

void TestMainTimer::transferStaysWithTheLoggerItWasQueuedFor()
{
    // Three loggers; the second is programmed and unplugged before the
    // follow-up's first tick, so the third moves into its row.
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    for (int i = 0; i < 3; ++i)
        f.AddLogger([](LoggerRecord &) {});
    constexpr int kProgrammed = 1;
    constexpr int kMovedUp = 2;
    f.Select(kProgrammed);
    const int queued = f.links.at(kProgrammed)->QueueCommand(CComm::kCmdEnd);
    f.window->FollowProgramming(kProgrammed, queued, f.Record(kProgrammed).imageRead);
    const QStringList movedUpBefore = f.Frames(kMovedUp);

    f.Unplug(f.Record(kProgrammed).portName);
    for (int tick = 0; tick < 3; ++tick)
        f.window->Timer100ms();

    QVERIFY(!f.window->m_transferRunning);
    QCOMPARE(f.Frames(kMovedUp), movedUpBefore);
    QCOMPARE(f.prompts.Texts(),
             QStringList{"Warning!\n\nProgram unsuccessful reconnect logger and try again."});
}

void TestMainTimer::pendingWarningsShownOnce()
{
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    f.window->m_memoryNotInitialised = true;
    f.window->m_memoryNotInitialised = true;
    f.window->m_programFailed = true;
    f.window->Timer100ms();
    f.window->Timer100ms();
    QCOMPARE(f.prompts.Texts(),
             QStringList({"Warning!\n\nProgram unsuccessful reconnect logger and try again.",
                          "Internal Memory not Initialized...\nUse Init Admin to set the logger.\n"}));
    QCOMPARE(f.prompts.messages.first().title, QString("VentraPlus 1.16.59"));
    QCOMPARE(f.prompts.messages.first().icon, QMessageBox::Warning);
}

void TestMainTimer::logoutByInactivity()
{
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    const int row = f.AddLogger([](LoggerRecord &) {});
    f.Select(row);
    CUserAdmin &users = *f.window->App()->userAdmin;
    // The last second of the inactivity time runs out.
    users.logoutCountdown = 1;
    f.window->App()->Timer1Sec();
    QVERIFY(users.logoutRequested && users.logoutByTimeout);
    QVERIFY(users.currentUser() != -1);

    f.prompts.login.logins << ScriptedLoginPrompt::Credentials{QStringLiteral("admin"),
                                                              QStringLiteral("Secret12")};
    f.window->Timer100ms();
    QVERIFY(!users.logoutRequested && !users.logoutByTimeout);
    QVERIFY(users.currentUser() != -1);
    QCOMPARE(f.window->App()->loggers.Count(), 0);
    const QString audit = f.AuditTrail();
    const int autoLogout = audit.indexOf(QStringLiteral("Auto Logout"));
    QVERIFY2(autoLogout != -1, qPrintable(audit));
    QVERIFY(audit.indexOf(QStringLiteral("Login"), autoLogout) != -1);
    // Nothing more is due.
    f.window->Timer100ms();
    QCOMPARE(audit.count(QStringLiteral("Auto Logout")), 1);
}

void TestMainTimer::fieldHelpUnderTheMouse_data()
{
    QTest::addColumn<bool>("showHelp");
    QTest::addColumn<QStringList>("hovered");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("serial") << true << QStringList{"m_lineEditLoggerSerial"}
                            << QStringList{":/help/html/helpProgramSerial_EN.html"};
    QTest::newRow("shared delay page shown once")
        << true
        << QStringList{"m_lineEditLoggerConsecutiveAlarmDelay", "m_lineEditLoggerConsecutiveAlarmDelayHum"}
        << QStringList{":/help/html/helpProgramAlarmConsecutive_EN.html"};
    QTest::newRow("two fields in turn")
        << true << QStringList{"m_lineEditLoggerHigh", "m_checkBoxLoggerShowAlarm"}
        << QStringList{":/help/html/helpProgramAlarmH_EN.html",
                       ":/help/html/helpProgramShowAlarm_EN.html"};
    QTest::newRow("help switched off") << false << QStringList{"m_lineEditLoggerSerial"} << QStringList();
}

void TestMainTimer::fieldHelpUnderTheMouse()
{
    QFETCH(bool, showHelp);
    QFETCH(QStringList, hovered);
    QFETCH(QStringList, pages);
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    f.window->App()->settings.showHelp = showHelp;
    auto *browser = f.window->findChild<QTextBrowser *>("m_textBrowserHelp");
    // The pane shows each page's text once, in the order the fields were
    // hovered.
    QStringList shown;
    QObject::connect(browser, &QTextBrowser::textChanged, [&shown, browser] {
        const QString text = browser->toPlainText();
        if (shown.isEmpty() || shown.last() != text)
            shown << text;
    });
    for (const QString &name : hovered) {
        // What an enter event leaves on the widget under the mouse.
        QWidget *field = f.window->findChild<QWidget *>(name);
        QVERIFY2(field, qPrintable(name));
        field->setAttribute(Qt::WA_UnderMouse, true);
        f.window->Timer100ms();
        f.window->Timer100ms();
        field->setAttribute(Qt::WA_UnderMouse, false);
    }
    QStringList expected;
    for (const QString &page : pages) {
        QTextDocument document;
        document.setHtml(CHelp::ReadPage(page));
        QVERIFY2(!document.isEmpty(), qPrintable(page));
        expected << document.toPlainText();
    }
    QCOMPARE(shown, expected);
}

void TestMainTimer::tabChangeIsUserActivity()
{
    TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    CUserAdmin &users = *f.window->App()->userAdmin;
    auto *tabs = f.window->findChild<QTabWidget *>("m_tabWidget");
    const int full = users.logoutMinutes * 60;
    for (int index : {1, 4, 0}) {
        users.logoutCountdown = 5;
        tabs->setCurrentIndex(index);
        QCOMPARE(tabs->currentIndex(), index);
        QCOMPARE(users.logoutCountdown, full);
    }
}

QTEST_MAIN(TestMainTimer)
#include "tst_maintimer.moc"
