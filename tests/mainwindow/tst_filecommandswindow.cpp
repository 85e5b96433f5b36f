// The window's file, graph-mode, clipboard and window commands as a user
// reaches them: menu actions, a drop, the command line and double clicks.
// Every box and dialog is answered by a script; settings, users and data
// lie in a temporary folder, which is also the working folder.

#include "mainwindow/mainwindow.h"
#include "support/recordbuilder.h"

#include "core/controllerfixture.h"
#include "files/cfilestore.h"
#include "mainwindow/cmessage.h"
#include "mainwindow/scriptedprompts.h"
#include "settings/cupdate.h"
#include "support/fixturehashcost.h"
#include "tests/settings/updatefixture.h"

#include <QtTest>

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QMutexLocker>
#include <QPointer>
#include <QTabWidget>

#include <memory>

namespace {

const QString kTitle = QStringLiteral("VentraPlus 1.16.59");
const QString kCorrupted = QStringLiteral("Warning!\n\nUnable to open this WLG file.\nFile corrupted.");

// A data file of a newer-layout logger: the identity the decoder reads
// back lies in the configuration image (serial at 160 and its check copy at
// 224, trip count at 22, trip limit at 24, the usual sensor range at 4).
QByteArray DataFileBytes(const QString &serial, int maxTrips = 1, int trip = 0)
{
    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = 282;
    const QByteArray text = serial.toLatin1();
    for (int i = 0; i < text.size(); ++i) {
        record->imageWork[160 + i] = quint8(text[i]);
        record->imageWork[224 + i] = quint8(text[i]);
    }
    record->imageWork[4] = quint8(qint8(-40));
    record->imageWork[5] = 80;
    LinkHost::PutBigEndian(record->imageWork.data(), 22, quint32(trip), 16);
    LinkHost::PutBigEndian(record->imageWork.data(), 24, quint32(maxTrips), 16);
    record->readings.samples[0] = 0x00F5;
    record->readings.words = 1;
    RecordBuilder::Recorded(*record);
    return *CFileStore::EncodeDataFile(record->readings);
}

struct WindowFixture {
    ControllerFolder folder;
    ScriptedPrompts prompts;
    // Class names and texts of the dialogs run, in order.
    QStringList dialogClasses;
    QStringList notices;
    std::unique_ptr<MainWindow> window;
    QString previousFolder = QDir::currentPath();

    WindowFixture()
    {
        QDir::setCurrent(folder.dir.path());
        prompts.login.AdminFirstLogin();
        prompts.onDialog = [this](QDialog &dialog) {
            dialogClasses << QString::fromLatin1(dialog.metaObject()->className());
            if (auto *notice = qobject_cast<CMessage *>(&dialog))
                notices << QStringLiteral("%1 (%2 s)").arg(notice->Text()).arg(notice->TicksLeft() / CMessage::kTicksPerSecond);
            return int(QDialog::Rejected);
        };
        QDir().mkpath(DataFolder());
        folder.WriteFile(QStringLiteral("kVox.ini"),
                         "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=" + DataFolder().toUtf8() + "\r\n");
    }
    ~WindowFixture()
    {
        window.reset();
        QDir::setCurrent(previousFolder);
    }

    QString DataFolder() const { return folder.Path(QStringLiteral("data")); }
    QString Write(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(folder.Path(name)).absolutePath());
        folder.WriteFile(name, bytes);
        return folder.Path(name);
    }

    MainWindow &Start()
    {
        MainWindow::Options options;
        options.app = folder.Options();
        options.prompts = &prompts;
        options.showHomePage = [](QWidget *, const QUrl &) {};
        window = std::make_unique<MainWindow>(options);
        prompts.messages.clear();
        dialogClasses.clear();
        return *window;
    }

    template <typename T>
    T *Find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // The command as the menu runs it; whether the action is enabled in
    // this state is the action states' business, not the command's.
    void Trigger(const char *name) const
    {
        QAction *action = Find<QAction>(name);
        action->setEnabled(true);
        action->trigger();
    }

    int Rows() const
    {
        const auto locked = window->App()->loggers.Lock();
        return locked->size();
    }
    LoggerRecord Record(int row) const
    {
        const auto locked = window->App()->loggers.Lock();
        return locked->at(row);
    }

