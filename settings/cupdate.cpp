#include "settings/cupdate.h"

#include "ui_cupdate.h"

#include "settings/ftpworker.h"
#include "settings/updatesignature.h"

#include "productversion.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>
#include <QVector>

namespace {

const char *const kMainSection = "[MAIN]";
const char *const kNameKey = "NAME";
const char *const kVersionKey = "VERSION";
constexpr int kPercent = 100;

// A dotted version as numbers; empty when a part is no number.
QVector<qulonglong> VersionParts(const QString &text)
{
    QVector<qulonglong> parts;
    for (const QString &part : text.split(QLatin1Char('.'))) {
        bool ok = false;
        const qulonglong number = part.toULongLong(&ok, 10);
        if (!ok)
            return {};
        parts << number;
    }
    return parts;
}

} // namespace

CUpdate::CUpdate(QWidget *mainWindow, const Server &server)
    : QDialog(mainWindow), m_mainWindow(mainWindow), m_server(server), m_ui(std::make_unique<Ui::CUpdate>()),
      m_signature(server.publicKeyHex)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("%1 %2 Update")
                       .arg(QString::fromLatin1(ProductVersion::kProductName), QString::fromLatin1(ProductVersion::kVersion)));

    askUpgrade = [] {
        QMessageBox box(QMessageBox::Question, QString(), tr("New update available."),
                        QMessageBox::Ok | QMessageBox::Cancel);
        box.setInformativeText(tr("Do you want to start upgrade?"));
        box.setDefaultButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok;
    };
    showMessage = [](const QString &text) {
        QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok);
        box.exec();
    };
    isAdministrator = [] { return false; };

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CUpdate::Timer100ms);
    m_timer->start(kTickMs);
}

CUpdate::~CUpdate()
{
    // A transfer cut short by the end of the check reports nothing; it is
    // over before its file goes, and the file before its folder.
    m_transfer.reset();
    m_file.reset();
}

void CUpdate::StartCheck(const QString &productName, const QString &version, const QString &buildDate)
{
    m_productName = productName;
    m_version = version;
    m_buildDate = buildDate;
    m_state = kStateCheck;
    m_started = true;
}

bool CUpdate::HasEnded() const
{
    // A failure and the start of the updater leave the machine idle.
    return m_started && (m_state == kStateIdle || m_state == kStateDone);
}

QStringList CUpdate::Lines() const
{
    QStringList lines;
    for (int row = 0; row < m_ui->m_listWidgetInfo->count(); ++row)
        lines << m_ui->m_listWidgetInfo->item(row)->text();
    return lines;
}

void CUpdate::on_pushButton_clicked()
{
    // Only the dialog goes; the check carries on.
    close();
}

void CUpdate::List(const QString &line)
{
    m_ui->m_listWidgetInfo->addItem(line);
}

int CUpdate::CompareVersions(const QString &a, const QString &b)
{
    QVector<qulonglong> left = VersionParts(a.trimmed());
    QVector<qulonglong> right = VersionParts(b.trimmed());
    if (left.isEmpty() || right.isEmpty())
        return left.isEmpty() && !right.isEmpty() ? -1 : 0;
    const int count = std::max(left.size(), right.size());
    left.resize(count);
    right.resize(count);
    for (int i = 0; i < count; ++i) {
        if (left.at(i) != right.at(i))
            return left.at(i) < right.at(i) ? -1 : 1;
    }
    return 0;
}

bool CUpdate::IsNewVersion(const QByteArray &installIni, const QString &productName, const QString &version)
{
    return !OfferedVersion(installIni, productName, version).isEmpty();
}

QString CUpdate::OfferedVersion(const QByteArray &installIni, const QString &productName, const QString &version)
{
    bool inMain = false;
    for (QByteArray line : installIni.split('\n')) {
        const int nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        if (line.endsWith('\r'))
            line.chop(1);
        // Key and value as they stand: nothing trimmed, keys case-sensitive,
        // the value ends at a second "=".
        const QStringList parts = QString::fromLatin1(line).split(QLatin1Char('='));
        const QString &key = parts.first();
        inMain = inMain || key == QLatin1String(kMainSection);
        if (!inMain || parts.size() < 2)
            continue;
        const QString &value = parts.at(1);
        if (key == QLatin1String(kNameKey) && value != productName)
            return QString();
        // Only a newer release is offered; an older one is no downgrade.
        if (key == QLatin1String(kVersionKey) && CompareVersions(value, version) > 0)
            return value;
    }
    return QString();
}

