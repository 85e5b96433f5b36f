#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/languagetable.h"
#include "core/heldrecord.h"
#include "files/cfilestore.h"
#include "link/loggername.h"
#include "mainwindow/autosteps.h"
#include "mainwindow/dialogwindowprompts.h"
#include "mainwindow/linkwaitstatus.h"
#include "mainwindow/producttitle.h"
#include "mainwindow/programmingwindowhost.h"
#include "mainwindow/userstabwindowhost.h"
#include "mainwindow/windowsize.h"
#include "mainwindow/loggerpagewindowhost.h"
#include "programming/loggerpage.h"
#include "settings/coption.h"
#include "settings/cupdate.h"
#include "settings/cwebview.h"
#include "useradmin/cuseradmin.h"
#include "useradmin/userstab.h"
#include "views/celltooltipdelegate.h"
#include "views/valueboxes.h"
#include "views/viewspanel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTimer>

// The pictures live in this static library; the resource has to be
// registered by name before the form asks for them. Q_INIT_RESOURCE declares
// its function at the enclosing scope, so this one stays out of any
// namespace.
static void InitPictures()
{
    Q_INIT_RESOURCE(pictures);
}

MainWindow::MainWindow(QWidget *parent) : MainWindow(Options(), parent) {}

MainWindow::MainWindow(const Options &options, QWidget *parent) : QMainWindow(parent)
{
    Construct(options);
}

void MainWindow::Construct(const Options &options)
{
    InitPictures();
    m_ui = std::make_unique<Ui::MainWindow>();
    m_ui->setupUi(this);
    ValueBoxes::FitMainWindow(*this);
    setAcceptDrops(true);
    setWindowTitle(ProductTitle::WindowTitle());

    if (options.prompts) {
        m_prompts = options.prompts;
    } else {
        m_ownPrompts = std::make_unique<DialogWindowPrompts>(this);
        m_prompts = m_ownPrompts.get();
    }

    m_app = std::make_unique<CMainApp>(this, nullptr, options.app, this);
    m_linkWaits = std::make_unique<LinkWaitStatus>(m_app->loggers, *m_ui->statusBar);
    m_programmingHost = std::make_unique<ProgrammingWindowHost>(*this, *m_ui, *m_prompts, *m_app);
    m_programming = std::make_unique<ProgrammingCommand>(ProgrammingCommand::Parts{
        *m_app, *m_app->msd, *m_app->fileStore, m_app->settings, m_app->admin, *m_app->languageTable,
        *m_programmingHost, m_programSeries});
    m_loggerHost = std::make_unique<LoggerPageWindowHost>(*this, *m_prompts, *m_app);
    m_loggerPage = std::make_unique<LoggerPage>(
        *m_ui,
        LoggerPage::Parts{*m_app, *this, m_app->settings, *m_app->languageTable, *m_app->userAdmin, *m_app->fileStore},
        *m_loggerHost);

    m_ui->m_lineEditLoggerMemSize->setText(QStringLiteral(". Rec"));
    m_loggerPage->FillTripDurations();

    SetGraphProgress(false, 0);
    ShowLogger();
    UpdateActions();
    UpdateProgramPanel();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &MainWindow::Timer);
    m_timer->start(kTimerMs);
    m_timer100ms = new QTimer(this);
    connect(m_timer100ms, &QTimer::timeout, this, &MainWindow::Timer100ms);
    m_timer100ms->start(kTimer100msMs);

    // Queued: a retry runs from the event loop, never inside the attempt
    // that failed.
    connect(this, &MainWindow::program, this, &MainWindow::on_m_actionProgram_triggered,
            Qt::QueuedConnection);
    connect(this, &MainWindow::setStartAndEndTime, this, &MainWindow::on_m_radioButtonPrgStartAt_clicked);

    setMouseTracking(true);
    // Link threads read the current row through m_currentRow, never the
    // widget.
    connect(m_ui->m_tableWidgetLogger, &QTableWidget::currentCellChanged, this,
            [this](int row) { m_currentRow = row; });
    m_ui->m_tableWidgetLogger->setItemDelegate(new CellToolTipDelegate(m_ui->m_tableWidgetLogger));
    connect(m_ui->m_tableWidgetLogger->horizontalHeader(), &QHeaderView::sectionResized, this,
            &MainWindow::NoteLoggerColumnSized);
    // One line a row; a path cut short keeps its end: the file's name, the
    // port's number.
    m_ui->m_tableWidgetLogger->setWordWrap(false);
    m_ui->m_tableWidgetLogger->setTextElideMode(Qt::ElideLeft);

    m_views = std::make_unique<ViewsPanel>(*m_ui, *m_app->table, [this] {
        const LanguageTable *texts = m_app->languageTable.get();
        ViewContext context;
        context.host = m_app.get();
        context.selection = m_app->selectedLoggers;
        context.settings = m_app->settings;
        context.text = [texts](int index) { return texts->Text(index); };
        return context;
    });

    m_ui->m_labelLoggerTime->hide();

    // Home first: disabling the current page would walk the selection over
    // every page after it and fill the empty summary on the way.
    m_ui->m_tabWidget->setCurrentWidget(m_ui->m_tabHome);
    for (QWidget *page : {m_ui->m_tabLogger, m_ui->m_tabGraph, m_ui->m_tabHistogram, m_ui->m_tabTable,
                          m_ui->m_tabSummary})
        EnableTab(page, false);
    m_ui->m_tabWidgetAlarm->setCurrentWidget(m_ui->m_tabAlarmInt);

    m_ui->m_lineEditLoggerPassword->setEchoMode(QLineEdit::Password);

    m_usersHost = std::make_unique<UsersTabWindowHost>(*this, *m_prompts, *m_app);
    m_usersTab = std::make_unique<UsersTab>(*m_ui, *m_app->userAdmin, *m_usersHost);
    m_usersTab->FillUserList();
    m_usersTab->ShowSelectedUser();
    if (!Login()) {
        // Nothing more is built; main() ends the program with exit code 0.
        m_timer->stop();
        m_timer100ms->stop();
        return;
    }

    RunFirstStartSettings();
    ShowHomePage(options.showHomePage);

    m_update = StartUpdateCheck(false);
}

