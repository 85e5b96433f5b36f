#pragma once

#include "core/cmainapp.h"
#include "core/controllerwindow.h"
#include "link/linkhost.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/loggerlist.h"
#include "mainwindow/windowprompts.h"
#include "programming/programmingcommand.h"

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

struct ActionInputs;
struct ProgramPage;
class CPrint;
class COption;
class CUpdate;
class CWebView;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QDateTime;
class QModelIndex;
class QPixmap;
class QTableWidgetItem;
class QTimer;
class QWidget;
class AutoSteps;
class LoggerPage;
class LoggerPageWindowHost;
class LinkWaitStatus;
class UsersTab;
class ViewsPanel;
class UsersTabWindowHost;
class ProgrammingWindowHost;
struct HeldRecord;
namespace Ui {
class MainWindow;
}

// The program's one window: the form, the two polling timers that form the
// main loop, and the commands of the menus and the tool bar. It owns the
// controller and carries the flag bytes link threads raise (WindowFlags).
// Every box and dialog it opens goes through its WindowPrompts.
class MainWindow : public QMainWindow, public ControllerWindow, public WindowFlags {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 10;
    static constexpr int kTimer100msMs = 25;
    // Language table texts.
    static constexpr int kTextSaveBeforeClosing = 183;
    static constexpr const char *kHomePageKey = "URL";
    static constexpr const char *kHomePageOff = "no";
    static constexpr const char *kWebLogFile = "web.log";

    // What the program leaves at its defaults and tests replace.
    struct Options {
        CMainApp::Options app;
        // Boxes and dialogs; null means the real ones. Not owned.
        WindowPrompts *prompts = nullptr;
        // Shows the home page in its container; null means a CWebView.
        std::function<void(QWidget *container, const QUrl &address)> showHomePage;
    };

