#pragma once

#include "files/appsettings.h"
#include "core/controllerwindow.h"
#include "core/heldrecord.h"
#include "link/linkhost.h"
#include "platform/networkinterfaces.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CComm;
class CFileStore;
class CMsd;
class CSendEmail;
class CTable;
class CUserAdmin;
class LanguageTable;
class PdfViewerLookup;
class QTimer;
class SecretStore;
struct StoredSettings;

// The non-visual controller: it owns the settings, the logger list (through
// LinkHost), the port scanner, the USB drive watcher, the file store, the
// data table builder, the language table and user administration. Its two
// timers take what the link threads hand over and drive the main window
// through ControllerWindow; without a window it runs all the same.
class CMainApp : public QObject, public LinkHost {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 10;
    static constexpr int kTimer1SecMs = 1000;
    static constexpr const char *kSettingsFileName = "kVox.ini";
    static constexpr const char *kAdminSettingsFileName = "kVoxAdmin.ini";
    // The text shown when an automatic e-mail was not sent.
    static constexpr const char *kEmailFailedText = "EMail send Failed...     Error\n";
    // Service under which the desktop's secret store keeps the SMTP password.
    static constexpr const char *kSecretService = "VentraPlus";
    // Read of the configuration head after a password answer.
    static constexpr int kConfigReadAddress = 0x0000;
    static constexpr int kConfigReadLength = 0xFF;
    // Write progress bar after a dropped link stopped a transfer.
    static constexpr int kResetProgressMaximum = 100;

    // Where a found logger comes from; the caller knows and says so.
    enum class AttachKind { SerialPort, UsbFile };

    // What a test or the program may set instead of the defaults.
    struct Options {
        // Folder of "kVoxAdmin.ini" and of the "kVox.ini" that gives a new
        // user's starting values, with or without a final "/"; empty means
        // the folder of the executable.
        QString appDir;
        // Folder of the user's own "kVox.ini"; empty means the per-user
        // configuration folder (QStandardPaths::AppConfigLocation).
        QString configDir;
        // Folder that holds user administration's hidden folder; empty means
        // the user's home directory.
        QString userHome;
        // Keeps the SMTP password; null means the desktop's secret store.
        std::shared_ptr<SecretStore> secretStore;
        // Whether a PDF viewer exists; null means the desktop is asked.
        std::function<bool()> pdfViewerAvailable;
        // Ports the scanner looks at; null means the host's serial ports.
        std::function<QStringList()> portLister;
        // The host's network interfaces; null means the real ones.
        std::function<QList<NetworkInterfaces::Entry>()> networkInterfaces;
    };

    // `window` may be null: the controller then runs without a window.
    // `windowFlags` are the main window's flag bytes; null keeps a set of
    // the controller's own.
    CMainApp(ControllerWindow *window, QObject *parent, const Options &options = Options(),
             WindowFlags *windowFlags = nullptr);
    ~CMainApp() override;

    // --- Members ---------------------------------------------------------
    ControllerWindow *mainWindow; // never null (a do-nothing one without a window)
    QTimer *timer10ms = nullptr;
    QTimer *timer1Sec = nullptr;
    std::unique_ptr<CFileStore> fileStore;
    std::unique_ptr<LanguageTable> languageTable;
    std::unique_ptr<CUserAdmin> userAdmin;
    std::unique_ptr<CComm> portScanner;
    std::unique_ptr<CTable> table;
    std::unique_ptr<CMsd> msd;
    // The automatic e-mail job being watched, null when none.
    CSendEmail *emailJob = nullptr;

    AppSettings settings;
    AdminSettings admin;
    // Folder of the admin settings file and of the starting values, ending
    // in "/".
    QString appDir;
    // Folder of the user's "kVox.ini", ending in "/".
    QString configDir;
    bool autoScanMode = true;
    QList<int> selectedLoggers;
    // Whether a PDF viewer was found. The question is asked on a thread of
    // its own from the first 1 s tick on, so the programs the desktop runs
    // to answer it do not compete with the window's start; a caller that
    // comes before the answer asks at once and waits for it (bounded by the
    // question's time-out). A "no" also switches settings.autoOpenPdf off,
    // at the latest on the first event loop pass after it came.
    bool PdfViewerFound();
    // Hardware address of the network interface ReadNetworkIdentity chose
    // last; empty until one was chosen. The backup and restore audit lines
    // carry it.
    QString interfaceMac;
    // Chooses the first running interface with an IPv4 address and a real
    // hardware address and keeps its address in interfaceMac; false (and
    // interfaceMac unchanged) when none qualifies.
    bool ReadNetworkIdentity();

    // What the user must be told about the start (the SMTP password could
    // not be kept in the secret store); empty when nothing. The first tick
    // of the 10 ms timer shows it.
    QString startupNotice;

