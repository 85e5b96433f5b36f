#pragma once

#include "link/loggerrecord.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class CFileStore;
class LinkHost;
class QTemporaryDir;
struct AppSettings;
class TableRowSource;

// The file work behind the main window's file commands: opening a batch of
// data files into the logger list, Save and Save As by the typed name, the
// PDF report name, the attachment files of the e-mails, and the graph mouse
// modes. The window binds the hooks (its boxes, the audit trail, the list
// refreshes) and the writers that need widgets (PDF report, graph picture);
// everything else happens here, so it runs and is tested without a window.
// GUI thread only.
class FileCommands {
public:
    // Texts of the boxes and audit entries.
    static constexpr const char *kCorruptedFileWarning =
        "Warning!\n\nUnable to open this WLG file.\nFile corrupted.";
    static constexpr const char *kWriteFailedWarning =
        "Warning!\n\nThe destination is not available or doesn't exist.\n%1";
    static constexpr const char *kAuditLoadedFile = "Loaded file: ";
    static constexpr const char *kAuditSaveFile = "Save file: ";
    static constexpr const char *kAuditCreatePdf = "Create PDF: ";
    static constexpr const char *kAuditPrintPdf = "Print PDF: ";

    // Extensions, lower case without the dot.
    static constexpr const char *kDataExtension = "wlg";
    static constexpr const char *kOldDataExtension = "zlq";
    static constexpr const char *kLcfExtension = "lcf";
    static constexpr const char *kTxtExtension = "txt";
    static constexpr const char *kCsvExtension = "csv";
    static constexpr const char *kPdfExtension = "pdf";
    static constexpr const char *kJpgExtension = "jpg";

    // --- Opening files -----------------------------------------------------
    enum class OpenKind { Other, DataFile, Lcf };
    // By the extension of the file name, in any case.
    static OpenKind KindOfPath(const QString &path);

    struct OpenedFile {
        QString path;
        OpenKind kind = OpenKind::Other;
        int row = -1;
        // A new row was appended; otherwise the file was already open there.
        bool appended = false;
    };

    // --- Save and Save As --------------------------------------------------
    enum class SaveFormat { DataFile, Txt, Csv, Pdf };
    struct SaveAsTarget {
        QString path;
        SaveFormat format = SaveFormat::DataFile;
    };
    // What the name typed in the Save As dialog writes. The extension
    // decides, in any case; a name without one of ours gets ".wlg" (with
    // several rows selected only the text exports exist, and the selected
    // filter's extension, ".txt" by default, is added instead). Nothing for
    // an empty name (the dialog was cancelled).
    static std::optional<SaveAsTarget> SaveAsTargetFor(const QString &typed, bool severalRows,
                                                       const QString &selectedFilter = QString());
    // The name the Save As dialog proposes: the next free data file name of
    // the recording in the folder, without ".wlg" when several rows are
    // exported together.
    static QString ProposedSaveAsName(const LoggerRecord::Readings &readings, const QString &folder,
                                      bool severalRows);
    // The full path Save writes the record to: its own data file. Empty
    // when the record has no data file of its own yet (an imported ".lcf"
    // file is none), and Save As must ask for one.
    static QString SavePath(const LoggerRecord &record);
    // The data file name beside an export: the extension replaced by ".wlg".
    static QString DataPathBeside(const QString &path);

    // What the readings exports write: the rows and titles of a data table,
    // and how several records were lined up.
    struct ExportInput {
        // The data table's rows; must outlive the export.
        const TableRowSource *rows = nullptr;
        QStringList titles;
        bool syncDateTime = true;
        int fileCount = 1;
        int dateFormat = 0;
    };
    // What the files of a record are made from, taken by the caller before
    // anything could move the rows: the readings exports' rows, and writers
    // of the PDF report and the graph picture (true when written; an empty
    // writer writes nothing).
    struct OutputSources {
        ExportInput exportInput;
        std::function<bool(const QString &path)> writePdf;
        std::function<bool(const QString &path)> writeGraphPicture;
    };

    // --- PDF report and attachments ----------------------------------------
    // The PDF report path: the given path, or the next free PDF name of the
    // recording in the folder. Empty when there is none.
    static QString PdfPath(const LoggerRecord::Readings &readings, const QString &path, const QString &folder);
    // The attachment file name of a recording for the type word: the serial
    // number, with "_" and the trip count in four digits for a logger
    // without trip limit, and the type word as extension ("wlg" for an
    // unknown type).
    static QString AttachmentFileName(const LoggerRecord::Readings &readings, const QString &type);

