#include "mainwindow/autosteps.h"

#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "link/linkhost.h"
#include "link/loggername.h"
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
    std::unique_ptr<LoggerRecord::Readings> recording;
    {
        const auto locked = m_records.loggers.Lock();
        LoggerRecord *live = locked.RecordAtRow(row);
        if (!live || live->fromFile || live->viewCountdown != 0)
            return result;
        plan = MainLoop::PlanAutoSteps(*live, m_settings, rights, startSettingsOpen);
        if (plan.save || plan.pdf || plan.txt || plan.csv)
            recording = std::make_unique<LoggerRecord::Readings>(live->readings);
    }
    if (plan.startDownload) {
        if (m_hooks.startDownload)
            m_hooks.startDownload();
        result.downloadStarted = true;
        result.rebuildViews = plan.rebuildViews;
        return result;
    }
    if (recording) {
        if (plan.save && !Save(row, *recording, result))
            result.failed << tr("data file");
        if (plan.pdf && !WritePdf(row, *recording, plan.openPdf, result))
            result.failed << QStringLiteral("PDF");
        for (const auto &[wanted, extension] : {std::pair{plan.txt, FileCommands::kTxtExtension},
                                                std::pair{plan.csv, FileCommands::kCsvExtension}}) {
            if (wanted && !WriteExport(*recording, extension, result))
                result.failed << QString::fromLatin1(extension).toUpper();
        }
        if (!result.failed.isEmpty())
            result.notices << FailedText(m_settings.defaultPath)
                                  + tr("\nNot written for %1: %2.")
                                        .arg(LoggerName::Recorded(recording->recorded).Logger(),
                                             result.failed.join(QLatin1String(", ")));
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

bool AutoSteps::Save(int row, const LoggerRecord::Readings &recording, Result &result)
{
    const QString path = CFileStore::NextDataFileName(m_settings.defaultPath, recording);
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
        result.notices << tr(CFileStore::kTrimNotSavedWarning).arg(LoggerName::Recorded(recording.recorded).Logger());
    return true;
}

bool AutoSteps::WritePdf(int row, const LoggerRecord::Readings &recording, bool open, Result &result)
{
    const QString path = CFileStore::NextPdfFileName(m_settings.defaultPath, recording);
    {
        const auto locked = m_records.loggers.Lock();
        if (LoggerRecord *live = locked.RecordAtRow(row))
            live->pdfPath = path;
    }
    if (path.isEmpty() || !m_hooks.writePdf || !m_hooks.writePdf(path, recording))
        return false;
    result.written << path;
    if (open && m_hooks.openPdf)
        m_hooks.openPdf(path);
    return true;
}

bool AutoSteps::WriteExport(const LoggerRecord::Readings &recording, const char *extension, Result &result)
{
    const QString path = CFileStore::NextFreeFileName(m_settings.defaultPath, recording, extension);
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
