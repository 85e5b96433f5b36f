#pragma once

#include "mainwindow/filecommands.h"
#include "mainwindow/mainloop.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

class CFileStore;
class LinkHost;
struct AppSettings;

// The steps a record takes by itself once its readings are shown: the
// automatic download, then the data file, the PDF report, the TXT and CSV
// exports and the e-mail, as the settings and the user's rights ask. The
// window binds what needs it (the Download action, the report, the PDF
// viewer, the data table, the e-mail job); the files are written here, so
// the steps run and are tested without a window. GUI thread only.
class AutoSteps {
    Q_DECLARE_TR_FUNCTIONS(AutoSteps)

public:
    // What the window does for the steps. Any hook may be left empty.
    struct Hooks {
        // The Download action on the current logger.
        std::function<void()> startDownload;
        // The automatic e-mail of the record at the row.
        std::function<void(int row)> startEmail;
        // Writes the PDF report of a recording to the path; true when written.
        std::function<bool(const QString &path, const LoggerRecord::Readings &readings)> writePdf;
        // Shows a written PDF report in the viewer.
        std::function<void(const QString &path)> openPdf;
        // The rows and titles the TXT and CSV exports write.
        std::function<FileCommands::ExportInput()> exportInput;
    };

    // What one run did.
    struct Result {
        bool downloadStarted = false;
        // The record's readings are already in it: its views are rebuilt.
        bool rebuildViews = false;
        bool emailStarted = false;
        // The files written, in step order.
        QStringList written;
        // The steps that wrote nothing ("data file", "PDF", "TXT", "CSV"),
        // named together in one warning after the others have run.
        QStringList failed;
        // What the user is told once every step is done.
        QStringList notices;
    };

    // The records, the store and the settings (its default data folder)
    // outlive the object; warnings go through the file commands' hook.
    AutoSteps(LinkHost &records, const CFileStore &store, const AppSettings &settings,
              FileCommands &files, Hooks hooks);
    AutoSteps(const AutoSteps &) = delete;
    AutoSteps &operator=(const AutoSteps &) = delete;

    // The steps due for the record at the row, for a user with the rights;
    // none while the settings dialog of the start is open.
    Result Run(int row, const MainLoop::Rights &rights, bool startSettingsOpen);

    // Why files could not be written into the data folder.
    static QString FailedText(const QString &folder);

private:
    // False when no data file was written. Each names its file after the
    // recording.
    bool Save(int row, const LoggerRecord::Readings &recording, Result &result);
    bool WritePdf(int row, const LoggerRecord::Readings &recording, bool open, Result &result);
    bool WriteExport(const LoggerRecord::Readings &recording, const char *extension, Result &result);
    void Warn(const QString &text);

    LinkHost &m_records;
    const CFileStore &m_store;
    const AppSettings &m_settings;
    FileCommands &m_files;
    Hooks m_hooks;
};