MainWindow::~MainWindow()
{
    // A window destroyed without being closed asks here, still whole.
    CloseDown();
    // The controller stops its link threads and the USB watcher (and writes
    // "Logout") while every widget still exists; only then does the form go.
    m_usersTab.reset();
    m_loggerPage.reset();
    m_views.reset();
    m_programming.reset();
    m_app.reset();
    m_ui.reset();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    CloseDown();
    QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    // Qt sends this event before it maps the window, with the window and
    // its children already visible to their layouts: the pages can be
    // measured and the window maps at the size it keeps.
    if (!m_fittedToScreen && !event->spontaneous()) {
        m_fittedToScreen = true;
        WindowSize::FitToScreen(*this);
        // Rows listed before the show (a logger found during the login)
        // were fitted to a list not laid out yet.
        FitLoggerColumns();
    }
    QMainWindow::showEvent(event);
}

void MainWindow::CloseDown()
{
    if (m_closedDown)
        return;
    m_closedDown = true;
    // No tick may act on a window that is going away, nor drop a logger
    // while the save questions wait for the user.
    if (m_timer)
        m_timer->stop();
    if (m_timer100ms)
        m_timer100ms->stop();
    if (m_app)
        m_app->StopTimers();
    if (m_app && !m_loginCancelled)
        OfferToSaveReadings();
}

void MainWindow::RunFirstStartSettings()
{
    // The timers tick while the dialogs are open: a logger found meanwhile
    // is downloaded and saved once the folder is known. Without a folder
    // the steps say so when they have something to write, not here.
    const QScopedValueRollback<bool> open(m_startSettingsOpen, true);
    if (m_app->languageTable->firstStart)
        RunSettingsDialog();
    // Without a data folder no download can be saved: ask once more.
    if (m_app->settings.defaultPath.isEmpty())
        RunSettingsDialog();
}

int MainWindow::RunSettingsDialog()
{
    COption dialog(m_app.get(), this);
    dialog.chooseFolder = [this](const QString &start) {
        WindowPrompts::FileQuestion question;
        question.caption = tr("%1 Default Path").arg(ProductTitle::ProductName());
        question.directory = start;
        return m_prompts->ExistingDirectory(question);
    };
    dialog.chooseColor = [this](const QColor &initial) { return m_prompts->ChooseColor(initial); };
    dialog.showWarning = [this](const QString &text) { ShowBox(QMessageBox::Warning, text); };
    return m_prompts->Run(dialog);
}