    QString Audit() const
    {
        const QDir users(folder.Path(QStringLiteral(".VentraPlusUA")));
        QString text;
        for (const QString &name :
             users.entryList({QStringLiteral(".VentraPlusAudit*")}, QDir::Files | QDir::Hidden, QDir::Name))
            text += QString::fromUtf8(folder.ReadFile(QStringLiteral(".VentraPlusUA/") + name));
        return text;
    }

    // A double click as the window's own double-click handling passes it on.
    void DoubleClick(QWidget *over, Qt::MouseButton button = Qt::LeftButton,
                     QEvent::Type type = QEvent::MouseButtonDblClick) const
    {
        const QPoint position = over ? over->mapTo(window.get(), over->rect().center()) : QPoint(1, 1);
        QMouseEvent event(type, position, window->mapToGlobal(position), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &event);
    }
};

} // namespace

class TestFileCommandsWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLineStartOpensTheFile();
    void openDialogBatchStopsAtACorruptedFile();
    void dropOpensLocalFiles();
    void saveWritesTheOpenedFileAndAudits();
    void saveFailureIsReported();
    void importedLcfIsNeverWrittenOver();
    void saveAsDialog_data();
    void saveAsDialog();
    void pdfAndPrint();
    void attachment();
    void sendReportRequest();
    void graphModeActions();
    void clipboardCopy_data();
    void clipboardCopy();
    void optionsKeepsOneUserAdminTab();
    void checkForUpdateShowsAtOnce();
    void endedUpdateChecksGo();
    void runningUpdateCheckShownAgain();
    void failedUpdateCheckStaysWhileItsBoxIsOpen();
    void about();
};

void TestFileCommandsWindow::initTestCase()
{
    UseFixtureHashCost();
}

void TestFileCommandsWindow::commandLineStartOpensTheFile()
{
    WindowFixture fixture;
    const QString path = fixture.Write(QStringLiteral("in/S100.WLG"), DataFileBytes("S100"));
    MainWindow &window = fixture.Start();
    window.OpenCommandLineFile(path);

    QCOMPARE(window.CommandLineFile(), path);
    QCOMPARE(fixture.Rows(), 1);
    QCOMPARE(window.CurrentLoggerRow(), 0);
    QCOMPARE(window.App()->currentLogger.load(), 0);
    const LoggerRecord record = fixture.Record(0);
    QVERIFY(record.dataPresent);
    QCOMPARE(record.filePath, QStringLiteral("S100.WLG"));
    QCOMPARE(record.sourcePath, path);
    QVERIFY(window.m_rebuildViews.load());
    QVERIFY(fixture.Audit().contains("Loaded file: " + path));
    QVERIFY(fixture.prompts.messages.isEmpty());
}

void TestFileCommandsWindow::openDialogBatchStopsAtACorruptedFile()
{
    WindowFixture fixture;
    const QString first = fixture.Write(QStringLiteral("a.wlg"), DataFileBytes("A"));
    QByteArray bad = DataFileBytes("B");
    bad[20] = char(bad[20] + 1);
    const QString corrupted = fixture.Write(QStringLiteral("b.wlg"), bad);
    const QString third = fixture.Write(QStringLiteral("c.wlg"), DataFileBytes("C"));
    MainWindow &window = fixture.Start();
    fixture.prompts.openAnswer = QStringList{first, corrupted, third, first};
    fixture.Trigger("m_actionLoad");

    const WindowPrompts::FileQuestion question = fixture.prompts.fileQuestions.value(0);
    QCOMPARE(question.caption, QStringLiteral("VentraPlus File Open"));
    QCOMPARE(question.directory, fixture.DataFolder());
    QVERIFY(question.filter.startsWith(QStringLiteral("VentraPlus (*.wlg")));
    QCOMPARE(fixture.Rows(), 1);
    QCOMPARE(fixture.prompts.Texts(), QStringList{kCorrupted});
    QCOMPARE(fixture.prompts.messages.at(0).title, kTitle);
    QCOMPARE(fixture.prompts.messages.at(0).icon, QMessageBox::Warning);
    QCOMPARE(window.CurrentLoggerRow(), 0);

    // Opening the first file again selects its row and adds none.
    fixture.prompts.openAnswer = QStringList{third, first};
    fixture.Trigger("m_actionLoad");
    QCOMPARE(fixture.Rows(), 2);
    QCOMPARE(window.CurrentLoggerRow(), 0);
}

