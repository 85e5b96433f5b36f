// The logger and file list: building the table from the controller's
// records, selecting, pressing and closing rows, and the two progress bars.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/languagetable.h"
#include "core/rowremoval.h"
#include "link/ccomm.h"
#include "mainwindow/loggerlist.h"
#include "programming/loggerpage.h"
#include "useradmin/cuseradmin.h"
#include "views/viewspanel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

// What each column asks for to show its header and its cells whole, in
// the table's own fonts, style and icon size.
LoggerList::ColumnWidths WantedWidths(const QTableWidget &table)
{
    // The table's own measure of its cells, public as the item view's.
    const QAbstractItemView &view = table;
    LoggerList::ColumnWidths wanted{};
    for (int column = 0; column < LoggerList::kColumnCount; ++column)
        wanted[size_t(column)] =
            std::max(table.horizontalHeader()->sectionSizeHint(column), view.sizeHintForColumn(column));
    return wanted;
}

// The width the columns share: the viewport's, less the vertical scroll bar
// when the rows are taller than it (the bar itself shows later, from the
// event loop).
int ColumnRoom(const QTableWidget &table)
{
    const QSize viewport = table.maximumViewportSize();
    const bool bar = table.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
                     && table.verticalHeader()->length() > viewport.height();
    return viewport.width() - (bar ? table.verticalScrollBar()->sizeHint().width() : 0);
}

} // namespace

void MainWindow::FitLoggerColumns()
{
    // Every column within the list's width, the alarm balls at its right
    // end included. Each shows its header and its cells whole (serial
    // numbers of look-alike loggers are told apart) but the name column,
    // which takes the rest: a path longer than that shows its end, and its
    // whole text as a tooltip (the view's delegate), as does a column the
    // user narrows. A width the user gave a column stays through the fills
    // that follow (a configuration read fills the list again) unless its
    // cells come to ask for more; the columns the user left alone keep
    // theirs beside it, and the list scrolls sideways where the user's
    // widths take more than its width.
    QTableWidget *table = m_ui->m_tableWidgetLogger;
    if (table->columnCount() != LoggerList::kColumnCount)
        return;
    const QScopedValueRollback<bool> sizing(m_sizingLoggerColumns, true);
    QHeaderView *header = table->horizontalHeader();
    // The header holds its hints to its least section size, which by
    // default is wider than the narrow columns ask for: measured without
    // one, and then given the narrowest column's.
    header->setMinimumSectionSize(0);
    LoggerList::ColumnFit fit;
    fit.wanted = WantedWidths(*table);
    fit.wantedBefore = m_loggerColumnsWanted;
    for (int column = 0; column < LoggerList::kColumnCount; ++column)
        fit.widths[size_t(column)] = header->sectionSize(column);
    fit.sizedByUser = m_loggerColumnsSizedByUser;
    fit.nameLeast = header->sectionSizeHint(LoggerList::kColumnName);
    fit.room = ColumnRoom(*table);
    const LoggerList::ColumnWidths widths = LoggerList::FitColumnWidths(fit);
    m_loggerColumnsWanted = fit.wanted;
    header->setMinimumSectionSize(*std::min_element(fit.wanted.begin(), fit.wanted.end()));
    for (int column = 0; column < LoggerList::kColumnCount; ++column)
        table->setColumnWidth(column, widths[size_t(column)]);
}

void MainWindow::NoteLoggerColumnSized(int column)
{
    if (!m_sizingLoggerColumns && column >= 0 && column < LoggerList::kColumnCount)
        m_loggerColumnsSizedByUser[size_t(column)] = true;
}

