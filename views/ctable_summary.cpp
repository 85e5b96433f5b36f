// The summary table: one value column per listed record, built from the
// rows of SummaryTable.

#include "views/ctable.h"

#include "files/appsettings.h"
#include "link/linkhost.h"
#include "views/monospacefont.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
constexpr int kLabelColumnWidth = 200;
constexpr int kValueColumnWidth = 300;
constexpr int kRowHeight = 18;
constexpr int kTableFontPoints = 11;
constexpr int kTableFontWeight = 11;
constexpr int kItemFontPoints = 8;
constexpr int kItemFontWeight = 8;
constexpr Qt::Alignment kAlignment = Qt::AlignLeft | Qt::AlignVCenter;

QFont ItemFont()
{
    return MonospaceFont::Make(QStringLiteral("Courrier"), kItemFontPoints, kItemFontWeight);
}

// A logger read over its link that shows no readings (never downloaded,
// or programmed since) is summarised by what it held at its last read, as a
// recording of the readings its memory held then, none of which are here:
// an empty recording says nothing of it, and its draft is not in it yet.
bool SummarisedAsHeld(const LoggerRecord &record)
{
    return record.configReads > 0 && record.readings.viewWords == 0;
}
} // namespace

SummaryTable::Options CTable::SummaryOptions(bool forReport) const
{
    SummaryTable::Options options;
    options.celsius = m_settings.celsius != 0;
    options.dateFormat = m_settings.dateFormat;
    options.mktActivationEnergy = m_settings.mktActivationEnergy;
    options.forReport = forReport;
    options.version = m_version;
    options.text = [this](int index) { return Text(index); };
    return options;
}

QVector<SummaryRow> CTable::SummaryRows(const QList<int> &selection, bool forReport) const
{
    const auto locked = m_host.loggers.Lock();
    std::vector<std::unique_ptr<LoggerRecord::Readings>> asHeld;
    QList<const LoggerRecord::Readings *> recordings;
    for (int row : ValidRows(selection)) {
        const LoggerRecord &record = locked->at(row);
        if (!SummarisedAsHeld(record)) {
            recordings.append(&record.readings);
            continue;
        }
        asHeld.push_back(std::make_unique<LoggerRecord::Readings>());
        LoggerRecord::Readings &held = *asHeld.back();
        held.recorded = record.held;
        held.intervalSeconds = record.held.intervalSeconds;
        held.viewWords = record.heldWords;
        held.viewStart = record.heldStart;
        recordings.append(&held);
    }
    return SummaryTable::Rows(recordings, SummaryOptions(forReport));
}

void CTable::PrepareSummary(QTableWidget *table, const QList<int> &selection) const
{
    if (!table)
        return;
    const int columns = 1 + ValidRows(selection).size();
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(columns);
    table->verticalHeader()->hide();
    table->setColumnWidth(0, kLabelColumnWidth);
    for (int column = 1; column < columns; ++column)
        table->setColumnWidth(column, kValueColumnWidth);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setFont(MonospaceFont::Make(QStringLiteral("Courrier"), kTableFontPoints, kTableFontWeight));
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
}

void CTable::FillSummary(QTableWidget *table, const QList<int> &selection, bool forReport) const
{
    if (!table)
        return;
    QStringList serials;
    {
        const auto locked = m_host.loggers.Lock();
        for (int row : ValidRows(selection)) {
            const LoggerRecord &record = locked->at(row);
            serials << (SummarisedAsHeld(record) ? record.held.serialNumber : record.readings.recorded.serialNumber);
        }
    }
    const auto headerItem = [](const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(kAlignment);
        return item;
    };
    table->setHorizontalHeaderItem(0, headerItem(SummaryTable::LabelTitle(SummaryOptions(forReport))));
    for (int k = 0; k < serials.size() && k + 1 < table->columnCount(); ++k)
        table->setHorizontalHeaderItem(k + 1, headerItem(serials.at(k)));
    // The labels run to some forty characters ("Int. Temp. out of
    // specification HH"): the column takes the longest in its items' font,
    // whatever the screen's scale, so that no two rows read alike.
    const QFont labelFont = ItemFont();
    int labelWidth = table->horizontalHeader()->sectionSizeHint(0);
    for (const SummaryRow &row : SummaryRows(selection, forReport)) {
        AddSummaryRow(table, row);
        labelWidth = std::max(labelWidth, CellWidth(*table, labelFont, row.label, kAlignment));
    }
    table->setColumnWidth(0, labelWidth);
}

void CTable::AddSummaryRow(QTableWidget *table, const SummaryRow &row)
{
    const QFont font = ItemFont();
    const int at = table->rowCount();
    table->setRowCount(at + 1);
    const QStringList cells = QStringList{row.label} + row.values;
    for (int column = 0; column < cells.size() && column < table->columnCount(); ++column) {
        auto *item = new QTableWidgetItem(cells.at(column));
        item->setFont(font);
        item->setTextAlignment(kAlignment);
        if (row.coloured) {
            item->setForeground(QBrush(row.text));
            item->setBackground(row.background);
        }
        table->setItem(at, column, item);
    }
}