void TestFileCommandsWindow::dropOpensLocalFiles()
{
    WindowFixture fixture;
    const QString first = fixture.Write(QStringLiteral("a.zlq"), DataFileBytes("A"));
    const QString second = fixture.Write(QStringLiteral("b.wlg"), DataFileBytes("B"));
    MainWindow &window = fixture.Start();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl(QStringLiteral("https://example.org/c.wlg")),
                  QUrl::fromLocalFile(second)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    QCOMPARE(fixture.Rows(), 2);
    QCOMPARE(window.CurrentLoggerRow(), 1);

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QCoreApplication::sendEvent(&window, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestFileCommandsWindow::saveWritesTheOpenedFileAndAudits()
{
    WindowFixture fixture;
    const QString path = fixture.Write(QStringLiteral("in/trip.wlg"), DataFileBytes("S1"));
    MainWindow &window = fixture.Start();
    window.OpenFiles({path});
    {
        const auto locked = window.App()->loggers.Lock();
        (*locked)[0].readings.comment = QStringLiteral("checked");
    }
    fixture.Trigger("m_actionSave");

    QVERIFY(fixture.prompts.fileQuestions.isEmpty());
    QVERIFY(!QFile::exists(fixture.folder.Path(QStringLiteral("trip.wlg"))));
    const QByteArray written = fixture.folder.ReadFile(QStringLiteral("in/trip.wlg"));
    QVERIFY(CFileStore::ChecksumValid(written));
    QVERIFY(written != DataFileBytes("S1"));
    QVERIFY(fixture.Record(0).saved);
    QVERIFY(fixture.Audit().contains("Save file: " + path));
}

void TestFileCommandsWindow::saveFailureIsReported()
{
    WindowFixture fixture;
    const QString path = fixture.Write(QStringLiteral("trip.wlg"), DataFileBytes("S1"));
    MainWindow &window = fixture.Start();
    window.OpenFiles({path});
    const QString missing = fixture.folder.Path(QStringLiteral("gone/trip.wlg"));
    {
        const auto locked = window.App()->loggers.Lock();
        (*locked)[0].filePath = missing;
        (*locked)[0].saved = false;
    }
    fixture.Trigger("m_actionSave");
    QCOMPARE(fixture.prompts.Texts(),
             QStringList{"Warning!\n\nThe destination is not available or doesn't exist.\n" + missing});
    QVERIFY(!fixture.Record(0).saved);
    QVERIFY(!fixture.Audit().contains("Save file: "));
}

void TestFileCommandsWindow::importedLcfIsNeverWrittenOver()
{
    WindowFixture fixture;
    // Identity texts, a count of four readings and one packed group after
    // the marker.
    QByteArray lcf(600, '\0');
    lcf.replace(280, 3, "LCF");
    lcf[468] = char(40);
    lcf.replace(500, 4, QByteArray::fromHex("520FC966"));
    const QString path = fixture.Write(QStringLiteral("in/log.lcf"), lcf);
    MainWindow &window = fixture.Start();
    window.OpenFiles({path});
    QCOMPARE(fixture.Rows(), 1);
    QCOMPARE(fixture.Record(0).serialNumber, QStringLiteral("LCF"));

    fixture.Trigger("m_actionSave");
    QCOMPARE(fixture.prompts.fileQuestions.size(), 1);
    QCOMPARE(fixture.prompts.fileQuestions.at(0).directory, fixture.DataFolder() + "/LCF.wlg");
    QCOMPARE(fixture.folder.ReadFile(QStringLiteral("in/log.lcf")), lcf);
}

void TestFileCommandsWindow::saveAsDialog_data()
{
    QTest::addColumn<bool>("severalRows");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("proposed");   // in the data folder
    QTest::addColumn<QString>("written");    // in the data folder
    QTest::addColumn<QString>("filePathAfter");

    QTest::newRow("one row, plain name")
        << false << "m_actionSaveAs" << "out" << "VentraPlus (*.wlg);;txt (*.txt);;csv (*.csv);;pdf (*.pdf)"
        << "S1.wlg" << "out.wlg" << "out.wlg";
    QTest::newRow("one row, csv")
        << false << "m_actionSaveAs" << "out.csv" << "VentraPlus (*.wlg);;txt (*.txt);;csv (*.csv);;pdf (*.pdf)"
        << "S1.wlg" << "out.csv" << "out.wlg";
    QTest::newRow("two rows: Save asks with the text formats only")
        << true << "m_actionSave" << "both.csv" << "txt (*.txt);;csv (*.csv)" << "S1" << "both.csv" << "both.wlg";
    QTest::newRow("cancelled") << false << "m_actionSaveAs" << "" << "VentraPlus (*.wlg);;txt (*.txt);;csv (*.csv);;pdf (*.pdf)"
                               << "S1.wlg" << "" << "";
}

void TestFileCommandsWindow::saveAsDialog()
{
    QFETCH(bool, severalRows);
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, proposed);
    QFETCH(QString, written);
    QFETCH(QString, filePathAfter);

    WindowFixture fixture;
    MainWindow &window = fixture.Start();
    window.OpenFiles({fixture.Write(QStringLiteral("in/S1.wlg"), DataFileBytes("S1")),
                      fixture.Write(QStringLiteral("in/S2.wlg"), DataFileBytes("S2"))});
    window.SelectLoggerRow(0);
    window.SelectLogger(0);
    {
        const auto locked = window.App()->loggers.Lock();
        (*locked)[0].filePath.clear();
    }
    if (severalRows)
        window.App()->selectedLoggers = QList<int>{0, 1};
    const QString data = fixture.DataFolder() + "/";
    fixture.prompts.saveAnswer = typed.isEmpty() ? QString() : data + typed;
    fixture.Trigger(action.toLatin1().constData());

    QCOMPARE(fixture.prompts.fileQuestions.size(), 1);
    const WindowPrompts::FileQuestion question = fixture.prompts.fileQuestions.at(0);
    QCOMPARE(question.caption, QStringLiteral("VentraPlus/txt File Save As..."));
    QCOMPARE(question.filter, filter);
    QCOMPARE(question.directory, data + proposed);
    QCOMPARE(QDir(data).entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList{written});
    QCOMPARE(fixture.Record(0).filePath, filePathAfter.isEmpty() ? QString() : data + filePathAfter);
    QCOMPARE(fixture.Audit().contains("Save file: " + data + written), !written.isEmpty());
}

void TestFileCommandsWindow::pdfAndPrint()
{
    WindowFixture fixture;
    MainWindow &window = fixture.Start();
    window.OpenFiles({fixture.Write(QStringLiteral("in/S7.wlg"), DataFileBytes("S7"))});

    // Print before any PDF: the audit names an empty path.
    fixture.Trigger("m_actionPrintPrint");
    QVERIFY(fixture.Audit().contains(QRegularExpression("Print PDF: \\r?\\n")));
    QCOMPARE(fixture.dialogClasses, QStringList{"QPrintDialog"});

    fixture.Trigger("m_actionGeneratPdf");
    const QString pdf = fixture.DataFolder() + "/S7.pdf";
    QVERIFY(QFile::exists(pdf));
    QVERIFY(fixture.folder.ReadFile(QStringLiteral("data/S7.pdf")).startsWith("%PDF"));
    QCOMPARE(fixture.Record(0).pdfPath, pdf);
    QCOMPARE(fixture.notices, QStringList{"PDF saved: " + pdf + " (5 s)"});
    QVERIFY(fixture.Audit().contains("Create PDF: " + pdf));

    fixture.Trigger("m_actionPrintPreview");
    QCOMPARE(fixture.dialogClasses.last(), QStringLiteral("QPrintPreviewDialog"));
}

void TestFileCommandsWindow::attachment()
{
    WindowFixture fixture;
    MainWindow &window = fixture.Start();
    QVERIFY(window.MakeAttachment(QStringLiteral("txt")).isEmpty());
    window.OpenFiles({fixture.Write(QStringLiteral("in/T1.wlg"), DataFileBytes("T1", 9999, 12))});
    QCOMPARE(fixture.Record(0).maxTrips, 9999);

    const QString text = window.MakeAttachment(QStringLiteral("txt"));
    QCOMPARE(QFileInfo(text).fileName(), QStringLiteral("T1_0012.txt"));
    QVERIFY(QFile::exists(text));
    QVERIFY(!QFileInfo(text).absolutePath().startsWith(fixture.folder.dir.path()));
    const QString picture = window.MakeAttachment(QStringLiteral("jpg"));
    QCOMPARE(QFileInfo(picture).fileName(), QStringLiteral("T1_0012.jpg"));
    QVERIFY(!QImage(picture).isNull());
}

void TestFileCommandsWindow::sendReportRequest()
{
    WindowFixture fixture;
    MainWindow &window = fixture.Start();
    window.m_showReportDialog = false;
    fixture.Trigger("m_actionSend_Report");
    QVERIFY(window.m_showReportDialog.load());
    QCOMPARE(fixture.Find<QTabWidget>("m_tabWidget")->currentWidget(), fixture.Find<QWidget>("m_tabLogger"));
}

void TestFileCommandsWindow::graphModeActions()
{
    WindowFixture fixture;
    MainWindow &window = fixture.Start();
    window.OpenFiles({fixture.Write(QStringLiteral("in/G.wlg"), DataFileBytes("G"))});
    const AppSettings &settings = window.App()->settings;

    {
        const auto locked = window.App()->loggers.Lock();
        (*locked)[0].readings.cursor1 = 3;
    }
    fixture.Trigger("m_actionTrim");
    QVERIFY(settings.graphTrimMode && !settings.graphZoomMode);
    QVERIFY(window.m_rebuildViews.load());

    // Leaving the trim mode without applying drops the cursor.
    fixture.Trigger("m_actionZoom");
    QVERIFY(settings.graphZoomMode && !settings.graphTrimMode);
    QCOMPARE(fixture.Record(0).readings.cursor1, 0);
}

void TestFileCommandsWindow::clipboardCopy_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("over");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QStringList>("notices");

    const int dbl = QEvent::MouseButtonDblClick;
    const int press = QEvent::MouseButtonPress;
    QTest::newRow("graph") << "m_tabGraph" << "m_widgetGraph" << int(Qt::LeftButton) << dbl << true
                           << QStringList{"Copied to clipboard... (1 s)"};
    QTest::newRow("histogram, silently") << "m_tabHistogram" << "m_widgetHistogram" << int(Qt::LeftButton) << dbl
                                         << true << QStringList{};
    QTest::newRow("elsewhere") << "m_tabGraph" << "" << int(Qt::LeftButton) << dbl << false << QStringList{};
    QTest::newRow("single click") << "m_tabGraph" << "m_widgetGraph" << int(Qt::LeftButton) << press << false
                                  << QStringList{};
    QTest::newRow("right double click") << "m_tabGraph" << "m_widgetGraph" << int(Qt::RightButton) << dbl << false
                                        << QStringList{};
}