    explicit MainWindow(QWidget *parent = nullptr);
    MainWindow(const Options &options, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The login was cancelled: the program ends with exit code 0 without
    // the close question.
    bool LoginCancelled() const { return m_loginCancelled; }

    CMainApp *App() const { return m_app.get(); }
    WindowPrompts &Prompts() const { return *m_prompts; }
    // The update check the window keeps: the one that runs, or one that has
    // ended and still shows its dialog; null when there is none.
    CUpdate *Updater() const { return m_update; }
    CWebView *WebView() const { return m_webView; }

    // The data file named on the command line.
    void OpenCommandLineFile(const QString &path);
    QString CommandLineFile() const { return m_commandLineFile; }

    // What the Program action hands to the follow-up timer once it queued
    // `queued` frames on the link of `row`: `before` is the configuration
    // (logger byte order) its memory writes were computed from.
    void FollowProgramming(int row, int queued, const ProgrammingFollowUp::Image &before);

    // Programs the logger of the row from the Logger tab: the checks, the
    // new configuration, the commands queued on its link (the USB model's
    // data file rewritten). The length of the link's queue afterwards; 0
    // when refused and for the USB model.
    int ProgramLogger(int row);

    // Current row of the logger list, -1 when there is none.
    int CurrentLoggerRow() const;

    // The login loop; false when the login was cancelled.
    bool Login();

    // The save question for every record whose downloaded readings are not
    // saved yet; run by the close.
    void OfferToSaveReadings();

    // --- ControllerWindow ---------------------------------------------------
    void ShowLogger() override;
    void ShowLoggerHeader() override;
    void UpdateActions() override;
    void UpdateProgramPanel() override;
    void UpdateSensorWidgets() override;
    void RefreshLoggerList(bool force) override;
    void RefreshListAndSelect(int row) override;
    void SelectLoggerRow(int row) override;
    void SelectLogger(int row) override;
    void SetWriteProgress(int maximum, int value) override;
    void StartWriteProgress(int maximum) override;
    void SetGraphProgress(bool visible, int value) override;
    PasswordAnswer AskLoggerPassword(const HeldRecord &logger, quint32 passwordWord) override;
    bool BoxOpen() const override;
    void ShowInformation(const QString &text) override;
    void Warn(const QString &text) override;
    // A box with one Ok button and the window's title.
    void ShowBox(QMessageBox::Icon icon, const QString &text);

    // --- File commands (mainwindow_filecommands.cpp) ---------------------------
    // Opens data files into the list: menu, drop and command line.
    void OpenFiles(const QStringList &paths);
    // The PDF report of the current record; an empty path takes the next
    // free name in the default folder.
    void GeneratePdf(const QString &path);
    // The current record written as an e-mail attachment of the type word;
    // its full path in a private folder, which the sender removes.
    QString MakeAttachment(const QString &type);
    QString WriteAttachment(int row, const QString &type, const QString &folder) override;

    // --- Pictures (mainwindow_graphmodes.cpp) -------------------------------
    // False when nothing could be saved.
    bool SaveWidgetImage(QWidget *widget, const QString &path);
    QPixmap WindowPicture();

    // The Graph, Histogram, Table and Summary tabs.
    ViewsPanel &Views() const { return *m_views; }

    // Members named as the rest of the window's code names them.
    QTimer *m_timer = nullptr;
    QTimer *m_timer100ms = nullptr;
    int m_lastSelectedRow = -1;
private:
    // The running programming series; the Program command works on it.
    ProgrammingCommand::Series m_programSeries;

public:
    // The automatic attempts of the running programming series so far.
    int &m_programRetries = m_programSeries.retries;

signals:
    void program();
    void setStartAndEndTime(bool checked);

public slots:
    void Timer();
    void Timer100ms();

    void on_m_actionProgram_triggered();
    void on_m_pushButtonProgram_clicked();
    void on_m_actionExit_triggered();
    void on_m_actionLogout_triggered();

    // File commands.
    void on_m_actionLoad_triggered();
    void on_m_actionSave_triggered();
    void on_m_actionSaveAs_triggered();
    void on_m_actionGeneratPdf_triggered();
    void on_m_actionPrintPreview_triggered();
    void on_m_actionPrintPrint_triggered();
    void on_m_actionSend_Report_triggered();
    // Graph modes and window commands.
    void on_m_actionZoom_triggered();
    void on_m_actionTrim_triggered();
    void on_m_actionTrimApply_triggered();
    void on_m_actionTrimReset_triggered();
    void on_m_actionAbout_triggered();
    void on_m_actionOptions_triggered();
    void on_m_actionCheckForUpdate_triggered();

    // The logger and file list.
    void on_m_tableWidgetLogger_itemPressed(QTableWidgetItem *item);
    void on_m_tableWidgetLogger_itemSelectionChanged();
    void on_m_tableWidgetLogger_doubleClicked(const QModelIndex &index);
    void on_m_actionCloseAllFiles_triggered();
    void on_m_actionCloseSelectedFile_triggered();
    // Commands on the logger of the current row.
    void on_m_actionDownload_triggered();
    void on_m_actionDisconnect_Logger_triggered();
    void on_m_actionChangeStartDateTime_triggered();

protected:
    // The close asks its save questions before anything is torn down.
    void closeEvent(QCloseEvent *event) override;
    // The first show fits the window to its screen, before it is mapped:
    // the start's settings dialog stands over a window that already fits.
    void showEvent(QShowEvent *event) override;
    // The mouse over the window is user activity: the inactivity countdown
    // starts again.
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // A left double click over the graph or the histogram copies it.
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Construct(const Options &options);
    // Once, at the close or else at the destruction: every timer stopped,
    // then the save questions.
    void CloseDown();
    void NoteUserActivity();
    void ShowHomePage(const std::function<void(QWidget *, const QUrl &)> &showHomePage);
    void RunFirstStartSettings();
    // A new update check, started; shown or silent.
    CUpdate *StartUpdateCheck(bool shown);
    // Deletes the check once it has ended and its dialog is closed.
    void DropEndedUpdate(CUpdate *update);
    int RunSettingsDialog();
    void ServiceLogout();
    void EnableViewTabs(int row);
    void EnableTab(QWidget *page, bool enabled);
    void ApplyWindowTitle();
    // File commands: made at first use.
    FileCommands &Files();
    // The report of what the window shows: a graph and a histogram of its
    // own made as the window's are now, and the summary of the first
    // selected record. With a held record, a dialog after which it has gone
    // counts as cancelled (the user is told).
    std::unique_ptr<CPrint> MakePrint(const HeldRecord *held = nullptr);
    // The report with these plots, its own, and the summary of the record at
    // the row.
    std::unique_ptr<CPrint> MakePrint(std::unique_ptr<QWidget> graph, std::unique_ptr<QWidget> histogram,
                                      int summaryRow, const HeldRecord *held = nullptr);
    std::unique_ptr<LoggerRecord> RecordCopy(int row) const;
    // The recording of the record at the row, for the outputs; none for a
    // record that holds no readings to show.
    std::unique_ptr<LoggerRecord::Readings> RecordingCopy(int row) const;
    FileCommands::ExportInput CurrentExport() const;
    void ShowNotice(const QString &text, int seconds);
    void CopyToClipboard(QWidget *widget);
    // What the action states are decided from, read now.
    ActionInputs GatherActionInputs() const;
    // The row of a record a command held across a question or a dialog;
    // -1, with a warning naming the logger, when it left the list meanwhile.
    int FindHeld(const HeldRecord &held);
    // Rows held by the window and the controller follow records removed
    // from the list (`removed` numbered as before); then the list is shown
    // anew with its first row current.
    void AfterRecordsRemoved(const QList<int> &removed, bool empty);
    // The logger list's columns fitted to its width: at each fill, and once
    // the window's first show has given the list its width; the widths the
    // user gives columns stay (LoggerList::FitColumnWidths).
    void FitLoggerColumns();
    // A section of the list's header changed its width: the user's doing
    // unless the program is sizing the columns.
    void NoteLoggerColumnSized(int column);
    // Guard. Held around the list's fills and fits; read by
    // NoteLoggerColumnSized.
    bool m_sizingLoggerColumns = false;
    LoggerList::ColumnFlags m_loggerColumnsSizedByUser{};
    // What the columns asked for at the last fit.
    LoggerList::ColumnWidths m_loggerColumnsWanted{};

    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<WindowPrompts> m_ownPrompts;
    WindowPrompts *m_prompts = nullptr;
    std::unique_ptr<CMainApp> m_app;
    CWebView *m_webView = nullptr;
    CUpdate *m_update = nullptr;
    QString m_commandLineFile;
    bool m_loginCancelled = false;
    bool m_closedDown = false;
    // Fitted at its first show; a later show (after a logout) keeps the
    // size and place the user left it at.
    bool m_fittedToScreen = false;
    // Raised by the settings dialogs of the start while they are open and
    // read by the automatic steps, which wait for the data folder they ask.
    bool m_startSettingsOpen = false;
    std::unique_ptr<FileCommands> m_fileCommands;
    std::unique_ptr<AutoSteps> m_autoSteps;
    // What the logger links wait for, in the status bar.
    std::unique_ptr<LinkWaitStatus> m_linkWaits;

    // --- Main loop steps (mainwindow_timer.cpp, mainwindow_followup.cpp) ----
private slots:
    void on_m_tabWidget_currentChanged(int index);

private:
    void RebuildViews(int row);
    std::unique_ptr<ViewsPanel> m_views;

public:
    // The graph and the histogram as shown (their tab containers before the
    // first rebuild), for pictures, the clipboard and the report.
    QWidget *GraphWidget() const;
    QWidget *HistogramWidget() const;

private:
    // The current row for a step of the 10 ms tick; -1 for none, and for a
    // row past the end of the list.
    int TickRow() const;
    // Steps after the tab states of a 10 ms tick: the view countdown, the
    // automatic steps, the send-report dialog, the description counter and
    // the factory reset.
    void RunTimerSteps();
    void RunAutoSteps(int row);
    int CorruptedLoggerRow(int currentRow) const;
    void OfferFactoryReset(int currentRow);
    // The send-report dialog, run to its end (mainwindow_reportdialog.cpp).
    void RunReportDialog();
    // Steps of a 25 ms tick before the logout: field help, admin refresh,
    // programming transfer.
    void RunFollowUpSteps();
    void ShowPendingWarnings();
    // A logout, once the last user's loggers have gone: nothing they left
    // waiting opens for the next user, neither a notice nor a warning or
    // dialog the timers held back while a box was open.
    void EndSession();

    // --- Programming (mainwindow_programming.cpp; the command's own work in
    // programming/programmingcommand.cpp) --------------------------------------
private:
    std::unique_ptr<ProgrammingWindowHost> m_programmingHost;
    std::unique_ptr<ProgrammingCommand> m_programming;

    // --- Users tab (useradmin/userstab.cpp) -----------------------------------
public:
    UsersTab &UsersPage() const { return *m_usersTab; }
    // One audit trail entry of the logged-in user; then today's trail is
    // shown.
    void Audit(const QString &message);

public slots:
    void on_m_lineEditComment_editingFinished();

private:
    std::unique_ptr<UsersTabWindowHost> m_usersHost;
    std::unique_ptr<UsersTab> m_usersTab;

    // --- Logger page (programming/loggerpage*.cpp) ---------------------------
public:
    LoggerPage &LoggerTab() const { return *m_loggerPage; }
    // What the programming and the tests ask of the page.
    bool CheckTemplateCompatible();
    void on_m_radioButtonPrgStartAt_clicked(bool checked);
    void on_m_dateTimeEditPrgStartWait_editingFinished();
    void on_m_actionSaveProgramTemplate_triggered();
    void on_m_actionLoadTemplateProgram_triggered();
    void on_m_actionLock_triggered();

private:
    std::unique_ptr<LoggerPageWindowHost> m_loggerHost;
    std::unique_ptr<LoggerPage> m_loggerPage;
};
