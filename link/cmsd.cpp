#include "link/cmsd.h"

#include "link/configimage.h"
#include "link/linkhost.h"
#include "platform/drivefile.h"
#include "platform/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

// Resources of a static library are registered by hand; outside any
// namespace, as the macro requires.
static void InitUsbTableResource()
{
    Q_INIT_RESOURCE(usbtable);
}

namespace {
constexpr int kLoggerEpochYear = 2000;
// First byte of the clock line: the logger's set-clock command.
constexpr int kClockCommand = 0x31;
}

CMsd::CMsd(LinkHost *host, QObject *parent) : QThread(parent), m_host(host)
{
    InitUsbTableResource();
}

CMsd::~CMsd()
{
    RequestStop();
    wait();
}

QString CMsd::UsbFilePath() const
{
    QMutexLocker locker(&m_lock);
    return m_usbFilePath;
}

void CMsd::ClearUsbFilePath()
{
    QMutexLocker locker(&m_lock);
    m_usbFilePath.clear();
}

QString CMsd::UsbFileName() const
{
    QMutexLocker locker(&m_lock);
    return m_usbFileName;
}

QString CMsd::DriveRoot() const
{
    QMutexLocker locker(&m_lock);
    return m_driveRoot;
}

void CMsd::RequestStop()
{
    QMutexLocker locker(&m_lock);
    m_stopRequested = true;
    m_wake.wakeAll();
}

void CMsd::SetTurnInterval(int milliseconds)
{
    QMutexLocker locker(&m_lock);
    m_turnIntervalMs = milliseconds;
}

void CMsd::run()
{
    QMutexLocker locker(&m_lock);
    while (!m_stopRequested) {
        locker.unlock();
        Turn();
        locker.relock();
        if (m_stopRequested)
            break;
        m_wake.wait(&m_lock, static_cast<unsigned long>(m_turnIntervalMs));
    }
}

bool CMsd::MayAttach() const
{
    return m_host != nullptr && m_host->LoggedIn()
           && (m_host->CanDownload() || m_host->CanConfigure());
}

void CMsd::Turn()
{
    if (!MayAttach())
        return;
    const QString path = UsbFilePath();
    if (state.load() == kIdle && path.isEmpty()) {
        if (!FindLoggerDrive()) {
            m_refused.reset();
            return;
        }
        const QString root = DriveRoot();
        const DriveFiles files = FilesOf(root, UsbFilePath());
        // A drive refused as it stands is not read again every second.
        if (m_refused && *m_refused == files) {
            ClearUsbFilePath();
            return;
        }
        const QString reason = RefusalReason(files.dataFilePath);
        if (!reason.isEmpty()) {
            // Named once per plugging: attaching a drive the link cannot use
            // would drop it a turn later and attach it again, over and over.
            // The drive stays plugged in across a logout, so the next user
            // is told of it too.
            ClearUsbFilePath();
            const bool named = m_refused && m_refused->root == root;
            m_refused = files;
            if (!named)
                m_host->PostNoticeForAnyUser(tr("Warning!\n\nThe USB logger drive %1 was ignored: %2")
                                                 .arg(QDir::toNativeSeparators(root), reason));
            return;
        }
        m_refused.reset();
        int expected = kIdle;
        state.compare_exchange_strong(expected, kFound);
        return;
    }
    if (state.load() == kAttached && !path.isEmpty() && !CommandFileExists(path)) {
        ClearUsbFilePath();
        int expected = kAttached;
        state.compare_exchange_strong(expected, kGone);
    }
}

bool CMsd::FindLoggerDrive()
{
    for (const Volumes::Volume &volume : Volumes::List()) {
        if (volume.label != QLatin1String(kVolumeLabel))
            continue;
        // An emulated drive is plugged in while it holds the command file,
        // so taking the file away is unplugging it.
        const QFileInfo commandFile(QDir(volume.rootPath).filePath(kCommandFileName));
        if (volume.emulated && !commandFile.exists() && !commandFile.isSymLink())
            continue;
        const QDir root(volume.rootPath);
        const QStringList names =
            root.entryList(QStringList{QLatin1String(kDataFileFilter)},
                           QDir::Files | QDir::NoSymLinks, QDir::Name);
        QMutexLocker locker(&m_lock);
        if (!names.isEmpty())
            m_usbFileName = names.first();
        m_driveRoot = root.absolutePath();
        // Without a data file the path is the root, as at the first plugging,
        // and the drive is refused for want of one. The name found earlier
        // names no data file then: it may even be a folder now, which would
        // be taken for the root and blamed for a missing CMD.TXT.
        m_usbFilePath = root.filePath(names.isEmpty() ? QString() : m_usbFileName);
        return true;
    }
    return false;
}

