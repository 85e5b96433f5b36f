#include "mainwindow/autosteps.h"

#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "link/linkhost.h"
#include "link/loggerrecord.h"

#include <memory>

namespace {

constexpr const char *kDestinationWarning =
    "Warning!\n\nThe destination is not available or doesn't exist.\n%1";
constexpr const char *kNoDataFolderWarning =
    "Warning!\n\nNo default data folder is chosen. Choose one under File > Options, Default Path: "
    "the automatic steps after a download need it to write their files.";

} // namespace

AutoSteps::AutoSteps(LinkHost &records, const CFileStore &store, const AppSettings &settings,
                     FileCommands &files, Hooks hooks)
    : m_records(records), m_store(store), m_settings(settings), m_files(files), m_hooks(std::move(hooks))
{
}

AutoSteps::Result AutoSteps::Run(int row, const MainLoop::Rights &rights, bool startSettingsOpen)
{
    Result result;
    MainLoop::AutoStepPlan plan;
    // The file steps work on a copy of the recording: the link may write
    // the record meanwhile, and boxes opened below run nested ticks.
    std::unique_ptr<LoggerRecord::Readings> record;
    {
        const auto locked = m_records.loggers.Lock();
        LoggerRecord *live = locked.RecordAtRow(row);
        if (!live || live->fromFile || live->viewCountdown != 0)
            return result;
        plan = MainLoop::PlanAutoSteps(*live, m_settings, rights, startSettingsOpen);
        if (plan.save || plan.pdf || plan.txt || plan.csv)
            record = std::make_unique<LoggerRecord::Readings>(live->readings);
    }
    if (plan.startDownload) {
        if (m_hooks.startDownload)
            m_hooks.startDownload();
        result.downloadStarted = true;
        result.rebuildViews = plan.rebuildViews;
        return result;
    }
    if (record) {
        if (plan.save && !Save(row, *record, result))
            result.failed << tr("data file");
        if (plan.pdf && !WritePdf(row, *record, plan.openPdf, result))
            result.failed << QStringLiteral("PDF");
        for (const auto &[wanted, extension] : {std::pair{plan.txt, FileCommands::kTxtExtension},
                                                std::pair{plan.csv, FileCommands::kCsvExtension}}) {
            if (wanted && !WriteExport(*record, extension, result))
                result.failed << QString::fromLatin1(extension).toUpper();
        }
        if (!result.failed.isEmpty())
            result.notices << FailedText(m_settings.defaultPath)
                                  + tr("\nNot written for logger %1: %2.")
                                        .arg(record->recorded.serialNumber, result.failed.join(QLatin1String(", ")));
    }
    if (plan.email) {
        if (m_hooks.startEmail)
            m_hooks.startEmail(row);
        result.emailStarted = true;
    }
    // A box runs nested ticks that may drop a logger and move the rows, so
    // the boxes come once nothing more is done by the row.
    for (const QString &text : std::as_const(result.notices))
        Warn(text);
    return result;
}

QString AutoSteps::FailedText(const QString &folder)
{
    if (folder.isEmpty())
        return tr(kNoDataFolderWarning);
    return tr(kDestinationWarning).arg(folder);
}

bool AutoSteps::Save(int row, const LoggerRecord::Readings &record, Result &result)
{
    const QString path = CFileStore::NextDataFileName(m_settings.defaultPath, record);
    {
        const auto locked = m_records.loggers.Lock();
        if (LoggerRecord *live = locked.RecordAtRow(row))
            live->filePath = path;
    }
    // Saved only once the file holds the readings; otherwise closing asks.
    const CFileStore::SaveOutcome saved =
        path.isEmpty() ? CFileStore::SaveOutcome() : m_store.SaveDataFile(path, row);
    if (!saved)
        return false;
    {
        const auto locked = m_records.loggers.Lock();
        if (LoggerRecord *live = locked.RecordAtRow(row))
            live->saved = true;
    }
    result.written << path;
    if (saved.trimDropped)
        result.notices << tr(CFileStore::kTrimNotSavedWarning).arg(record.recorded.serialNumber);
    return true;
}

bool AutoSteps::WritePdf(int row, const LoggerRecord::Readings &record, bool open, Result &result)
{
    const QString path = CFileStore::NextPdfFileName(m_settings.defaultPath, record);
    {
        const auto locked = m_records.loggers.Lock();
        if (LoggerRecord *live = locked.RecordAtRow(row))
            live->pdfPath = path;
    }
    if (path.isEmpty() || !m_hooks.writePdf || !m_hooks.writePdf(path, record))
        return false;
    result.written << path;
    if (open && m_hooks.openPdf)
        m_hooks.openPdf(path);
    return true;
}

bool AutoSteps::WriteExport(const LoggerRecord::Readings &record, const char *extension, Result &result)
{
    const QString path = CFileStore::NextFreeFileName(m_settings.defaultPath, record, extension);
    if (path.isEmpty() || !m_hooks.exportInput)
        return false;
    const FileCommands::ExportInput input = m_hooks.exportInput();
    if (!input.rows
        || !CFileStore::ExportRows(path, *input.rows, input.titles, input.syncDateTime, input.fileCount,
                                   input.dateFormat))
        return false;
    result.written << path;
    return true;
}

void AutoSteps::Warn(const QString &text)
{
    if (m_files.hooks().warn)
        m_files.hooks().warn(text);
}