void MainWindow::RefreshLoggerList(bool force)
{
    QTableWidget *table = m_ui->m_tableWidgetLogger;
    // The cells are worked out under the lock, the widgets filled without
    // it: link threads wait for the lock, not for the table.
    std::vector<LoggerList::RowCells> rows;
    {
        const auto locked = m_app->loggers.Lock();
        rows.reserve(size_t(locked->size()));
        for (int i = 0; i < locked->size(); ++i)
            rows.push_back(LoggerList::CellsOf(locked->at(i), i));
    }
    const int recordCount = int(rows.size());
    const bool listChanged = TakeRequest(m_listChanged);
    const LoggerList::Refresh plan =
        LoggerList::PlanRefresh(force, table->rowCount(), recordCount, listChanged);
    if (plan == LoggerList::Refresh::None)
        return;

    // Whatever the fill does to the header is the program's, not the user's.
    const QScopedValueRollback<bool> sizing(m_sizingLoggerColumns, true);
    m_buildingList = true;
    const int previousRow = table->currentRow();
    if (plan == LoggerList::Refresh::Rebuild) {
        if (table->rowCount() > 0) {
            table->clearSelection();
            table->clear();
        }
        const LanguageTable &texts = *m_app->languageTable;
        table->setColumnCount(LoggerList::kColumnCount);
        table->setHorizontalHeaderLabels(LoggerList::HeaderLabels(
            texts.Text(LoggerList::kTextName), texts.Text(LoggerList::kTextSerial)));
        table->verticalHeader()->hide();
        // The rows are lower than the style's default least section size.
        table->verticalHeader()->setMinimumSectionSize(LoggerList::kRowHeightPx);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        table->setRowCount(recordCount);
        // The user keeps a place in the list (the last row when the list
        // got shorter); commands that add or remove records choose the row
        // to show afterwards.
        if (previousRow >= 0 && recordCount > 0)
            table->setCurrentCell(qMin(previousRow, recordCount - 1), 0);
    }
    for (int row = 0; row < recordCount; ++row) {
        table->setRowHeight(row, LoggerList::kRowHeightPx);
        const LoggerList::RowCells &cells = rows[size_t(row)];
        for (int column = 0; column < LoggerList::kColumnCount; ++column) {
            const LoggerList::Cell &cell = cells[size_t(column)];
            auto *item = new QTableWidgetItem(cell.text);
            if (!cell.icon.isEmpty())
                item->setIcon(QIcon(cell.icon));
            item->setTextAlignment(cell.centred ? int(Qt::AlignCenter)
                                                : int(Qt::AlignLeft | Qt::AlignVCenter));
            table->setItem(row, column, item);
        }
    }
    FitLoggerColumns();
    // The views never look at a row that is no longer listed.
    QList<int> &selected = m_app->selectedLoggers;
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [recordCount](int row) { return row >= recordCount; }),
                   selected.end());
    m_currentRow = table->currentRow();
    m_buildingList = false;
    UpdateActions();
}

void MainWindow::RefreshListAndSelect(int row)
{
    RefreshLoggerList(false);
    SelectLoggerRow(row);
}

void MainWindow::SelectLoggerRow(int row)
{
    QTableWidget *table = m_ui->m_tableWidgetLogger;
    if (row < 0 || row >= table->rowCount())
        return;
    // Made current anew even when it already is, so that the selection
    // handler runs and the views' selection and the Logger page follow.
    m_buildingList = true;
    table->clearSelection();
    m_buildingList = false;
    table->setCurrentCell(row, 0);
    m_currentRow = table->currentRow();
}

void MainWindow::SelectLogger(int row)
{
    CComm *link = nullptr;
    bool readFirst = false;
    {
        const auto locked = m_app->loggers.Lock();
        const LoggerRecord *record = locked.RecordAtRow(row);
        if (!record)
            return;
        // A live logger that has not been downloaded shows nothing until its
        // configuration has been read.
        readFirst = !record->portName.isEmpty() && !record->dataPresent;
        link = record->link;
    }
    NoteUserActivity();
    m_lastSelectedRow = row;
    // The page shows the draft of the row chosen at once: what it showed of
    // another record reaches neither that record nor this one.
    m_loggerPage->ForgetShownIdentity();
    if (readFirst) {
        if (link)
            link->QueueWokenCommand(CComm::kCmdEnd);
        m_loggerPage->ShowRecord();
        m_views->ShowNoReadings(row);
        m_rebuildViews = false;
        return;
    }
    m_app->SolveProgramTimes(row, ProgramTimes::DurationFromReadings);
    m_loggerPage->ShowRecord();
    m_rebuildViews = true;
}

