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

ColumnWidths FitColumnWidths(const ColumnWidths &wanted, int nameLeast, int room)
{
    ColumnWidths widths = wanted;
    const int others = std::accumulate(wanted.begin(), wanted.end(), 0) - wanted[kColumnName];
    widths[kColumnName] = std::max(nameLeast, room - others);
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
