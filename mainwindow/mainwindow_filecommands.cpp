#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/heldrecord.h"
#include "files/cfilestore.h"
#include "mainwindow/cmessage.h"
#include "mainwindow/producttitle.h"
#include "reports/cprint.h"
#include "views/chistogram.h"
#include "views/cplot.h"
#include "views/ctable.h"
#include "views/viewspanel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {
// Open and Save As dialogs. File names on this system are case-sensitive,
// so the upper-case names that loggers and other systems write are offered
// as well.
const char *const kOpenCaption = "%1 File Open";
const char *const kOpenFilter = "%1 (*.wlg *.WLG);;zlq (*.zlq *.ZLQ)";
const char *const kSaveAsCaption = "%1/txt File Save As...";
const char *const kSaveAsFilter = "%1 (*.wlg);;txt (*.txt);;csv (*.csv);;pdf (*.pdf)";
const char *const kSaveAsTextFilter = "txt (*.txt);;csv (*.csv)";
// The graph picture a mail carries, in pixels: one size whatever the window
// shows or how large it is.
constexpr QSize kMailedGraphSize(1000, 600);

// The readings exports of rows built apart from the shown table.
FileCommands::ExportInput ExportOfRecordRows(const CTable::RecordRows &rows, int fileCount,
                                             const AppSettings &settings)
{
    FileCommands::ExportInput input;
    input.rows = rows.rows.get();
    input.titles = rows.titles;
    input.syncDateTime = settings.multiLinkSyncDateTime;
    input.fileCount = fileCount;
    input.dateFormat = settings.dateFormat;
    return input;
}
} // namespace

FileCommands &MainWindow::Files()
{
    if (m_fileCommands)
        return *m_fileCommands;
    FileCommands::Hooks hooks;
    hooks.warn = [this](const QString &text) { Warn(text); };
    hooks.audit = [this](const QString &message) {
        if (m_app->LoggedIn())
            Audit(message);
    };
    hooks.notice = [this](const QString &text, int seconds) { ShowNotice(text, seconds); };
    hooks.fileOpened = [this](const FileCommands::OpenedFile &file) {
        if (file.appended)
            RefreshLoggerList(false);
        SelectLoggerRow(file.row);
        SelectLogger(file.row);
        UpdateActions();
        if (file.kind == FileCommands::OpenKind::DataFile) {
            UpdateSensorWidgets();
            UpdateActions();
        }
    };
    hooks.writePdf = [this](int row, const QString &path) {
        const std::unique_ptr<LoggerRecord::Readings> recording = RecordingCopy(row);
        return recording && MakePrint()->SavePdf(path, recording.get());
    };
    hooks.writeGraphPicture = [this](const QString &path) {
        return SaveWidgetImage(GraphWidget(), path);
    };
    m_fileCommands = std::make_unique<FileCommands>(*m_app, *m_app->fileStore, m_app->settings, std::move(hooks));
    return *m_fileCommands;
}

std::unique_ptr<CPrint> MainWindow::MakePrint(const HeldRecord *held)
{
    // The report's summary boxes show the summary's report rows of the
    // first selected record.
    const QList<int> &selection = m_app->selectedLoggers;
    const int summaryRow = selection.isEmpty() ? CurrentLoggerRow() : selection.first();
    // Made before any dialog: the timers rebuild the window's plots while
    // one waits.
    ViewsPanel::Plots plots = m_views->MakeShownPlots(CurrentLoggerRow());
    return MakePrint(std::move(plots.graph), std::move(plots.histogram), summaryRow, held);
}

