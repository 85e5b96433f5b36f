#include "core/cmainapp.h"

#include "core/languagetable.h"
#include "files/cfilestore.h"
#include "files/keychainsecretstore.h"
#include "files/smtppasswordkeeper.h"
#include "files/storedsettings.h"
#include "link/ccomm.h"
#include "link/cmsd.h"
#include "platform/pdfviewerlookup.h"
#include "reports/csendemail.h"
#include "useradmin/cuseradmin.h"
#include "views/ctable.h"
#include "productversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Stands in for the main window when the controller runs without one.
class NoWindow : public ControllerWindow {
public:
    void ShowLogger() override {}
    void ShowLoggerHeader() override {}
    void UpdateActions() override {}
    void UpdateProgramPanel() override {}
    void UpdateSensorWidgets() override {}
    void RefreshLoggerList(bool) override {}
    void RefreshListAndSelect(int) override {}
    void SelectLoggerRow(int) override {}
    void SelectLogger(int) override {}
    void SetWriteProgress(int, int) override {}
    void StartWriteProgress(int) override {}
    void SetGraphProgress(bool, int) override {}
    // Nobody to ask: no password typed, no choice made.
    PasswordAnswer AskLoggerPassword(const HeldRecord &, quint32) override { return {}; }
    bool BoxOpen() const override { return false; }
    void ShowInformation(const QString &) override {}
    void Warn(const QString &) override {}
    QString WriteAttachment(int, const QString &, const QString &) override { return QString(); }
};

QString WithFinalSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

CMainApp::CMainApp(ControllerWindow *window, QObject *parent, const Options &options,
                   WindowFlags *windowFlags)
    : QObject(parent), mainWindow(window)
{
    if (!mainWindow) {
        m_noWindow = std::make_unique<NoWindow>();
        mainWindow = m_noWindow.get();
    }
    if (windowFlags)
        this->window = windowFlags;
    m_secretStore = options.secretStore;
    m_networkInterfaces = options.networkInterfaces ? options.networkInterfaces : &NetworkInterfaces::List;
    if (!m_secretStore)
        m_secretStore = std::make_shared<KeychainSecretStore>(QString::fromLatin1(kSecretService));

    // Start values: the member initialisers of the settings records and of
    // the request flags in LinkHost.
    fileStore = std::make_unique<CFileStore>(this);
    appDir = WithFinalSlash(options.appDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                     : options.appDir);
    // The folder beside an installed executable is not the user's to write
    // and is shared by every user of the machine.
    configDir = WithFinalSlash(options.configDir.isEmpty()
                                   ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                                   : options.configDir);
    languageTable = std::make_unique<LanguageTable>();
    userAdmin = std::make_unique<CUserAdmin>(
        this, fileStore.get(), options.userHome.isEmpty() ? QDir::homePath() : options.userHome);
    // Raised once per streak of failed writes; the next tick shows it. The
    // next user's entries are lost too: the notice waits across a logout.
    connect(userAdmin.get(), &CUserAdmin::AuditWriteFailed, this, [this](const QString &path) {
        PostNoticeForAnyUser(tr("Warning!\n\nThe audit trail could not be written to %1.\nEntries are "
                                "lost until it can be written again.")
                                 .arg(QDir::toNativeSeparators(path)));
    });

    ReadSettingsFiles();

    m_pdfViewerAvailable = options.pdfViewerAvailable;

    // The scanner is started by the 1 s timer, one pass per start.
    portScanner = std::make_unique<CComm>(this, CComm::kScannerIndex);
    if (options.portLister)
        portScanner->SetPortLister(options.portLister);

    table = std::make_unique<CTable>(*this, settings, this);
    table->SetTextLookup([this](int index) { return languageTable->Text(index); });
    table->SetVersion(QString::fromLatin1(ProductVersion::kVersion));

    // The drive and port watchers run at normal priority: on Linux an
    // idle-priority thread gets no time while other work keeps the
    // processors busy, and a logger plugged in or pulled out would go
    // unnoticed for minutes.
    msd = std::make_unique<CMsd>(this, this);
    msd->start();

    timer10ms = new QTimer(this);
    connect(timer10ms, &QTimer::timeout, this, &CMainApp::Timer);
    timer10ms->start(kTimerMs);
    timer1Sec = new QTimer(this);
    connect(timer1Sec, &QTimer::timeout, this, &CMainApp::Timer1Sec);
    timer1Sec->start(kTimer1SecMs);
}