    // --- Settings ----------------------------------------------------------
    // Hands the values link threads read to them; after any change of
    // `settings` or `admin`.
    void SettingsChanged();
    // Writes "kVox.ini" (language, first start and logout time included)
    // and keeps the SMTP password in the secret store. False when the file
    // could not be written.
    bool WriteSettings();
    // The same with other general settings than the live ones (the settings
    // dialog saves a language change beside the settings from before it).
    bool WriteSettings(const AppSettings &general);
    // What the user must be told after WriteSettings (the password is kept
    // for this session only); empty when nothing. The next tick of the
    // 10 ms timer shows it.
    QString settingsNotice;
    // The user's "kVox.ini", read and written.
    QString SettingsPath() const;
    // "kVox.ini" beside the executable: the starting values of a user who
    // has no settings file yet; only read.
    QString StartingSettingsPath() const;
    QString AdminSettingsPath() const;

    // --- Timers and the link service ---------------------------------------
    // Nothing ticks any more: no record is attached, dropped or acted on
    // (the close, before its questions).
    void StopTimers();
    void ServiceLoggerLinks();
    // Drops every record marked disconnected now, each as the link service
    // drops one.
    void DropDisconnectedLoggers();
    // Starts the automatic e-mail of the record at the row; while another
    // job runs, it starts once that one has ended and been reported, for
    // that record wherever it is then, and not at all when it has left the
    // list.
    void StartEmailJob(int row);
    // Queued e-mails whose records are still listed.
    int PendingEmailJobs() const;
    // Rows this controller keeps (the selection) follow the records after
    // the rows `removed` (numbered as before) left the list; what was typed
    // for those records as their logger password is forgotten.
    void RecordsRemoved(const QList<int> &removed);

    // --- Attaching ----------------------------------------------------------
    // A serial port where a logger answered: an empty record with a link of
    // its own, started by the next link service. The USB model's data file:
    // loaded, decoded and shown at once as a live logger. False when
    // nothing was attached (a file that does not load, a port already
    // listed).
    bool AttachLogger(const QString &name, AttachKind kind, int flowControl = 0);

    // --- Programming summary log --------------------------------------------
    // Appends the summary of the logger at the port (the one just
    // programmed) to "VentraPlus.csv" in the default data folder, with its
    // clock as last read. Nothing without a data folder or without such a
    // logger. False only when the file could not be written.
    bool AppendProgramSummary(const QString &portName);

    // --- Logged-in user (user administration answers) -----------------------
    bool LoggedIn() const override;
    bool CanDownload() const override;
    bool CanConfigure() const override;
    int CurrentEmployeeNumber() const override;
    QString CurrentUserName() const override;
    QString CurrentUserShortName() const override;
    UserStamp CurrentUserStamp() const override;

public slots:
    void Timer();
    void Timer1Sec();

private:
    // The values the settings files hold, from their owners.
    StoredSettings StoredValues() const;
    void ReadSettingsFiles();
    // Writes the user's "kVox.ini", making its folder first.
    bool WriteSettingsFile(const StoredSettings &values) const;
    void TakeRequests();
    void RunPasswordStep();
    void ApplyProgress();
    void ServiceUsbDrive();
    void FinishEmailJob();
    // The first queued e-mail whose record is still listed; the others
    // before it are dropped.
    void StartNextEmailJob();
    // Shows what the user must be told: failures the links gave up on and
    // the notices of the settings.
    void ShowNotices();
    void AttachFoundPorts();
    std::unique_ptr<CComm> ReleaseLink(CComm *link);
    bool DropDisconnected(int index);
    // Starts the link of a newly attached logger, and shows it (its row
    // made current, its clock read); a logger put on a running link's port
    // in place of another is shown the same way.
    bool StartLinkIfWanted(int index);
    bool AttachSerialPort(const QString &portName, int flowControl);
    bool AttachUsbFile(const QString &path);

    void StartPdfViewerLookup();

    std::unique_ptr<ControllerWindow> m_noWindow;
    std::function<bool()> m_pdfViewerAvailable;
    // Null until the question is asked.
    std::unique_ptr<PdfViewerLookup> m_pdfViewerLookup;
    std::shared_ptr<SecretStore> m_secretStore;
    std::function<QList<NetworkInterfaces::Entry>()> m_networkInterfaces;
    // The links of the records; a record's `link` points into this list.
    std::vector<std::unique_ptr<CComm>> m_links;
    // The records of the queued e-mails, by their list numbers (the row is
    // where the search starts).
    QList<HeldRecord> m_pendingEmails;
    // The session the watched e-mail job was started in: its failure is
    // told to no other user (LinkHost::Session).
    quint64 m_emailSession = 0;
};
