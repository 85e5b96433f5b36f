#include "platform/volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
constexpr QChar kEntrySeparator = QLatin1Char(':');
constexpr QChar kLabelSeparator = QLatin1Char('=');
}

QList<Volumes::Volume> Volumes::List()
{
    QList<Volume> volumes;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady())
            continue;
        volumes.append(Volume{storage.name(), storage.rootPath(), false});
    }
    volumes.append(ParseExtra(qEnvironmentVariable(kExtraVolumesVariable)));
    return volumes;
}

QList<Volumes::Volume> Volumes::ParseExtra(const QString &text)
{
    QList<Volume> volumes;
    for (const QString &entry : text.split(kEntrySeparator, Qt::SkipEmptyParts)) {
        const int split = entry.indexOf(kLabelSeparator);
        if (split <= 0)
            continue;
        const QString folder = entry.mid(split + 1);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        volumes.append(Volume{entry.left(split), QDir(folder).absolutePath(), true});
    }
    return volumes;
}