void CMainApp::StopTimers()
{
    timer10ms->stop();
    timer1Sec->stop();
}

CMainApp::~CMainApp()
{
    StopTimers();
    if (userAdmin && userAdmin->LoggedIn())
        userAdmin->AddAuditEntry(QStringLiteral("Logout"));

    // Every thread ends before anything it reads goes: the scanner and the
    // watcher ask user administration, the links write into their records.
    // A stop request cuts their pauses short; a scan pass ends after the
    // port it is probing.
    portScanner->RequestStop();
    msd->RequestStop();
    for (const std::unique_ptr<CComm> &link : m_links)
        link->RequestStop();

    portScanner->wait();
    portScanner->ClosePort();
    portScanner.reset();
    msd->wait();
    msd.reset();
    for (const std::unique_ptr<CComm> &link : m_links) {
        link->wait();
        link->ClosePort();
    }
    {
        const auto locked = loggers.Lock();
        for (LoggerRecord &record : *locked)
            record.link = nullptr;
        m_links.clear();
        locked->clear();
    }
    // The table reads the settings and the language table, which go with
    // the members below it.
    table.reset();
}

void CMainApp::StartPdfViewerLookup()
{
    if (m_pdfViewerLookup)
        return;
    m_pdfViewerLookup = std::make_unique<PdfViewerLookup>(m_pdfViewerAvailable);
    connect(m_pdfViewerLookup.get(), &PdfViewerLookup::Found, this, [this](bool found) {
        if (!found)
            settings.autoOpenPdf = false;
    });
}

bool CMainApp::PdfViewerFound()
{
    StartPdfViewerLookup();
    return m_pdfViewerLookup->Answer();
}

// --- Settings ------------------------------------------------------------------

QString CMainApp::SettingsPath() const
{
    return configDir + QLatin1String(kSettingsFileName);
}

QString CMainApp::StartingSettingsPath() const
{
    return appDir + QLatin1String(kSettingsFileName);
}

bool CMainApp::WriteSettingsFile(const StoredSettings &values) const
{
    // The per-user folder does not exist before the first save.
    return QDir().mkpath(configDir) && fileStore->WriteSettings(SettingsPath(), values);
}

QString CMainApp::AdminSettingsPath() const
{
    return appDir + QLatin1String(kAdminSettingsFileName);
}

StoredSettings CMainApp::StoredValues() const
{
    StoredSettings values;
    values.settings = settings;
    values.admin = admin;
    values.language = languageTable->language;
    values.firstStart = languageTable->firstStart;
    values.logoutMinutes = userAdmin->logoutMinutes;
    values.autoScanMode = autoScanMode;
    return values;
}

