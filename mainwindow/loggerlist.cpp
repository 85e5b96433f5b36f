#include "mainwindow/loggerlist.h"

#include "link/loggerrecord.h"

#include <algorithm>
#include <numeric>

namespace LoggerList {

QStringList HeaderLabels(const QString &nameText, const QString &serialText)
{
    QString serial = serialText;
    serial.remove(QStringLiteral(" #"));
    return {QStringLiteral("#"), QStringLiteral("T"), nameText, serial,
            QStringLiteral("LL"), QStringLiteral("L"), QStringLiteral("OK"),
            QStringLiteral("H"), QStringLiteral("HH")};
}

RowCells CellsOf(const LoggerRecord &record, int row)
{
    RowCells cells;
    // A live serial logger is the only kind with a port; the USB logger and
    // data files are shown by their file.
    const bool onPort = !record.portName.isEmpty();
    cells[kColumnNumber].text = QStringLiteral("%1").arg(row + 1);
    cells[kColumnType].icon = QLatin1String(onPort ? kLoggerIcon : kFileIcon);
    cells[kColumnName].text = onPort ? record.portName : record.filePath;
    cells[kColumnName].centred = false;
    cells[kColumnSerial].text = record.serialNumber;
    cells[kColumnSerial].centred = false;

    // Until the configuration has been read the status word means nothing.
    if (record.serialNumber.isEmpty())
        return cells;
    const quint32 status = record.statusWord;
    const auto ball = [&](Column column, bool lit, const char *picture) {
        if (lit)
            cells[column].icon = QLatin1String(picture);
    };
    ball(kColumnBallLL, status & kStatusAlarmLL, kBallBlue);
    ball(kColumnBallL, status & kStatusAlarmL, kBallBlue);
    ball(kColumnBallOk, (status & kStatusAlarms) == 0, kBallGreen);
    ball(kColumnBallH, status & kStatusAlarmH, kBallRed);
    ball(kColumnBallHH, status & kStatusAlarmHH, kBallRed);
    return cells;
}

ColumnWidths FitColumnWidths(const ColumnFit &fit)
{
    // A width the user chose stands against the cells it was chosen for
    // (narrowed below them, they are wanted cut): only cells that ask for
    // more than at the fit before, and more than it gives, make it grow.
    const auto kept = [&fit](int column, int asked) {
        const int width = fit.widths[size_t(column)];
        return fit.wanted[size_t(column)] > fit.wantedBefore[size_t(column)] ? std::max(width, asked) : width;
    };
    // What the name column has left of the room beside the other columns.
    const auto nameRoom = [&fit](const ColumnWidths &widths) {
        const int others = std::accumulate(widths.begin(), widths.end(), 0) - widths[kColumnName];
        return std::max(fit.nameLeast, fit.room - others);
    };
    ColumnWidths widths = fit.wanted;
    // What the name column would show of its path had nobody sized a
    // column: it keeps that however wide the user makes the others, and the
    // list scrolls sideways by what their widths then take beyond the room.
    const int shareLeftAlone = std::min(fit.wanted[kColumnName], nameRoom(widths));
    for (int column = 0; column < kColumnCount; ++column) {
        if (column != kColumnName && fit.sizedByUser[size_t(column)])
            widths[size_t(column)] = kept(column, fit.wanted[size_t(column)]);
    }
    const int rest = nameRoom(widths);
    widths[kColumnName] = fit.sizedByUser[kColumnName] ? kept(kColumnName, std::min(fit.wanted[kColumnName], rest))
                                                        : std::max(rest, shareLeftAlone);
    return widths;
}

Refresh PlanRefresh(bool force, int tableRows, int recordCount, bool listChanged)
{
    if (force || tableRows != recordCount)
        return Refresh::Rebuild;
    return listChanged ? Refresh::Refill : Refresh::None;
}

QList<int> RemoveFileRecords(QList<LoggerRecord> &records, int scanned)
{
    QList<int> removed;
    int limit = qMin(scanned, records.size());
    for (int i = 0; i < limit;) {
        if (records.at(i).fromFile) {
            records.removeAt(i);
            removed.append(i + removed.size());
            --limit;
        } else {
            ++i;
        }
    }
    return removed;
}

QList<int> DistinctRows(const QList<int> &cellRows)
{
    QList<int> rows;
    for (int row : cellRows) {
        if (!rows.contains(row))
            rows.append(row);
    }
    return rows;
}

} // namespace LoggerList