std::unique_ptr<CPrint> MainWindow::MakePrint(std::unique_ptr<QWidget> graph, std::unique_ptr<QWidget> histogram,
                                              int summaryRow, const HeldRecord *held)
{
    auto print = std::make_unique<CPrint>(this, [this, held](QDialog &dialog) {
        const int result = m_prompts->Run(dialog);
        // As every command that held its logger across a dialog: once it
        // has gone, nothing is done for it.
        return held && FindHeld(*held) < 0 ? int(QDialog::Rejected) : result;
    });
    ReportSources sources;
    sources.settings = m_app->settings;
    sources.table = m_app->table.get();
    sources.graph = std::move(graph);
    sources.histogram = std::move(histogram);
    sources.summary = m_app->table->SummaryRows({summaryRow}, true);
    print->SetSources(std::move(sources));
    return print;
}

std::unique_ptr<LoggerRecord> MainWindow::RecordCopy(int row) const
{
    return m_app->loggers.Copy(row);
}

std::unique_ptr<LoggerRecord::Readings> MainWindow::RecordingCopy(int row) const
{
    // A copy: a link thread may write the record while the report is
    // painted from it.
    return m_app->loggers.CopyReadings(row);
}

FileCommands::ExportInput MainWindow::CurrentExport() const
{
    FileCommands::ExportInput input;
    input.rows = &m_app->table->Rows();
    input.titles = m_app->table->HeaderLabels();
    input.syncDateTime = m_app->settings.multiLinkSyncDateTime;
    input.fileCount = m_app->selectedLoggers.size();
    input.dateFormat = m_app->settings.dateFormat;
    return input;
}

void MainWindow::ShowNotice(const QString &text, int seconds)
{
    CMessage notice(this, text, seconds);
    m_prompts->Run(notice);
}

void MainWindow::OpenFiles(const QStringList &paths)
{
    Files().OpenFiles(paths);
}

void MainWindow::on_m_actionLoad_triggered()
{
    WindowPrompts::FileQuestion question;
    question.caption = QString::fromLatin1(kOpenCaption).arg(ProductTitle::ProductName());
    question.directory = m_app->settings.defaultPath;
    question.filter = QString::fromLatin1(kOpenFilter).arg(ProductTitle::ProductName());
    const QStringList paths = m_prompts->OpenFileNames(question);
    if (!paths.isEmpty())
        OpenFiles(paths);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        // Only local files; anything else gives an empty path, passed over.
        paths << url.toLocalFile();
    }
    OpenFiles(paths);
}

void MainWindow::on_m_actionSave_triggered()
{
    const int row = CurrentLoggerRow();
    const std::unique_ptr<LoggerRecord> record = RecordCopy(row);
    if (!record)
        return;
    if (m_app->selectedLoggers.size() > 1 || FileCommands::SavePath(*record).isEmpty()) {
        on_m_actionSaveAs_triggered();
        return;
    }
    Files().Save(row);
}

void MainWindow::on_m_actionSaveAs_triggered()
{
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_app->loggers, CurrentLoggerRow());
    if (!held)
        return;
    const std::unique_ptr<LoggerRecord::Readings> recording = RecordingCopy(held->row);
    const QList<int> selection = m_app->selectedLoggers;
    const bool severalRows = selection.size() > 1;
    // Whatever the file is written from is taken before the dialog: while
    // it is open a logger unplugged or attached moves the selection, and
    // the window's table and plots are rebuilt for another logger. Several
    // selected records are exported together, as they are now.
    std::vector<HeldRecord> exported;
    for (const int row : severalRows ? selection : QList<int>{held->row}) {
        if (const std::optional<HeldRecord> one = HeldRecord::Hold(m_app->loggers, row))
            exported.push_back(*one);
    }
    QList<int> exportedRows;
    for (const HeldRecord &one : exported)
        exportedRows << one.row;
    const CTable::RecordRows rows = m_app->table->RowsOfRecords(exportedRows);
    FileCommands::OutputSources sources;
    sources.exportInput = ExportOfRecordRows(rows, exportedRows.size(), m_app->settings);
    // Only one record goes into a report.
    const std::unique_ptr<CPrint> print = severalRows ? nullptr : MakePrint();
    if (print)
        sources.writePdf = [&print, &recording](const QString &path) { return print->SavePdf(path, recording.get()); };

    WindowPrompts::FileQuestion question;
    question.caption = QString::fromLatin1(kSaveAsCaption).arg(ProductTitle::ProductName());
    const QString &folder = m_app->settings.defaultPath;
    question.directory = recording ? FileCommands::ProposedSaveAsName(*recording, folder, severalRows) : folder;
    question.filter = severalRows ? QString::fromLatin1(kSaveAsTextFilter)
                                  : QString::fromLatin1(kSaveAsFilter).arg(ProductTitle::ProductName());
    const auto target = FileCommands::SaveAsTargetFor(m_prompts->SaveFileName(question), severalRows);
    if (!target)
        return;
    // Written only when every record it was taken from is still listed;
    // the first that has gone is named.
    const int row = FindHeld(*held);
    if (row < 0 || !std::all_of(exported.begin(), exported.end(), [this](const HeldRecord &one) {
            return FindHeld(one) >= 0;
        }))
        return;
    Files().SaveAs(row, *target, sources);
}