QString CMsd::RefusalReason(const QString &path) const
{
    if (!CommandFileExists(path))
        return tr("its command file %1 is not a regular file on the drive, or cannot be read.")
            .arg(QLatin1String(kCommandFileName));
    const std::optional<QByteArray> bytes = ReadDataFile(path);
    if (!bytes)
        return tr("it holds no data file %1 that is a regular file on the drive and no longer "
                  "than a logger's memory.").arg(QLatin1String(kDataFileFilter));
    // Holds not even the logger's configuration.
    if (bytes->isEmpty())
        return tr("its data file %1 is empty.").arg(QFileInfo(path).fileName());
    return QString();
}

CMsd::FileStamp CMsd::StampOf(const QString &path)
{
    // Not following links: a link is refused whatever it points at.
    const QFileInfo info(path);
    FileStamp stamp;
    stamp.present = info.exists() || info.isSymLink();
    stamp.linkTarget = info.isSymLink() ? info.symLinkTarget() : QString();
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    stamp.changed = info.metadataChangeTime();
    return stamp;
}

CMsd::DriveFiles CMsd::FilesOf(const QString &root, const QString &dataFilePath)
{
    return {root, dataFilePath, StampOf(CommandFilePath(dataFilePath)), StampOf(dataFilePath)};
}

QString CMsd::CommandFilePath(const QString &dataFilePath)
{
    // A drive found without a data file gives its root as the path.
    const QFileInfo info(dataFilePath);
    const QDir folder = info.isDir() ? QDir(dataFilePath) : info.absoluteDir();
    return folder.filePath(kCommandFileName);
}

std::optional<QByteArray> CMsd::ReadDataFile(const QString &path) const
{
    return DriveFile::Read(DriveRoot(), path, kMaxDataFileBytes);
}

bool CMsd::CommandFileExists(const QString &path) const
{
    return DriveFile::CanRead(DriveRoot(), CommandFilePath(path));
}

QDateTime CMsd::LoggerWallClock() const
{
    const QDateTime now = m_host->clock();
    const std::optional<qint64> offset = LinkHost::ZoneOffsetSeconds(m_host->CurrentLinkSettings());
    if (!offset)
        return now.toLocalTime();
    // The zone's wall clock, whole seconds of offset.
    return now.toUTC().addSecs(*offset);
}

QByteArray CMsd::ClockLine(const QDateTime &wallClock)
{
    const QDate date = wallClock.date();
    const QTime time = wallClock.time();
    return QString::asprintf(".%02X%02X%02X%02X%02X%02X%02X%02X\r\n", kClockCommand, time.hour(),
                             time.minute(), time.second(), date.dayOfWeek(), date.day(),
                             date.month(), date.year() - kLoggerEpochYear)
        .toLatin1();
}

bool CMsd::WriteClockCommand(const LoggerRecord &record) const
{
    if (record.usbFilePath.isEmpty())
        return false;
    return DriveFile::Rewrite(DriveRoot(), CommandFilePath(record.usbFilePath),
                              ClockLine(LoggerWallClock()), true);
}

QByteArray CMsd::ProgramFileImage(const quint8 *deviceOrderConfig)
{
    InitUsbTableResource();
    QFile table(QString::fromLatin1(kTableResource));
    if (!table.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray tableBytes = table.read(kTableBytes);
    if (tableBytes.size() != kTableBytes)
        return QByteArray();
    QByteArray image;
    image.reserve(kProgramFileBytes);
    image.append(reinterpret_cast<const char *>(deviceOrderConfig), kConfigBytes);
    image.append(tableBytes);
    image.append(QByteArray(kErasedBytes, kErasedByte));
    return image;
}

bool CMsd::ProgramLogger(const LoggerRecord &record)
{
    m_programImage.clear();
    // A clock line first, as the logger expects; whether it arrived is
    // judged by the one written after the data file.
    WriteClockCommand(record);

    std::array<quint8, kConfigImageBytes> config = record.imageToProgram;
    ConfigToDeviceOrder(config.data());
    m_programImage = ProgramFileImage(config.data());
    if (m_programImage.isEmpty())
        return false;
    // The data file is the logger's own; it is rewritten in place, never
    // created.
    if (!DriveFile::Rewrite(DriveRoot(), record.usbFilePath, m_programImage, false))
        return false;
    return WriteClockCommand(record);
}

void CMsd::SwapField(quint8 *buffer, int offset, int bits)
{
    LinkHost::SwapBytes(buffer, offset, bits);
}

namespace {
void SwapConverted(quint8 *buffer)
{
    using namespace ConfigImage::Usb;
    for (int offset : kConvertedWords)
        CMsd::SwapField(buffer, offset, 16);
    for (int offset : kConvertedDwords)
        CMsd::SwapField(buffer, offset, 32);
}
}

void CMsd::ConfigToHostOrder(quint8 *buffer)
{
    SwapConverted(buffer);
    for (int offset : ConfigImage::Usb::kPackedDateTimes)
        SwapField(buffer, offset, 32);
}

void CMsd::ConfigToDeviceOrder(quint8 *buffer)
{
    SwapConverted(buffer);
}
