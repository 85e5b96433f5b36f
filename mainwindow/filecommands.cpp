#include "mainwindow/filecommands.h"

#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "files/tablerowsource.h"
#include "link/cmsd.h"
#include "link/linkhost.h"
#include "link/loggername.h"
#include "link/loggerrecord.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
const QLatin1String kAttachmentRootTemplate("/VentraPlus-XXXXXX");
const QLatin1String kAttachmentFolderTemplate("/mail-XXXXXX");

QString Extension(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

bool Is(const QString &extension, const char *ours)
{
    return extension == QLatin1String(ours);
}

// Two names of one file compare equal: links and "." or ".." steps
// resolved. A file that does not exist keeps its absolute, cleaned path.
QString FileKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
} // namespace

FileCommands::FileCommands(LinkHost &host, const CFileStore &store, const AppSettings &settings,
                           Hooks hooks)
    : m_host(host), m_store(store), m_settings(settings), m_hooks(std::move(hooks))
{
}

FileCommands::~FileCommands() = default;

FileCommands::OpenKind FileCommands::KindOfPath(const QString &path)
{
    const QString extension = Extension(path);
    if (Is(extension, kDataExtension) || Is(extension, kOldDataExtension))
        return OpenKind::DataFile;
    if (Is(extension, kLcfExtension))
        return OpenKind::Lcf;
    return OpenKind::Other;
}

QVector<FileCommands::OpenedFile> FileCommands::OpenFiles(const QStringList &paths)
{
    QVector<OpenedFile> opened;
    for (const QString &path : paths) {
        OpenedFile file;
        file.kind = path.isEmpty() ? OpenKind::Other : KindOfPath(path);
        if (file.kind == OpenKind::Other || !QFileInfo(path).isFile())
            continue;
        file.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());

        // The data file is read once: its sum is checked on the bytes that
        // are then loaded.
        std::optional<QByteArray> bytes;
        if (file.kind == OpenKind::DataFile) {
            // A file that cannot be read is passed over like an unknown one;
            // only a file that was read and fails its sum is corrupted.
            bytes = CFileStore::ReadWholeFile(file.path);
            if (!bytes)
                continue;
            if (!CFileStore::ChecksumValid(*bytes)) {
                Warn(QString::fromLatin1(kCorruptedFileWarning));
                break;
            }
        }

        file.row = RowOfOpenedFile(file.path);
        if (file.row < 0) {
            auto record = std::make_unique<LoggerRecord>();
            const bool loaded = file.kind == OpenKind::DataFile
                ? bool(m_store.OpenDataBytes(*bytes, *record, &CMsd::ConfigToHostOrder))
                : m_store.ImportLcf(file.path, *record);
            if (!loaded)
                continue;
            if (file.kind == OpenKind::DataFile)
                Audit(QLatin1String(kAuditLoadedFile) + file.path);
            record->sourcePath = file.path;
            record->filePath = QFileInfo(file.path).fileName();
            record->dataPresent = true;
            file.row = m_host.loggers.Append(*record);
            file.appended = true;
        } else {
            m_host.loggers.Edit(file.row, [](LoggerRecord &record) { record.dataPresent = true; });
        }
        if (file.kind == OpenKind::DataFile)
            m_host.programTimesRequest.store(true);
        opened.append(file);
        if (m_hooks.fileOpened)
            m_hooks.fileOpened(file);
    }
    return opened;
}

int FileCommands::RowOfOpenedFile(const QString &path) const
{
    const QString key = FileKey(path);
    const auto locked = m_host.loggers.Lock();
    for (int row = locked->size() - 1; row >= 0; --row) {
        const QString &source = locked->at(row).sourcePath;
        if (!source.isEmpty() && FileKey(source) == key)
            return row;
    }
    return -1;
}

