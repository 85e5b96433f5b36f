#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct LoggerRecord;

// What the logger and file list of the main window shows, worked out apart
// from the table widget: the columns, the content of each row and when the
// table has to be built again.
namespace LoggerList {

enum Column {
    kColumnNumber = 0,
    kColumnType,
    kColumnName,
    kColumnSerial,
    kColumnBallLL,
    kColumnBallL,
    kColumnBallOk,
    kColumnBallH,
    kColumnBallHH,
    kColumnCount
};

constexpr int kRowHeightPx = 24;

// Language texts of the two named column headers.
constexpr int kTextName = 80;
constexpr int kTextSerial = 4;

constexpr const char *kFileIcon = ":/Pictures/file_001.ico";
constexpr const char *kLoggerIcon = ":/Pictures/drenn.png";
constexpr const char *kBallBlue = ":/Pictures/Ball Blue.png";
constexpr const char *kBallGreen = ":/Pictures/Ball Green.png";
constexpr const char *kBallRed = ":/Pictures/Ball Red.png";

// Bits of the logger's status word that say an alarm level was reached.
constexpr quint32 kStatusAlarmHH = 0x02;
constexpr quint32 kStatusAlarmH = 0x04;
constexpr quint32 kStatusAlarmL = 0x08;
constexpr quint32 kStatusAlarmLL = 0x10;
constexpr quint32 kStatusAlarms = kStatusAlarmHH | kStatusAlarmH | kStatusAlarmL | kStatusAlarmLL;

// The nine header labels; the serial header loses its " #".
QStringList HeaderLabels(const QString &nameText, const QString &serialText);

// One cell: a text, a picture (empty for none) and whether it is centred
// both ways (otherwise left and vertically centred).
struct Cell {
    QString text;
    QString icon;
    bool centred = true;
};
using RowCells = std::array<Cell, kColumnCount>;

// The cells of the record shown at `row`.
RowCells CellsOf(const LoggerRecord &record, int row);

// Widths of the columns in pixels, in column order.
using ColumnWidths = std::array<int, kColumnCount>;
// Per column, in column order: whether the user has sized it by dragging
// its header's edge.
using ColumnFlags = std::array<bool, kColumnCount>;

// What the columns' widths are worked out from, at a fill of the list and
// at the window's first show.
struct ColumnFit {
    // What each column asks for now: its header and its cells whole.
    ColumnWidths wanted{};
    // What each column asked for at the fit before (zeros before the first).
    ColumnWidths wantedBefore{};
    // The widths the columns have now.
    ColumnWidths widths{};
    ColumnFlags sizedByUser{};
    // The name column's header whole.
    int nameLeast = 0;
    // The width the columns share.
    int room = 0;
};

// The columns' widths. Each column the user left alone has what it asks
// for but the name column, of port and file paths of any length: it takes
// what the others leave of the room, and no less than `nameLeast`; nor
// less than its path, as far as that fits beside what the other columns
// ask for, however wide the user makes them (the list then scrolls
// sideways by what the user's widths take beyond it). A column the user
// sized keeps that width, however it compares with its cells, until its
// cells ask for more than they did at the fit before and more than it
// has: then it grows (the name column no further than the room the others
// leave it). It is never narrowed.
ColumnWidths FitColumnWidths(const ColumnFit &fit);

// What a refresh of the table has to do.
enum class Refresh {
    None,    // the table is up to date
    Refill,  // same rows, contents changed: fill the rows again
    Rebuild  // rows added or removed (or forced): header and rows
};
Refresh PlanRefresh(bool force, int tableRows, int recordCount, bool listChanged);

// Close All Files: removes every record loaded from a file among the first
// `scanned` records (those the table shows; records attached since the
// last refresh are left for the next one). The rows removed, as they were
// numbered before, in ascending order.
QList<int> RemoveFileRecords(QList<LoggerRecord> &records, int scanned);


// Rows of the selected cells, each once, in the order of first appearance.
QList<int> DistinctRows(const QList<int> &cellRows);

} // namespace LoggerList