void CMainApp::ReadSettingsFiles()
{
    StoredSettings values = StoredValues();

    // Either file may be missing; its keys keep the values they have. A
    // user without settings of their own starts from the file beside the
    // executable, when there is one.
    fileStore->ReadSettings(QFileInfo::exists(SettingsPath()) ? SettingsPath() : StartingSettingsPath(), values);
    fileStore->ReadSettings(AdminSettingsPath(), values);
    // A new user (no file, or a starting file without colours) gets the
    // Default buttons' look instead of a black graph and histogram.
    DefaultLook::FillUnsetColours(values.settings);

    SmtpPasswordKeeper keeper(*m_secretStore);
    const SmtpPasswordOutcome outcome = keeper.Restore(values);
    startupNotice = outcome.message;
    if (!startupNotice.isEmpty())
        PostNoticeForAnyUser(startupNotice);

    settings = values.settings;
    admin = values.admin;
    languageTable->language = values.language;
    languageTable->firstStart = values.firstStart;
    userAdmin->logoutMinutes = values.logoutMinutes;
    autoScanMode = values.autoScanMode;
    SettingsChanged();

    // A password found in clear in the file has moved to the secret store;
    // the file is written again without it.
    if (outcome.rewriteSettings && !outcome.sessionOnly
        && !WriteSettingsFile(values)) {
        PostNoticeForAnyUser(tr("Warning!\n\nThe SMTP password was moved to the secret store, but %1 "
                                "could not be written again: it still holds the password in clear.\n"
                                "Make the file writable, or remove its SMTP_PASSWORD line.")
                                 .arg(QDir::toNativeSeparators(SettingsPath())));
    }
}

void CMainApp::SettingsChanged()
{
    LinkSettings link;
    link.timeZone = settings.timeZone;
    link.timeZoneIndex = settings.timeZoneIndex;
    link.timeZoneDaylight = settings.timeZoneDaylight;
    link.adminSerial = admin.serial;
    link.adminProductionCode = admin.productionCode;
    link.adminMaxTrip = admin.maxTrip;
    SetLinkSettings(link);
}

bool CMainApp::WriteSettings()
{
    return WriteSettings(settings);
}

bool CMainApp::WriteSettings(const AppSettings &general)
{
    StoredSettings values = StoredValues();
    values.settings = general;
    SettingsChanged();
    const bool written = WriteSettingsFile(values);
    SmtpPasswordKeeper keeper(*m_secretStore);
    settingsNotice = keeper.Keep(values).message;
    if (!settingsNotice.isEmpty())
        PostNoticeForAnyUser(settingsNotice);
    return written;
}

bool CMainApp::ReadNetworkIdentity()
{
    const std::optional<QString> address = NetworkInterfaces::ChooseHardwareAddress(m_networkInterfaces());
    if (!address)
        return false;
    interfaceMac = *address;
    return true;
}

// --- Logged-in user ------------------------------------------------------------

bool CMainApp::LoggedIn() const
{
    return userAdmin && userAdmin->LoggedIn();
}

bool CMainApp::CanDownload() const
{
    return userAdmin && userAdmin->CanDownload();
}

bool CMainApp::CanConfigure() const
{
    return userAdmin && userAdmin->CanConfigure();
}

int CMainApp::CurrentEmployeeNumber() const
{
    return userAdmin ? userAdmin->CurrentEmployeeNumber() : 0;
}

QString CMainApp::CurrentUserName() const
{
    return userAdmin ? userAdmin->CurrentUserName() : QString();
}

QString CMainApp::CurrentUserShortName() const
{
    return userAdmin ? userAdmin->CurrentUserShortName() : QString();
}

UserStamp CMainApp::CurrentUserStamp() const
{
    return userAdmin ? userAdmin->CurrentUserStamp() : UserStamp();
}

bool CMainApp::AppendProgramSummary(const QString &portName)
{
    if (settings.defaultPath.isEmpty())
        return true;
    int row = -1;
    QDateTime loggerClock;
    {
        const auto locked = loggers.Lock();
        row = locked.RowOfPort(portName);
        if (const LoggerRecord *record = locked.RecordAtRow(row))
            loggerClock = record->loggerClock;
    }
    if (row < 0)
        return true;
    QStringList labels;
    QStringList values;
    for (const SummaryRow &summary : table->SummaryRows({row}, true)) {
        labels << summary.label.trimmed();
        values << summary.values.value(0).trimmed();
    }
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    return fileStore->AppendProgramSummary(settings.defaultPath, labels, values, now, loggerClock);
}