QString CUpdate::NotVerifiedText()
{
    return tr("Warning!\n\nThe update could not be verified. Nothing was started.");
}

QString CUpdate::LocalPath(const QString &name) const
{
    return m_folder.filePath(name);
}

void CUpdate::GetFile(const QString &name)
{
    // Kept only once complete: a transfer cut short leaves nothing.
    m_file = std::make_unique<QSaveFile>(LocalPath(name));
    if (!m_folder.isValid() || !m_file->open(QIODevice::WriteOnly)) {
        m_file.reset();
        Fail(tr("Download Error..."), DownloadFailedText());
        return;
    }
    FtpGet::Request request;
    request.host = m_server.host;
    request.port = m_server.port;
    request.user = m_server.user;
    request.password = m_server.password;
    request.path = QLatin1Char('/') + m_productName + QLatin1Char('/') + name;
    request.byteLimit = ByteLimit(name);
    request.idleTimeoutMs = transferIdleTimeoutMs;
    m_transfer = std::make_unique<FtpWorker>(request, *m_file);
    m_transfer->start();
}

void CUpdate::WatchTransfer()
{
    if (!m_transfer)
        return;
    const bool ended = m_transfer->Ended();
    if (m_pending.first() == QLatin1String(kUpdaterFile))
        ShowProgress(m_transfer->Received(), m_transfer->Total());
    if (!ended)
        return;
    const FtpGet::Result result = m_transfer->Result();
    m_transfer.reset();
    FileFinished(result);
}

void CUpdate::ShowProgress(qint64 received, qint64 total)
{
    if (total <= 0)
        return;
    const QString percent = tr("%1%").arg(received * kPercent / total);
    QListWidget *list = m_ui->m_listWidgetInfo;
    if (list->count() > 0 && list->item(list->count() - 1)->text().endsWith(QLatin1Char('%')))
        list->item(list->count() - 1)->setText(percent);
    else
        List(percent);
}

QString CUpdate::DownloadFailedText() const
{
    return m_state == kStateWaitUpdater ? tr("Warning!\n\nThe update could not be downloaded.") : QString();
}

void CUpdate::FileFinished(const FtpGet::Result &result)
{
    const FtpGet::Outcome outcome = result.outcome;
    // Not committed, the file is gone with it.
    const std::unique_ptr<QSaveFile> file = std::move(m_file);
    const QString name = m_pending.first();
    if (outcome != FtpGet::Outcome::Done) {
        // An updater the server publishes without a signed manifest is one
        // that cannot be verified.
        if (m_state == kStateWaitUpdater && outcome == FtpGet::Outcome::NotFound
            && name != QLatin1String(kUpdaterFile)) {
            Fail(tr("Update not verified..."), NotVerifiedText());
            return;
        }
        Fail(tr("Download Error..."), DownloadFailedText());
        return;
    }
    // Only the updater the verified manifest names is kept.
    if (name == QLatin1String(kUpdaterFile)
        && m_signature.CheckUpdater(result.sha256) != UpdateSignature::Outcome::Verified) {
        Fail(tr("Update not verified..."), NotVerifiedText());
        return;
    }
    if (!file->commit()) {
        Fail(tr("Download Error..."), DownloadFailedText());
        return;
    }
    if (!ManifestHolds(name))
        return;
    m_pending.removeFirst();
    if (!m_pending.isEmpty()) {
        GetFile(m_pending.first());
        return;
    }
    // 109 becomes 110, 129 becomes 130.
    ++m_state;
}

qint64 CUpdate::ByteLimit(const QString &name) const
{
    return name == QLatin1String(kUpdaterFile) ? updaterByteLimit : kMaxInfoBytes;
}

