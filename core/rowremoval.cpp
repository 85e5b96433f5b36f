#include "core/rowremoval.h"

namespace RowRemoval {

int RowAfter(int row, const QList<int> &removed)
{
    if (row < 0 || removed.contains(row))
        return -1;
    int before = 0;
    for (int gone : removed) {
        if (gone < row)
            ++before;
    }
    return row - before;
}

QList<int> RowsAfter(const QList<int> &rows, const QList<int> &removed)
{
    QList<int> kept;
    for (int row : rows) {
        const int moved = RowAfter(row, removed);
        if (moved != -1)
            kept.append(moved);
    }
    return kept;
}

} // namespace RowRemoval
