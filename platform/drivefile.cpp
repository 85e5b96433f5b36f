#include "platform/drivefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a file of the drive without following a symbolic link in its last
// component and checks, on the open handle, that it is a regular file; -1
// when refused. Non-blocking, so a FIFO put in the file's place cannot hang
// the open; regular files ignore the flag.
int OpenRegular(const QString &canonicalPath, int flags)
{
    const QByteArray native = QFile::encodeName(canonicalPath);
    const int fd = ::open(native.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

QString DriveFile::InsideRoot(const QString &root, const QString &path)
{
    if (root.isEmpty() || path.isEmpty())
        return QString();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QFileInfo file(path);
    const QString parent = file.absoluteDir().canonicalPath();
    if (canonicalRoot.isEmpty() || parent.isEmpty() || file.fileName().isEmpty())
        return QString();
    const QString candidate = QDir(parent).filePath(file.fileName());
    const QString rootPrefix =
        canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot : canonicalRoot + QLatin1Char('/');
    if (!candidate.startsWith(rootPrefix) || candidate.size() == rootPrefix.size())
        return QString();
    // A link, even one that points back inside the drive, is refused.
    const QFileInfo target(candidate);
    if (target.isSymLink() || (target.exists() && !target.isFile()))
        return QString();
    return candidate;
}

bool DriveFile::CanRead(const QString &root, const QString &path)
{
    const QString inside = InsideRoot(root, path);
    if (inside.isEmpty())
        return false;
    const int fd = OpenRegular(inside, O_RDONLY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::optional<QByteArray> DriveFile::Read(const QString &root, const QString &path,
                                          qint64 maxBytes)
{
    const QString inside = InsideRoot(root, path);
    if (inside.isEmpty())
        return std::nullopt;
    const int fd = OpenRegular(inside, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte more than allowed tells a file that is too long.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool DriveFile::Rewrite(const QString &root, const QString &path, const QByteArray &bytes,
                        bool create)
{
    const QString inside = InsideRoot(root, path);
    if (inside.isEmpty())
        return false;
    const int fd = OpenRegular(inside, O_RDWR | O_TRUNC | (create ? O_CREAT : 0));
    if (fd < 0)
        return false;
    // The device reads the file as soon as it is on its medium; a write
    // that only reached the host's cache has not programmed anything.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    return ok;
}