    // --- Graph mouse modes ---------------------------------------------------
    enum class GraphCommand { Zoom, Trim, TrimApply, TrimReset };
    // Sets the mode bits and runs the trim operation of the command on the
    // host's current record; the caller then updates the actions.
    static void RunGraphCommand(GraphCommand command, LinkHost &host, AppSettings &settings);

    // --- The object ----------------------------------------------------------
    // What the window does around the file work. Any hook may be left empty.
    struct Hooks {
        // A warning box (the text begins with "Warning!").
        std::function<void(const QString &text)> warn;
        // An audit-trail entry; the hook writes it only while a user is
        // logged in.
        std::function<void(const QString &message)> audit;
        // A file of an open batch is in the list at the row; the window
        // selects it. Called in batch order, before a later file is read.
        std::function<void(const OpenedFile &file)> fileOpened;
        // A notice shown for some seconds ("PDF saved: ").
        std::function<void(const QString &text, int seconds)> notice;
        // Writers that need the window; true when the file was written.
        std::function<bool(int row, const QString &path)> writePdf;
        std::function<bool(const QString &path)> writeGraphPicture;
    };

    // The settings give the default data folder; all three must outlive
    // the object.
    FileCommands(LinkHost &host, const CFileStore &store, const AppSettings &settings, Hooks hooks);
    ~FileCommands();
    FileCommands(const FileCommands &) = delete;
    FileCommands &operator=(const FileCommands &) = delete;

    Hooks &hooks() { return m_hooks; }

    // Opens the files in order: a data file's checksum first (a bad one
    // shows the corrupted-file warning and leaves it and every later file
    // unopened), ".lcf" files imported, other and unreadable files passed
    // over. A file already open (same canonical path) is selected again
    // instead of being loaded twice. The opened files, in order.
    QVector<OpenedFile> OpenFiles(const QStringList &paths);
    // Row of the record opened from the file, the last one when several;
    // -1 when none.
    int RowOfOpenedFile(const QString &path) const;

    // Writes the record at the row to SavePath; false (with a warning) when
    // it cannot be written. Only a written file marks the record saved and
    // is audited.
    bool Save(int row);
    // Writes the target for the record at the row: a data file of the
    // record as it is, an export of the sources' rows (all selected records
    // for several), or the PDF report through the sources' writer. The
    // record's file path becomes the target, or for an export or a report
    // the data file name beside it, only after the write; a failure shows a
    // warning and changes nothing.
    bool SaveAs(int row, const SaveAsTarget &target, const OutputSources &sources);

    // Writes the PDF report of the record at the row to PdfPath (the given
    // path or the next free name) and shows "PDF saved: " with it. False,
    // with a warning when the report could not be written; with no name at
    // all nothing happens.
    bool GeneratePdf(int row, const QString &path);
    static constexpr const char *kPdfSavedNotice = "PDF saved: ";
    static constexpr int kPdfSavedNoticeSeconds = 5;

    // Writes the record at the row as an attachment of the type word ("wlg",
    // "txt", "csv", "pdf" or "jpg") into a private folder of its own and
    // returns its full path, which the caller removes after sending. Another
    // type writes nothing. Empty when the row holds no record or no private
    // folder can be made. A user's file of the same name elsewhere is never
    // touched.
    QString MakeAttachment(int row, const QString &type, const ExportInput &exportInput);
    // Writes the attachment into the folder: its path, empty when the row
    // holds no record or the file was not written.
    QString WriteAttachment(int row, const QString &type, const QString &folder, const OutputSources &sources);
    // The private folder of the attachments, removed with this object;
    // empty before the first attachment.
    QString AttachmentFolder() const;

private:
    // A data file written for the record at the row (marked saved), and the
    // warning that the file could not keep its trim, for the caller to show
    // once the record is done with; nothing written when it failed.
    struct DataFileWrite {
        bool written = false;
        QString trimWarning;
    };
    DataFileWrite WriteDataFile(int row, const QString &path);
    // The PDF report written by the writer and noted in the record, without
    // the notice; its path, empty (with a warning when the write failed)
    // when none.
    QString WritePdf(int row, const QString &path, const std::function<bool(const QString &path)> &write);
    void NoticePdfSaved(const QString &path) const;
    void WarnIfAny(const QString &text) const;
    // The attachment's file name in the folder and whether it was written;
    // an empty name when the row holds no record.
    std::pair<QString, bool> PutAttachment(int row, const QString &type, const QString &folder,
                                           const OutputSources &sources);
    std::optional<QString> WriteExport(const QString &path, const ExportInput &input);
    QString NewAttachmentFolder();
    void Warn(const QString &text) const;
    void Audit(const QString &message) const;

    LinkHost &m_host;
    const CFileStore &m_store;
    const AppSettings &m_settings;
    Hooks m_hooks;
    std::unique_ptr<QTemporaryDir> m_attachmentRoot;
};
