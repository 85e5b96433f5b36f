#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files a device keeps on its own drive. The drive's contents are not ours:
// a file is used only when it is a regular file (never a symbolic link)
// whose canonical path lies inside the drive's root, so a crafted drive
// cannot point a write at the host's own files.
class DriveFile {
public:
    // The canonical path `path` would have, when it lies inside `root`
    // (compared canonically; the file itself need not exist yet); empty
    // otherwise, or when `path` names the root itself.
    static QString InsideRoot(const QString &root, const QString &path);
    // True when `path` is inside `root`, is a regular file and opens for
    // reading (it is closed again at once).
    static bool CanRead(const QString &root, const QString &path);
    // The whole file, when `path` is inside `root`, is a regular file and
    // holds at most `maxBytes` bytes; nothing otherwise.
    static std::optional<QByteArray> Read(const QString &root, const QString &path,
                                          qint64 maxBytes);
    // Replaces the contents of `path` with `bytes`: opened read-write and
    // truncated (created first when `create` is set and it does not exist),
    // every byte written, then flushed to the device. False when the file is
    // refused, cannot be opened, or any byte is not written or not flushed;
    // the file may then be truncated or partly written.
    static bool Rewrite(const QString &root, const QString &path, const QByteArray &bytes,
                        bool create);
};
