#pragma once

#include "files/tablerow.h"

#include <QVector>

// Rows of the data table handed out one at a time. The table formats a
// row's texts only when asked, so an export of a full logger builds one
// row at a time instead of holding a quarter of a million texts.
class TableRowSource {
public:
    virtual ~TableRowSource() = default;
    virtual int RowCount() const = 0;
    // The row at `index`, 0 <= index < RowCount(), written over `row` (its
    // lists keep their capacity from one row to the next).
    virtual void ReadRow(int index, TableRow &row) const = 0;
};

// Rows already built, held in a list.
class TableRowList : public TableRowSource {
public:
    explicit TableRowList(QVector<TableRow> rows = {}) : m_rows(std::move(rows)) {}
    int RowCount() const override { return m_rows.size(); }
    void ReadRow(int index, TableRow &row) const override { row = m_rows.at(index); }

private:
    QVector<TableRow> m_rows;
};