void MainWindow::on_m_tableWidgetLogger_itemPressed(QTableWidgetItem *item)
{
    Q_UNUSED(item);
    NoteUserActivity();
    if (m_buildingList)
        return;
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    const int row = CurrentLoggerRow();
    if ((buttons & Qt::LeftButton) && row != m_lastSelectedRow) {
        m_lastSelectedRow = row;
        SelectLogger(row);
    }
    if (buttons & Qt::RightButton) {
        // The actions keep the states UpdateActions gave them. The menu is
        // popped up rather than run in a nested loop; it deletes itself
        // when it closes.
        auto *menu = new QMenu(m_ui->m_tableWidgetLogger);
        menu->setObjectName(QStringLiteral("m_menuLoggerList"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addActions({m_ui->m_actionProgram, m_ui->m_actionDownload, m_ui->m_actionSave,
                          m_ui->m_actionCloseSelectedFile, m_ui->m_actionCloseAllFiles,
                          m_ui->m_actionDisconnect_Logger});
        menu->popup(QCursor::pos());
    }
}

void MainWindow::on_m_tableWidgetLogger_itemSelectionChanged()
{
    NoteUserActivity();
    if (m_buildingList)
        return;
    QTableWidget *table = m_ui->m_tableWidgetLogger;
    QList<int> cellRows;
    const QModelIndexList cells = table->selectionModel()->selectedIndexes();
    for (const QModelIndex &cell : cells)
        cellRows.append(cell.row());
    m_app->selectedLoggers = LoggerList::DistinctRows(cellRows);
    m_currentRow = table->currentRow();
    SelectLogger(table->currentRow());
    UpdateActions();
}

void MainWindow::on_m_actionCloseAllFiles_triggered()
{
    NoteUserActivity();
    const int shown = m_ui->m_tableWidgetLogger->rowCount();
    QList<int> removed;
    bool empty = false;
    {
        const auto locked = m_app->loggers.Lock();
        // Data files have no link; the live loggers that stay are found by
        // their links through their ports, not their rows.
        removed = LoggerList::RemoveFileRecords((*locked), shown);
        empty = locked->isEmpty();
    }
    AfterRecordsRemoved(removed, empty);
}

void MainWindow::on_m_actionCloseSelectedFile_triggered()
{
    NoteUserActivity();
    const int row = CurrentLoggerRow();
    if (row < 0)
        return;
    bool empty = false;
    {
        const auto locked = m_app->loggers.Lock();
        const LoggerRecord *record = locked.RecordAtRow(row);
        // Only files are closed here; a logger leaves the list through its
        // disconnect, which stops its link first.
        if (!record || !record->fromFile)
            return;
        locked->removeAt(row);
        empty = locked->isEmpty();
    }
    AfterRecordsRemoved({row}, empty);
}

void MainWindow::AfterRecordsRemoved(const QList<int> &removed, bool empty)
{
    // Rows held elsewhere follow their records.
    m_app->RecordsRemoved(removed);
    m_lastSelectedRow = RowRemoval::RowAfter(m_lastSelectedRow, removed);

    RefreshLoggerList(false);
    if (empty)
        m_app->currentLogger = -1;
    else
        RefreshListAndSelect(0);
    m_rebuildViews = true;
}

void MainWindow::SetWriteProgress(int maximum, int value)
{
    if (maximum != 0)
        m_ui->m_progressBarWrite->setMaximum(maximum);
    m_ui->m_progressBarWrite->setValue(value);
}

void MainWindow::StartWriteProgress(int maximum)
{
    m_ui->m_progressBarWrite->setStyleSheet(QString());
    m_ui->m_progressBarWrite->setFormat(QStringLiteral("%p%"));
    SetWriteProgress(maximum, 0);
}

void MainWindow::SetGraphProgress(bool visible, int value)
{
    m_ui->m_progressBarGraph->setVisible(visible);
    m_ui->m_progressBarGraph->setValue(value);
}