std::optional<FileCommands::SaveAsTarget>
FileCommands::SaveAsTargetFor(const QString &typed, bool severalRows, const QString &selectedFilter)
{
    if (typed.isEmpty())
        return std::nullopt;
    const QString extension = Extension(typed);
    if (Is(extension, kTxtExtension))
        return SaveAsTarget{typed, SaveFormat::Txt};
    if (Is(extension, kCsvExtension))
        return SaveAsTarget{typed, SaveFormat::Csv};
    if (severalRows) {
        // Several records only go to a readings export.
        if (selectedFilter.startsWith(QLatin1String(kCsvExtension)))
            return SaveAsTarget{typed + QLatin1Char('.') + QLatin1String(kCsvExtension), SaveFormat::Csv};
        return SaveAsTarget{typed + QLatin1Char('.') + QLatin1String(kTxtExtension), SaveFormat::Txt};
    }
    if (Is(extension, kPdfExtension))
        return SaveAsTarget{typed, SaveFormat::Pdf};
    if (Is(extension, kDataExtension) || Is(extension, kOldDataExtension))
        return SaveAsTarget{typed, SaveFormat::DataFile};
    return SaveAsTarget{typed + QLatin1Char('.') + QLatin1String(kDataExtension), SaveFormat::DataFile};
}

QString FileCommands::ProposedSaveAsName(const LoggerRecord::Readings &readings, const QString &folder,
                                         bool severalRows)
{
    QString name = CFileStore::NextDataFileName(folder, readings);
    if (severalRows)
        name.remove(QLatin1Char('.') + QLatin1String(kDataExtension));
    return name;
}

QString FileCommands::SavePath(const LoggerRecord &record)
{
    QString path;
    if (record.filePath.isEmpty())
        return path;
    if (QFileInfo(record.filePath).isAbsolute())
        path = record.filePath;
    // A record opened from a data file shows only the file's name; it
    // belongs to the file it was opened from, never to one of that name in
    // the program's working folder.
    else if (!record.sourcePath.isEmpty() && QFileInfo(record.sourcePath).fileName() == record.filePath)
        path = record.sourcePath;
    // Only our own data files are written over: an imported ".lcf" file
    // stays as the other logger's software wrote it.
    return KindOfPath(path) == OpenKind::DataFile ? path : QString();
}

QString FileCommands::DataPathBeside(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return path + QLatin1Char('.') + QLatin1String(kDataExtension);
    return path.left(path.size() - suffix.size()) + QLatin1String(kDataExtension);
}

QString FileCommands::PdfPath(const LoggerRecord::Readings &readings, const QString &path, const QString &folder)
{
    return path.isEmpty() ? CFileStore::NextPdfFileName(folder, readings) : path;
}

QString FileCommands::AttachmentFileName(const LoggerRecord::Readings &readings, const QString &type)
{
    const QString name = CFileStore::RecordingFileStem(readings);
    const QString &extension = type;
    const bool known = Is(extension, kDataExtension) || Is(extension, kTxtExtension)
        || Is(extension, kCsvExtension) || Is(extension, kPdfExtension)
        || Is(extension, kJpgExtension);
    return name + QLatin1Char('.') + (known ? extension : QLatin1String(kDataExtension));
}

void FileCommands::RunGraphCommand(GraphCommand command, LinkHost &host, AppSettings &settings)
{
    switch (command) {
    case GraphCommand::Trim:
        settings.graphZoomMode = false;
        settings.graphTrimMode = true;
        host.window->m_rebuildViews.store(true);
        return;
    case GraphCommand::Zoom: {
        const auto locked = host.loggers.Lock();
        // Cursors placed but not applied are dropped; a trimmed view keeps
        // the cursors it was cut to.
        LoggerRecord::Readings *readings = locked.ReadingsAtRow(host.currentLogger.load());
        if (readings != nullptr && !readings->viewStored) {
            readings->cursor2 = 0;
            readings->cursor1 = 0;
        }
        settings.graphZoomMode = true;
        settings.graphTrimMode = false;
        host.window->m_rebuildViews.store(true);
        return;
    }
    case GraphCommand::TrimApply:
        settings.graphZoomMode = true;
        settings.graphTrimMode = false;
        host.ApplyTrim();
        return;
    case GraphCommand::TrimReset:
        host.ResetTrim();
        settings.graphZoomMode = true;
        settings.graphTrimMode = false;
        return;
    }
}

