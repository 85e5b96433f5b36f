#include "files/cfilestore.h"

#include "files/fixeddigits.h"
#include "files/tablerowsource.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>


namespace {
constexpr char kCsvSeparator = ',';
constexpr char kTxtSeparator = '\t';
const QLatin1String kCsvExtension("csv");
const QLatin1String kTxtExtension("txt");
// The data file extension that an export name may still carry; its export
// goes to the TXT name beside it.
const QLatin1String kZlqExtension("zlq");
const QByteArray kLineEnd("\r\n");
// Marked readings end with this letter after the last separator.
const QByteArray kMarkLetter("M");

// "dd/MM/yyyy" or "MM/dd/yyyy" and "hh:mm:ss", written directly: parsing a
// format text for every row of a full logger costs more than the rest of
// the row. An invalid time gives empty fields.
QByteArray DateText(const QDate &date, bool monthFirst)
{
    if (!date.isValid() || date.year() < 0)
        return QByteArray();
    char text[64];
    char *end = FixedDigits::Put(text, unsigned(monthFirst ? date.month() : date.day()), 2);
    *end++ = '/';
    end = FixedDigits::Put(end, unsigned(monthFirst ? date.day() : date.month()), 2);
    *end++ = '/';
    end = FixedDigits::Put(end, unsigned(date.year()), 4);
    return QByteArray(text, int(end - text));
}

QByteArray TimeText(const QTime &time)
{
    if (!time.isValid())
        return QByteArray();
    char text[64];
    char *end = FixedDigits::Put(text, unsigned(time.hour()), 2);
    *end++ = ':';
    end = FixedDigits::Put(end, unsigned(time.minute()), 2);
    *end++ = ':';
    end = FixedDigits::Put(end, unsigned(time.second()), 2);
    return QByteArray(text, int(end - text));
}

bool HasExtension(const QString &path, QLatin1String extension)
{
    return QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}
} // namespace

QString CFileStore::ExportPath(const QString &path)
{
    if (!HasExtension(path, kZlqExtension))
        return path;
    const int suffixLength = QFileInfo(path).suffix().size();
    return path.left(path.size() - suffixLength) + kTxtExtension;
}

QByteArray CFileStore::EncodeTable(const QVector<TableRow> &rows, const QStringList &titles,
                                   bool syncDateTime, int fileCount, int dateFormat,
                                   char separator, bool extraTitleSeparator)
{
    return EncodeRows(TableRowList(rows), titles, syncDateTime, fileCount, dateFormat, separator,
                       extraTitleSeparator);
}

QByteArray CFileStore::EncodeRows(const TableRowSource &rows, const QStringList &titles,
                                   bool syncDateTime, int fileCount, int dateFormat,
                                   char separator, bool extraTitleSeparator)
{
    // Columns before the values: one file shows number, elapsed and time;
    // several files lined up by date and time show number and time; lined
    // up by elapsed time, number and elapsed.
    const bool oneFile = fileCount <= 1;
    const bool elapsedColumn = oneFile || !syncDateTime;
    const bool timeColumn = oneFile || syncDateTime;
    const int prefixTitles = 1 + (elapsedColumn ? 1 : 0) + (timeColumn ? 1 : 0);
    const int timeTitle = timeColumn ? prefixTitles - 1 : -1;
    const int valueColumns = std::max(0, int(titles.size()) - prefixTitles);

    QByteArray out;
    for (int i = 0; i < titles.size(); ++i) {
        if (i == timeTitle) {
            out += "Date";
            out += separator;
            out += "Time";
        } else {
            out += titles.at(i).toLatin1();
        }
        out += separator;
        if (i == 1 && extraTitleSeparator)
            out += separator;
    }
    out += kLineEnd;

    // Reserving a row's usual length spares the copies of a growing buffer:
    // number, elapsed, date and time take up to 48 bytes, a value up to 8.
    constexpr qint64 kPrefixBytes = 48;
    constexpr qint64 kValueBytes = 8;
    const qint64 reserve = out.size() + rows.RowCount() * (kPrefixBytes + kValueBytes * valueColumns);
    out.reserve(int(std::min<qint64>(reserve, std::numeric_limits<int>::max() / 2)));
    TableRow row;
    for (int r = 0; r < rows.RowCount(); ++r) {
        rows.ReadRow(r, row);
        out += QByteArray::number(r + 1);
        out += separator;
        if (elapsedColumn) {
            out += TableRow::FormatElapsed(row.elapsedSeconds).toLatin1();
            out += separator;
        }
        if (timeColumn) {
            out += DateText(row.time.date(), dateFormat != 0);
            out += separator;
            out += TimeText(row.time.time());
            out += separator;
        }
        const int cells = std::min(int(row.cells.size()), valueColumns);
        for (int c = 0; c < cells; ++c) {
            out += row.cells.at(c).toLatin1();
            out += separator;
        }
        if (row.mark)
            out += kMarkLetter;
        out += kLineEnd;
    }
    return out;
}

std::optional<QString> CFileStore::ExportTable(const QString &path, const QVector<TableRow> &rows,
                                               const QStringList &titles, bool syncDateTime,
                                               int fileCount, int dateFormat)
{
    return ExportRows(path, TableRowList(rows), titles, syncDateTime, fileCount, dateFormat);
}

std::optional<QString> CFileStore::ExportRows(const QString &path, const TableRowSource &rows,
                                               const QStringList &titles, bool syncDateTime,
                                               int fileCount, int dateFormat)
{
    const QString target = ExportPath(path);
    const bool csv = HasExtension(target, kCsvExtension);
    const bool txt = HasExtension(target, kTxtExtension);
    const QByteArray bytes = EncodeRows(rows, titles, syncDateTime, fileCount, dateFormat,
                                         csv ? kCsvSeparator : kTxtSeparator, txt);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    if (file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    return target;
}
