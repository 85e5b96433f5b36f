#pragma once

#include "core/cmainapp.h"
#include "core/controllerwindow.h"
#include "link/linkhost.h"
#include "mainwindow/programmingfollowup.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/windowprompts.h"

#include <QMainWindow>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

struct ActionInputs;
class CHistogram;
class CPrint;
class COption;
class CPlot;
class CUpdate;
class CWebView;
class QDragEnterEvent;
class QDropEvent;
class QHBoxLayout;
class QModelIndex;
class QTableWidgetItem;
class QTimer;
class QWidget;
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
    // The trip-duration list: "User Defined", "1 Day", then 2 to 150 days.
    static constexpr int kMaxTripDays = 150;
    // Language table texts.
    static constexpr int kTextUserDefined = 131;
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
    CUpdate *Updater() const { return m_update; }
    CWebView *WebView() const { return m_webView; }

    // The data file named on the command line.
    void OpenCommandLineFile(const QString &path);
    QString CommandLineFile() const { return m_commandLineFile; }

    // What the Program action hands to the follow-up timer once it queued
    // `queued` frames on the link of `row`: `before` is the configuration
    // (logger byte order) its memory writes were computed from.
    void FollowProgramming(int row, int queued, const ProgrammingFollowUp::Image &before);

    // Current row of the logger list, -1 when there is none.
    int CurrentLoggerRow() const;

    // The login loop; false when the login was cancelled.
    bool Login();
    void FillUserList();
    void ShowSelectedUser();
    // One audit trail entry of the logged-in user.
    void Audit(const QString &message);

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
    void SetGraphProgress(bool visible, int value) override;
    PasswordAnswer AskLoggerPassword(quint32 passwordWord) override;
    void ShowInformation(const QString &text) override;

    // --- File commands (mainwindow_filecommands.cpp) ---------------------------
    // Opens data files into the list: menu, drop and command line.
    void OpenFiles(const QStringList &paths);
    // The PDF report of the current record; an empty path takes the next
    // free name in the default folder.
    void GeneratePdf(const QString &path);
    // The current record written as an e-mail attachment of the type word;
    // its full path in a private folder, which the sender removes.
    QString MakeAttachment(const QString &type);

    // --- Pictures (mainwindow_graphmodes.cpp) -------------------------------
    // False when nothing could be saved.
    bool SaveWidgetImage(QWidget *widget, const QString &path);
    bool SaveWindowImage(const QString &path);

    // Members named as the rest of the window's code names them.
    CPlot *m_plot = nullptr;
    CHistogram *m_histogram = nullptr;
    QHBoxLayout *m_graphLayout = nullptr;
    QHBoxLayout *m_histogramLayout = nullptr;
    QTimer *m_timer = nullptr;
    QTimer *m_timer100ms = nullptr;
    int m_transferRow = -1;
    int m_lastSelectedRow = -1;
    QString m_templatePath;
    QString m_lockedProductCode;
    int m_programRetries = 0;

signals:
    void program();
    void setStartAndEndTime(bool checked);

public slots:
    void Timer();
    void Timer100ms();

    void on_m_actionProgram_triggered();
    void on_m_radioButtonPrgStartAt_clicked(bool checked);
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
    void NoteUserActivity();
    void FillTripDurations();
    void ShowHomePage(const std::function<void(QWidget *, const QUrl &)> &showHomePage);
    void RunFirstStartSettings();
    // A new update check, started; shown or silent.
    CUpdate *StartUpdateCheck(bool shown);
    int RunSettingsDialog();
    void ServiceLogout();
    void EnableViewTabs(int row);
    void EnableTab(QWidget *page, bool enabled);
    void ApplyWindowTitle();
    // File commands: made at first use.
    FileCommands &Files();
    std::unique_ptr<CPrint> MakePrint();
    std::unique_ptr<LoggerRecord> RecordCopy(int row) const;
    FileCommands::ExportInput CurrentExport() const;
    void ShowNotice(const QString &text, int seconds);
    void CopyToClipboard(QWidget *widget);
    // What the action states are decided from, read now.
    ActionInputs GatherActionInputs() const;
    // Rows held by the window and the controller follow records removed
    // from the list (`removed` numbered as before); then the list is shown
    // anew with its first row current.
    void AfterRecordsRemoved(const QList<int> &removed, bool empty);

    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<WindowPrompts> m_ownPrompts;
    WindowPrompts *m_prompts = nullptr;
    std::unique_ptr<CMainApp> m_app;
    CWebView *m_webView = nullptr;
    CUpdate *m_update = nullptr;
    QString m_commandLineFile;
    bool m_loginCancelled = false;
    std::unique_ptr<FileCommands> m_fileCommands;

    // --- Main loop steps (mainwindow_timer.cpp, mainwindow_followup.cpp) ----
public:
    // Refills the data table for the rows; nothing when one of them holds no
    // readings.
    void RefreshTableViews(const QList<int> &rows);

private slots:
    void on_m_tabWidget_currentChanged(int index);

private:
    void RebuildViews(int row);
    // Graph and histogram of the record at the row (mainwindow_views.cpp).
    void RebuildPlots(int row);

public:
    // The graph and the histogram as shown (their tab containers before the
    // first rebuild), for pictures, the clipboard and the report.
    QWidget *GraphWidget() const;
    QWidget *HistogramWidget() const;

private:
    // Steps after the tab states of a 10 ms tick: the view countdown, the
    // automatic steps, the description counter and the factory reset.
    void RunTimerSteps(int row);
    void RunAutoSteps(int row);
    // False when no data file was written.
    bool SaveAutomatically(int row, const LoggerRecord &record);
    // Why the automatic steps could not write into the data folder.
    static QString AutoStepsFailedText(const QString &folder);
    // A warning box through the prompts (the text begins with "Warning!").
    void Warn(const QString &text);
    int CorruptedLoggerRow(int currentRow) const;
    void OfferFactoryReset(int currentRow);
    // Steps of a 25 ms tick before the logout: field help, admin refresh,
    // programming transfer.
    void RunFollowUpSteps();
    void ShowFieldHelp();
    // What the follow-up needs of the logger being programmed; none when
    // it has left the list.
    std::optional<ProgrammingFollowUp::Inputs> TransferInputs() const;
    void FollowTransfer();
    void EndTransfer();
    // The audit and production-log lines of an automatic retry.
    void NoteRetry();
    int RequeueProgramming(int row);
    void ShowPendingWarnings();

    ProgrammingFollowUp m_followUp;
    // The bytes the running programming series changes, and the
    // configuration its transfer started from until the first tick takes it.
    ProgrammingFollowUp::ChangedBytes m_transferBytes;
    std::optional<ProgrammingFollowUp::Image> m_transferBase;
    bool m_followingTransfer = false;
    // Port of the logger being programmed: the row alone may name another
    // logger once one is unplugged.
    QString m_transferPort;
    int m_helpTopic = -1;
};