bool CUpdate::ManifestHolds(const QString &name)
{
    const QString updater = QLatin1String(kUpdaterFile);
    if (name != updater + QLatin1String(kSignatureSuffix))
        return true;
    QFile text(LocalPath(updater + QLatin1String(kManifestSuffix)));
    QFile signature(LocalPath(name));
    const bool read = text.open(QIODevice::ReadOnly) && signature.open(QIODevice::ReadOnly);
    // The updater itself is fetched only for a manifest signed for the
    // release on offer.
    if (!read
        || m_signature.CheckManifest(text.readAll(), signature.readAll(), m_productName, m_offeredVersion)
               != UpdateSignature::Outcome::Verified) {
        Fail(tr("Update not verified..."), NotVerifiedText());
        return false;
    }
    return true;
}

void CUpdate::Fail(const QString &line, const QString &message)
{
    List(line);
    m_pending.clear();
    if (!message.isEmpty())
        showMessage(message);
    // Ended only once the box is closed: the owner drops an ended check,
    // and the box's event loop would drop it under this tick.
    m_state = kStateIdle;
}

void CUpdate::Timer100ms()
{
    // The update question runs an event loop of its own; no tick steps the
    // machine while it is open.
    if (m_stepping)
        return;
    m_stepping = true;
    switch (m_state) {
    case kStateCheck:
        m_ui->m_listWidgetInfo->clear();
        // An update that could not be verified is never started, so none is
        // looked for.
        if (m_signature.KeyOutcome() != UpdateSignature::Outcome::Verified) {
            List(m_signature.KeyOutcome() == UpdateSignature::Outcome::NoKey
                     ? tr("No update key is set: updates cannot be verified.")
                     : tr("The update key is not valid: updates cannot be verified."));
            m_state = kStateIdle;
            break;
        }
        List(tr("Connect to server..."));
        List(tr("Get %1").arg(QLatin1String(kInfoFile)));
        m_state = kStateGetInfo;
        m_pending = QStringList{QLatin1String(kInfoFile)};
        GetFile(m_pending.first());
        break;
    case kStateGetInfo:
    case kStateWaitUpdater:
        WatchTransfer();
        break;
    case kStateCompare: {
        QFile file(LocalPath(QLatin1String(kInfoFile)));
        const QByteArray info = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        m_offeredVersion = OfferedVersion(info, m_productName, m_version);
        if (m_offeredVersion.isEmpty()) {
            List(tr("Up to Date..."));
            m_state = kStateDone;
            break;
        }
        List(tr("New update available..."));
        if (!isAdministrator()) {
            List(tr("Only an administrator can install an update."));
            m_state = kStateIdle;
            break;
        }
        m_state = askUpgrade() ? kStateGetUpdater : kStateDone;
        break;
    }
    case kStateGetUpdater: {
        const QString updater = QLatin1String(kUpdaterFile);
        List(tr("Get %1").arg(updater));
        m_state = kStateWaitUpdater;
        m_pending = QStringList{updater + QLatin1String(kManifestSuffix), updater + QLatin1String(kSignatureSuffix),
                                updater};
        GetFile(m_pending.first());
        break;
    }
    case kStateStartUpdater:
        StartUpgrade();
        break;
    case kStateClose:
        List(tr("Close Application..."));
        // As in Fail: the main window's closing may ask about readings not
        // saved yet, in boxes of its own.
        if (m_mainWindow)
            m_mainWindow->close();
        close();
        m_state = kStateIdle;
        break;
    case kStateDone:
        close();
        break;
    default:
        break;
    }
    m_stepping = false;
    if (HasEnded() && !m_endReported) {
        m_endReported = true;
        emit CheckEnded();
    }
}

void CUpdate::StartUpgrade()
{
    const QString updater = LocalPath(QLatin1String(kUpdaterFile));
    List(tr("Start Upgrade Process..."));
    // Run as the user, without a shell: the updater gets the installation
    // folder joined with the product name, and the running version.
    QFile(updater).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString workingFolder = QDir::currentPath();
    const bool started = QProcess::startDetached(
        updater, {workingFolder + QLatin1Char('/') + m_productName, m_version}, workingFolder);
    if (!started) {
        Fail(tr("Update not started..."), tr("Warning!\n\nThe updater could not be started."));
        return;
    }
    // The updater runs from the folder: it outlives this check.
    m_folder.setAutoRemove(false);
    m_state = kStateClose;
}
