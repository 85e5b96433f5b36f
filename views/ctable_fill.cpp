#include "views/ctable.h"

#include "files/appsettings.h"
#include "link/linkhost.h"
#include "views/cmkt.h"
#include "views/monospacefont.h"
#include "views/tablestatistics.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

namespace {
constexpr int kRowHeight = 18;
constexpr int kCellFontPoints = 8;
} // namespace

void CTable::FillTable(const QList<int> &rows)
{
    {
        const auto locked = m_host.loggers.Lock();
        const QList<int> valid = ValidRows(rows);
        if (valid.isEmpty())
            return;
        QList<const LoggerRecord::Readings *> recordings;
        for (int row : valid)
            recordings.append(&locked->at(row).readings);
        // The model copies the words it shows, so the lock is not needed
        // once it is built.
        m_model.Build(recordings, ModelOptions(valid.size() == 1));
    }
    if (!m_table)
        return;
    m_table->setFont(MonospaceFont::Make(QStringLiteral("Courrier New"), kCellFontPoints, QFont::Bold));
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    FitColumns();
}

void CTable::StoreStatistics(const QList<int> &rows)
{
    const bool celsius = m_settings.celsius != 0;
    const int energy = CMkt::EnergyFromSetting(m_settings.mktActivationEnergy);
    const auto locked = m_host.loggers.Lock();
    for (int row : ValidRows(rows)) {
        LoggerRecord::Readings &readings = (*locked)[row].readings;
        TableStatistics::Compute(readings, celsius, energy).StoreIn(readings);
    }
}

void CTable::FitColumns()
{
    QHeaderView *header = m_table->horizontalHeader();
    for (int column = 0; column < m_model.columnCount(); ++column) {
        const int cell = CellWidth(*m_table, m_table->font(), m_model.WidestText(column), Qt::AlignCenter);
        const int needed = std::max(header->sectionSizeHint(column), cell);
        if (m_table->columnWidth(column) < needed)
            m_table->setColumnWidth(column, needed);
    }
}

int CTable::CellWidth(const QTableView &table, const QFont &font, const QString &text, Qt::Alignment alignment)
{
    // A cell's text needs what the view's delegate asks of the style for it;
    // the grid line takes one pixel of the section.
    QStyleOptionViewItem option;
    option.initFrom(&table);
    option.font = font;
    option.fontMetrics = QFontMetrics(font);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = alignment;
    option.text = text;
    const int grid = table.showGrid() ? 1 : 0;
    return table.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &table).width() + grid;
}