void TestFileCommandsWindow::clipboardCopy()
{
    QFETCH(QString, tab);
    QFETCH(QString, over);
    QFETCH(int, button);
    QFETCH(int, type);
    QFETCH(bool, copied);
    QFETCH(QStringList, notices);

    WindowFixture fixture;
    MainWindow &window = fixture.Start();
    window.resize(900, 700);
    auto *tabs = fixture.Find<QTabWidget>("m_tabWidget");
    QWidget *page = fixture.Find<QWidget>(tab.toLatin1().constData());
    tabs->setTabEnabled(tabs->indexOf(page), true);
    tabs->setCurrentWidget(page);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::clipboard()->clear();

    QWidget *target = over.isEmpty() ? nullptr : fixture.Find<QWidget>(over.toLatin1().constData());
    fixture.DoubleClick(target, Qt::MouseButton(button), QEvent::Type(type));
    QCOMPARE(!QApplication::clipboard()->image().isNull(), copied);
    QCOMPARE(fixture.notices, notices);
    QVERIFY(!QFile::exists(fixture.folder.Path(QStringLiteral("plot.jpg"))));
}

void TestFileCommandsWindow::optionsKeepsOneUserAdminTab()
{
    WindowFixture fixture;
    MainWindow &window = fixture.Start();
    window.OpenFiles({fixture.Write(QStringLiteral("in/P.wlg"), DataFileBytes("P"))});
    {
        const auto locked = window.App()->loggers.Lock();
        (*locked)[0].held.passwordWord = 1234;
        (*locked)[0].passwordAccepted = false;
    }
    auto *tabs = fixture.Find<QTabWidget>("m_tabWidget");
    QWidget *users = fixture.Find<QWidget>("m_tabUserAdmin");
    window.m_rebuildViews = true;
    fixture.Trigger("m_actionOptions");
    fixture.Trigger("m_actionOptions");

    QCOMPARE(fixture.dialogClasses, (QStringList{"COption", "COption"}));
    int count = 0;
    for (int i = 0; i < tabs->count(); ++i)
        count += tabs->widget(i) == users ? 1 : 0;
    QCOMPARE(count, 1);
    QCOMPARE(tabs->indexOf(users), tabs->count() - 1);
    QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("User/Admin"));
    // The dialog's rebuild must not show a logger whose password was not given.
    QVERIFY(!window.m_rebuildViews.load());
}