void MainWindow::on_m_actionGeneratPdf_triggered()
{
    GeneratePdf(QString());
}

void MainWindow::GeneratePdf(const QString &path)
{
    const int row = CurrentLoggerRow();
    if (row >= 0)
        Files().GeneratePdf(row, path);
}

void MainWindow::on_m_actionPrintPreview_triggered()
{
    const std::unique_ptr<LoggerRecord::Readings> recording = RecordingCopy(CurrentLoggerRow());
    if (recording)
        MakePrint()->ShowPreview(recording.get());
}

void MainWindow::on_m_actionPrintPrint_triggered()
{
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_app->loggers, CurrentLoggerRow());
    if (!held)
        return;
    const std::unique_ptr<LoggerRecord> record = RecordCopy(held->row);
    if (m_app->LoggedIn())
        Audit(QLatin1String(FileCommands::kAuditPrintPdf) + record->pdfPath);
    MakePrint(&*held)->Print(RecordingCopy(held->row).get());
}

void MainWindow::on_m_actionSend_Report_triggered()
{
    m_ui->m_tabWidget->setCurrentWidget(m_ui->m_tabLogger);
    m_showReportDialog = true;
}

QString MainWindow::MakeAttachment(const QString &type)
{
    return Files().MakeAttachment(CurrentLoggerRow(), type, CurrentExport());
}

QString MainWindow::WriteAttachment(int row, const QString &type, const QString &folder)
{
    // A mail may go out after the window has moved on to another logger:
    // every attachment shows the record at the row alone, whatever the
    // window shows meanwhile.
    FileCommands::OutputSources input;
    CTable::RecordRows rows;
    if (type == QLatin1String(FileCommands::kTxtExtension) || type == QLatin1String(FileCommands::kCsvExtension)) {
        rows = m_app->table->RowsOfRecords({row});
        input.exportInput = ExportOfRecordRows(rows, 1, m_app->settings);
    }
    input.writeGraphPicture = [this, row](const QString &path) {
        ViewsPanel::Plots plots = m_views->MakePlots(row, {row});
        plots.graph->resize(kMailedGraphSize);
        return SaveWidgetImage(plots.graph.get(), path);
    };
    input.writePdf = [this, row](const QString &path) {
        // The summary boxes read the statistics stored in the recording.
        m_app->table->StoreStatistics({row});
        const std::unique_ptr<LoggerRecord::Readings> recording = RecordingCopy(row);
        // The plots as the window lays out its own, so the report is the one
        // saved from the window for this record.
        ViewsPanel::Plots plots = m_views->MakeDetachedPlots(row);
        return recording
            && MakePrint(std::move(plots.graph), std::move(plots.histogram), row)->SavePdf(path, recording.get());
    };
    return Files().WriteAttachment(row, type, folder, input);
}