void MainWindow::ShowHomePage(const std::function<void(QWidget *, const QUrl &)> &showHomePage)
{
    // Taken as written: only the bare word switches the page off.
    QString address = m_app->fileStore->ReadIniValue(m_app->AdminSettingsPath(), QString::fromLatin1(kHomePageKey));
    if (address.isEmpty())
        address = CWebView::BuiltInHomePage().toString();
    if (address.toLower() == QLatin1String(kHomePageOff)) {
        m_ui->m_tabWidget->removeTab(m_ui->m_tabWidget->indexOf(m_ui->m_tabHome));
        return;
    }
    const QUrl url = QUrl::fromUserInput(address);
    if (showHomePage) {
        showHomePage(m_ui->m_widgetWeb, url);
    } else {
        auto *layout = new QHBoxLayout(m_ui->m_widgetWeb);
        layout->setContentsMargins(0, 0, 0, 0);
        if (!CWebView::CanStart()) {
            // No load is asked for, so nothing is logged.
            auto *notice = new QLabel(CWebView::NotStartedText(), m_ui->m_widgetWeb);
            notice->setAlignment(Qt::AlignCenter);
            layout->addWidget(notice);
            return;
        }
        m_webView = new CWebView(m_ui->m_widgetWeb);
        layout->addWidget(m_webView);
        m_webView->load(url);
    }
    CWebView::AppendLog(QString::fromLatin1(kWebLogFile), QStringLiteral("Done...\r\n"));
}

void MainWindow::OfferToSaveReadings()
{
    // Each question runs an event loop: the records are held by their list
    // numbers, never by rows.
    QList<HeldRecord> unsaved;
    {
        const auto locked = m_app->loggers.Lock();
        for (int row = 0; row < locked->size(); ++row) {
            if (locked->at(row).dataPresent && !locked->at(row).saved)
                unsaved << *HeldRecord::Hold(m_app->loggers, row);
        }
    }
    const QString folder = m_app->settings.defaultPath;
    for (const HeldRecord &held : qAsConst(unsaved)) {
        const std::unique_ptr<LoggerRecord::Readings> asked = RecordingCopy(FindHeld(held));
        if (!asked)
            continue;
        WindowPrompts::Message question;
        question.icon = QMessageBox::Warning;
        question.title = ProductTitle::WindowTitle();
        question.text = m_app->languageTable->Text(kTextSaveBeforeClosing);
        const QString logger = LoggerName::Recorded(asked->recorded).Logger();
        question.informativeText = LoggerName::Capitalised(logger);
        question.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        question.defaultButton = QMessageBox::Ok;
        if (m_prompts->Ask(question) != QMessageBox::Ok)
            continue;
        const int row = FindHeld(held);
        if (row < 0)
            continue;

        const QString path = CFileStore::NextDataFileName(folder, *asked);
        const CFileStore::SaveOutcome saved =
            path.isEmpty() ? CFileStore::SaveOutcome() : m_app->fileStore->SaveDataFile(path, row);
        if (saved) {
            m_app->loggers.Edit(row, [&path](LoggerRecord &record) {
                record.filePath = path;
                record.saved = true;
            });
            if (saved.trimDropped)
                Warn(tr(CFileStore::kTrimNotSavedWarning).arg(logger));
            continue;
        }
        // The readings exist only in memory: say so rather than let them go
        // unnoticed.
        WindowPrompts::Message failure;
        failure.icon = QMessageBox::Warning;
        failure.title = ProductTitle::WindowTitle();
        failure.text = path.isEmpty()
                           ? tr("Warning!\n\nThe download data of %1 was not saved:\nno default data folder "
                                "is set, or every file name in it is taken.")
                                 .arg(logger)
                           : tr("Warning!\n\nThe download data of %1 could not be written to\n%2")
                                 .arg(logger, path);
        m_prompts->Ask(failure);
    }
}

void MainWindow::OpenCommandLineFile(const QString &path)
{
    m_commandLineFile = path;
    OpenFiles(QStringList{path});
}

void MainWindow::on_m_actionExit_triggered()
{
    close();
}