void TestFileCommandsWindow::checkForUpdateShowsAtOnce()
{
    WindowFixture fixture;
    MainWindow &window = fixture.Start();
    fixture.Trigger("m_actionCheckForUpdate");
    // The silent check of the start, which has not ticked yet, is the one
    // shown.
    const QList<CUpdate *> updates = window.findChildren<CUpdate *>();
    QCOMPARE(updates.size(), 1);
    CUpdate *shown = updates.first();
    QCOMPARE(shown, window.Updater());
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->State(), int(CUpdate::kStateCheck));
    QCOMPARE(shown->ProductName(), QStringLiteral("VentraPlus"));
    QCOMPARE(shown->Version(), QStringLiteral("1.16.59"));
    QCOMPARE(shown->BuildDate(), QStringLiteral("12/21/2017"));

    // Its questions go through the window's prompts; the default account
    // administers.
    QVERIFY(shown->isAdministrator());
    fixture.prompts.answers << QMessageBox::Ok;
    QVERIFY(shown->askUpgrade());
    QVERIFY(!shown->askUpgrade()); // the default button: Cancel
    const WindowPrompts::Message &question = fixture.prompts.messages.last();
    QCOMPARE(question.text, QStringLiteral("New update available."));
    QCOMPARE(question.informativeText, QStringLiteral("Do you want to start upgrade?"));
    QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(question.defaultButton, QMessageBox::Cancel);
}

