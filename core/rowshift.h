#pragma once

#include <QList>

// Rows of the logger list kept outside it (a selection, a queued e-mail,
// a transfer) follow the records when rows are removed.
namespace RowShift {

// Where `row` is after the rows `removed` (numbered as before the removal)
// went; -1 when it went itself or was no row.
int RowAfterRemoval(int row, const QList<int> &removed);

// The same for a list of rows; rows that went are dropped.
QList<int> RowsAfterRemoval(const QList<int> &rows, const QList<int> &removed);

} // namespace RowShift