bool FileCommands::Save(int row)
{
    QString path;
    {
        const auto locked = m_host.loggers.Lock();
        const LoggerRecord *record = locked.RecordAtRow(row);
        if (record == nullptr)
            return false;
        path = SavePath(*record);
    }
    if (path.isEmpty())
        return false;
    const DataFileWrite written = WriteDataFile(row, path);
    if (!written.written) {
        Warn(QString::fromLatin1(kWriteFailedWarning).arg(path));
        return false;
    }
    Audit(QLatin1String(kAuditSaveFile) + path);
    WarnIfAny(written.trimWarning);
    return true;
}

bool FileCommands::SaveAs(int row, const SaveAsTarget &target, const OutputSources &sources)
{
    {
        const auto locked = m_host.loggers.Lock();
        if (locked.RecordAtRow(row) == nullptr)
            return false;
    }
    // Boxes wait until the record is done with: their event loops may move
    // the rows.
    QString written;
    QString nextFilePath;
    QString afterwards;
    bool pdf = false;
    switch (target.format) {
    case SaveFormat::DataFile: {
        const DataFileWrite write = WriteDataFile(row, target.path);
        if (write.written)
            written = target.path;
        afterwards = write.trimWarning;
        nextFilePath = target.path;
        break;
    }
    case SaveFormat::Txt:
    case SaveFormat::Csv:
        written = WriteExport(target.path, sources.exportInput).value_or(QString());
        // A later Save writes the data file beside the export, not over it.
        nextFilePath = DataPathBeside(target.path);
        break;
    case SaveFormat::Pdf:
        // WritePdf shows its own warning.
        if (WritePdf(row, target.path, sources.writePdf).isEmpty())
            return false;
        written = target.path;
        nextFilePath = DataPathBeside(target.path);
        pdf = true;
        break;
    }
    if (written.isEmpty()) {
        Warn(QString::fromLatin1(kWriteFailedWarning).arg(target.path));
        return false;
    }
    m_host.loggers.Edit(row, [&nextFilePath](LoggerRecord &record) { record.filePath = nextFilePath; });
    Audit(QLatin1String(kAuditSaveFile) + written);
    WarnIfAny(afterwards);
    if (pdf)
        NoticePdfSaved(written);
    return true;
}

bool FileCommands::GeneratePdf(int row, const QString &path)
{
    const QString written = WritePdf(row, path, [this, row](const QString &pdfPath) {
        return m_hooks.writePdf && m_hooks.writePdf(row, pdfPath);
    });
    if (written.isEmpty())
        return false;
    NoticePdfSaved(written);
    return true;
}

QString FileCommands::WritePdf(int row, const QString &path, const std::function<bool(const QString &path)> &write)
{
    QString pdfPath;
    {
        const auto locked = m_host.loggers.Lock();
        const LoggerRecord::Readings *readings = locked.ReadingsAtRow(row);
        if (readings == nullptr)
            return QString();
        pdfPath = PdfPath(*readings, path, m_settings.defaultPath);
    }
    if (pdfPath.isEmpty())
        return QString();
    if (!write || !write(pdfPath)) {
        Warn(QString::fromLatin1(kWriteFailedWarning).arg(pdfPath));
        return QString();
    }
    m_host.loggers.Edit(row, [&pdfPath](LoggerRecord &record) { record.pdfPath = pdfPath; });
    Audit(QLatin1String(kAuditCreatePdf) + pdfPath);
    return pdfPath;
}

void FileCommands::NoticePdfSaved(const QString &path) const
{
    if (m_hooks.notice)
        m_hooks.notice(QLatin1String(kPdfSavedNotice) + path, kPdfSavedNoticeSeconds);
}