namespace {

// The window with an update server on loopback and its key in the admin
// settings file.
struct UpdateWindow {
    WindowFixture fixture;
    QTemporaryDir serverDir;
    QString serverLog = serverDir.filePath(QStringLiteral("server.log"));
    std::unique_ptr<LoopbackServer> server;

    // The release the server publishes is the running one.
    explicit UpdateWindow(const QString &script, const QStringList &options = QStringList())
    {
        updatefixture::WriteFile(serverDir.filePath(QStringLiteral("VentraPlus/install.ini")),
                                 "[MAIN]\r\nNAME=VentraPlus\r\nVERSION=1.16.59\r\n");
        server = updatefixture::StartFtpServer(script, serverDir.path(), QString(),
                                               QStringList{QStringLiteral("--log"), serverLog} + options);
        fixture.folder.WriteFile(QStringLiteral("kVoxAdmin.ini"),
                                 "[SETTINGS]\r\nUPDATE_FTP_HOST=127.0.0.1\r\nUPDATE_FTP_PORT="
                                     + QByteArray::number(server->Port()) + "\r\nUPDATE_FTP_USER="
                                     + updatefixture::kUser.toUtf8() + "\r\nUPDATE_FTP_PASSWORD="
                                     + updatefixture::kPassword.toUtf8() + "\r\nUPDATE_PUBLIC_KEY="
                                     + updatefixture::KeyPair().Hex().toUtf8() + "\r\n");
    }
    int Checks() const { return fixture.window->findChildren<CUpdate *>().size(); }
    // Waits until the check, if it is still there, has found the release
    // it runs.
    static bool UpToDate(const QPointer<CUpdate> &check)
    {
        return QTest::qWaitFor([&] { return !check || check->State() == CUpdate::kStateDone; },
                               updatefixture::kCheckWaitMs);
    }
};

} // namespace

