#include "files/cfilestore.h"

#include "link/loggerrecord.h"

#include <QFileInfo>

namespace {
constexpr int kFirstNumber = 1;
constexpr int kLastNumber = 999;
const QLatin1String kDataExtension("wlg");
const QLatin1String kPdfExtension("pdf");
const QChar kReplacement(QLatin1Char('_'));
// Names the files of a logger without a usable serial number.
constexpr const char *kFallbackName = "Logger";
} // namespace

QString CFileStore::SafeFileNamePart(const QString &serial)
{
    QString part = serial;
    for (QChar &c : part) {
        const ushort u = c.unicode();
        if (u == '/' || u == '\\' || u < 0x20 || u == 0x7F)
            c = kReplacement;
    }
    if (part.startsWith(QLatin1Char('.')))
        part[0] = kReplacement;
    // Nothing of the serial number left: a visible name rather than one
    // made of the extension alone, which would be a hidden file.
    if (part.count(kReplacement) == part.size())
        return QLatin1String(kFallbackName);
    return part;
}

QString CFileStore::RecordingFileStem(const LoggerRecord::Readings &readings)
{
    // The trip number is part of the name only for loggers without a trip
    // limit, whose trips would otherwise all share one name.
    const LoggerConfiguration &recorded = readings.recorded;
    QString stem = SafeFileNamePart(recorded.serialNumber);
    if (recorded.maxTrips == kUnlimitedTrips)
        stem += QString::asprintf("_%04d", recorded.tripCount);
    return stem;
}

QString CFileStore::NextFreeFileName(const QString &folder, const LoggerRecord::Readings &readings,
                                     const QString &extension)
{
    if (folder.isEmpty())
        return QString();
    const QString stem = folder + QLatin1Char('/') + RecordingFileStem(readings);
    const QString suffix = QLatin1Char('.') + extension;

    const QString plain = stem + suffix;
    if (!QFileInfo::exists(plain))
        return plain;
    for (int n = kFirstNumber; n <= kLastNumber; ++n) {
        const QString numbered = stem + QString::asprintf("_%03d", n) + suffix;
        if (!QFileInfo::exists(numbered))
            return numbered;
    }
    return QString();
}

QString CFileStore::NextDataFileName(const QString &folder, const LoggerRecord::Readings &readings)
{
    return NextFreeFileName(folder, readings, kDataExtension);
}

QString CFileStore::NextPdfFileName(const QString &folder, const LoggerRecord::Readings &readings)
{
    return NextFreeFileName(folder, readings, kPdfExtension);
}
