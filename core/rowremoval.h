#pragma once

#include <QList>

// Rows of the logger list kept outside it (a selection, queued e-mails, a
// transfer) follow the records when rows are removed.
namespace RowRemoval {

// Where `row` is after the rows `removed` (numbered as before the removal)
// went; -1 when it went itself or was no row.
int RowAfter(int row, const QList<int> &removed);

// The same for a list of rows; rows that went are dropped.
QList<int> RowsAfter(const QList<int> &rows, const QList<int> &removed);

} // namespace RowRemoval