void TestFileCommandsWindow::endedUpdateChecksGo()
{
    constexpr int kRequests = 3;
    UpdateWindow update(updatefixture::kPyftpdlibServer);
    QVERIFY(update.server->Port() > 0);
    MainWindow &window = update.fixture.Start();
    const QPointer<CUpdate> silent = window.Updater();
    QStringList folders{silent->DownloadFolder()};
    // The silent check finds the release it runs and goes.
    QVERIFY(UpdateWindow::UpToDate(silent));
    QTRY_COMPARE(update.Checks(), 0);
    QVERIFY(!window.Updater());
    for (int i = 0; i < kRequests; ++i) {
        update.fixture.Trigger("m_actionCheckForUpdate");
        const QPointer<CUpdate> shown = window.Updater();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(update.Checks(), 1);
        folders << shown->DownloadFolder();
        // "Up to Date...", and the dialog closes itself.
        QVERIFY(UpdateWindow::UpToDate(shown));
        QTRY_COMPARE(update.Checks(), 0);
        QVERIFY(!window.Updater());
    }
    folders.removeDuplicates();
    QCOMPARE(folders.size(), kRequests + 1);
    for (const QString &folder : folders)
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    // Each check asked the server once.
    QCOMPARE(updatefixture::ReadFile(update.serverLog).count("RETR"), kRequests + 1);
}

void TestFileCommandsWindow::runningUpdateCheckShownAgain()
{
    // The server takes the connection and says nothing: the silent check
    // of the start waits for it.
    UpdateWindow update(updatefixture::kScriptedServer, QStringList{QStringLiteral("--mode"), QStringLiteral("silent")});
    QVERIFY(update.server->Port() > 0);
    MainWindow &window = update.fixture.Start();
    CUpdate *silent = window.Updater();
    QTRY_VERIFY_WITH_TIMEOUT(updatefixture::ReadFile(update.serverLog).contains("connect"), updatefixture::kCheckWaitMs);
    QVERIFY(!silent->isVisible());
    for (int i = 0; i < 2; ++i) {
        update.fixture.Trigger("m_actionCheckForUpdate");
        QCOMPARE(window.Updater(), silent);
        QCOMPARE(update.Checks(), 1);
        QVERIFY(silent->isVisible());
        QCOMPARE(silent->State(), CUpdate::kStateGetInfo);
    }
    // Closing its dialog ends no check.
    silent->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(window.Updater(), silent);
    QCOMPARE(update.Checks(), 1);
}

void TestFileCommandsWindow::failedUpdateCheckStaysWhileItsBoxIsOpen()
{
    // A newer release without a signed manifest: the silent check of the
    // start asks the question and then fails with a box.
    UpdateWindow update(updatefixture::kPyftpdlibServer);
    QVERIFY(update.server->Port() > 0);
    updatefixture::WriteFile(update.serverDir.filePath(QStringLiteral("VentraPlus/install.ini")),
                             "[MAIN]\r\nNAME=VentraPlus\r\nVERSION=1.16.60\r\n");
    ScriptedPrompts &prompts = update.fixture.prompts;
    prompts.answers << QMessageBox::Ok;
    QPointer<CUpdate> silent;
    bool keptThroughTheBox = false;
    // Check for Update from the failure's box, whose own event loop runs
    // what that posts (a check dropped there goes there).
    const auto whileWarning = [&] {
        silent = update.fixture.window->Updater();
        QEventLoop box;
        QTimer::singleShot(0, &box, [&] {
            update.fixture.Trigger("m_actionCheckForUpdate");
            QTimer::singleShot(0, &box, &QEventLoop::quit);
        });
        box.exec();
        keptThroughTheBox = silent && update.fixture.window->Updater() == silent;
    };
    MainWindow &window = update.fixture.Start();
    // The question's box comes first.
    prompts.whileOpen = [&] { prompts.whileOpen = whileWarning; };
    QVERIFY(QTest::qWaitFor([&] { return prompts.messages.size() == 2; }, updatefixture::kCheckWaitMs));
    QCOMPARE(prompts.Texts().last(), QStringLiteral("Warning!\n\nThe update could not be verified. Nothing was started."));
    // The check had not ended while its box was open: the request showed
    // it rather than starting another.
    QVERIFY(keptThroughTheBox);
    QCOMPARE(update.Checks(), 1);
    QVERIFY(silent->isVisible());
    QTRY_VERIFY(silent->HasEnded());
    QCOMPARE(silent->Lines().last(), QStringLiteral("Update not verified..."));
    // It goes once its dialog is closed.
    silent->close();
    QTRY_COMPARE(update.Checks(), 0);
    QVERIFY(!window.Updater());
}

void TestFileCommandsWindow::about()
{
    WindowFixture fixture;
    fixture.Start();
    fixture.Trigger("m_actionAbout");
    QCOMPARE(fixture.dialogClasses, QStringList{"CAbout"});
}

QTEST_MAIN(TestFileCommandsWindow)
#include "tst_filecommandswindow.moc"