QString FileCommands::MakeAttachment(int row, const QString &type, const ExportInput &exportInput)
{
    {
        const auto locked = m_host.loggers.Lock();
        if (locked.RecordAtRow(row) == nullptr)
            return QString();
    }
    const QString folder = NewAttachmentFolder();
    if (folder.isEmpty())
        return QString();
    OutputSources sources;
    sources.exportInput = exportInput;
    if (m_hooks.writePdf)
        sources.writePdf = [this, row](const QString &path) { return m_hooks.writePdf(row, path); };
    sources.writeGraphPicture = m_hooks.writeGraphPicture;
    // A file that cannot be written is still named: the mail then carries
    // an empty attachment and the sender reports its own outcome.
    return PutAttachment(row, type, folder, sources).first;
}

QString FileCommands::WriteAttachment(int row, const QString &type, const QString &folder,
                                      const OutputSources &sources)
{
    const std::pair<QString, bool> put = PutAttachment(row, type, folder, sources);
    return put.second ? put.first : QString();
}

std::pair<QString, bool> FileCommands::PutAttachment(int row, const QString &type, const QString &folder,
                                                     const OutputSources &sources)
{
    QString name;
    {
        const auto locked = m_host.loggers.Lock();
        const LoggerRecord::Readings *readings = locked.ReadingsAtRow(row);
        if (readings == nullptr)
            return {QString(), false};
        name = AttachmentFileName(*readings, type);
    }
    const QString path = folder + QLatin1Char('/') + name;
    bool written = false;
    if (type == QLatin1String(kDataExtension))
        written = bool(m_store.SaveDataFile(path, row));
    else if (type == QLatin1String(kTxtExtension) || type == QLatin1String(kCsvExtension))
        written = WriteExport(path, sources.exportInput).has_value();
    else if (type == QLatin1String(kPdfExtension) && sources.writePdf)
        written = sources.writePdf(path);
    else if (type == QLatin1String(kJpgExtension) && sources.writeGraphPicture)
        written = sources.writeGraphPicture(path);
    return {path, written};
}

QString FileCommands::AttachmentFolder() const
{
    return m_attachmentRoot ? m_attachmentRoot->path() : QString();
}

QString FileCommands::NewAttachmentFolder()
{
    if (!m_attachmentRoot) {
        // QTemporaryDir makes the folder readable by its owner only.
        auto root = std::make_unique<QTemporaryDir>(QDir::tempPath() + kAttachmentRootTemplate);
        if (!root->isValid())
            return QString();
        m_attachmentRoot = std::move(root);
    }
    // Every attachment gets a folder of its own, so two mails of the same
    // logger under way at once never remove each other's file.
    QTemporaryDir folder(m_attachmentRoot->path() + kAttachmentFolderTemplate);
    if (!folder.isValid())
        return QString();
    folder.setAutoRemove(false);
    return folder.path();
}

FileCommands::DataFileWrite FileCommands::WriteDataFile(int row, const QString &path)
{
    const CFileStore::SaveOutcome saved = m_store.SaveDataFile(path, row);
    if (!saved)
        return {};
    QString logger;
    m_host.loggers.Edit(row, [&logger](LoggerRecord &record) {
        record.saved = true;
        logger = LoggerName::Recorded(record.readings.recorded).Logger();
    });
    DataFileWrite written;
    written.written = true;
    if (saved.trimDropped)
        written.trimWarning = QString::fromLatin1(CFileStore::kTrimNotSavedWarning).arg(logger);
    return written;
}

std::optional<QString> FileCommands::WriteExport(const QString &path, const ExportInput &input)
{
    if (!input.rows)
        return std::nullopt;
    return CFileStore::ExportRows(path, *input.rows, input.titles, input.syncDateTime,
                                   input.fileCount, input.dateFormat);
}

void FileCommands::WarnIfAny(const QString &text) const
{
    if (!text.isEmpty())
        Warn(text);
}

void FileCommands::Warn(const QString &text) const
{
    if (m_hooks.warn)
        m_hooks.warn(text);
}

void FileCommands::Audit(const QString &message) const
{
    if (m_hooks.audit)
        m_hooks.audit(message);
}
