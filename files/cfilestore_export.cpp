#include "files/cfilestore.h"

#include "files/tablerow.h"

#include <QFileInfo>
#include <QSaveFile>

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
    // Columns before the values: one file shows number, elapsed and time;
    // several files lined up by date and time show number and time; lined
    // up by elapsed time, number and elapsed.
    const bool oneFile = fileCount <= 1;
    const bool elapsedColumn = oneFile || !syncDateTime;
    const bool timeColumn = oneFile || syncDateTime;
    const int prefixTitles = 1 + (elapsedColumn ? 1 : 0) + (timeColumn ? 1 : 0);
    const int timeTitle = timeColumn ? prefixTitles - 1 : -1;
    const int valueColumns = std::max(0, int(titles.size()) - prefixTitles);
    const QString dateFormatText = dateFormat != 0 ? QStringLiteral("MM/dd/yyyy")
                                                   : QStringLiteral("dd/MM/yyyy");
    const QString timeFormatText = QStringLiteral("hh:mm:ss");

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

    for (int r = 0; r < rows.size(); ++r) {
        const TableRow &row = rows.at(r);
        out += QByteArray::number(r + 1);
        out += separator;
        if (elapsedColumn) {
            out += TableRow::FormatElapsed(row.elapsedSeconds).toLatin1();
            out += separator;
        }
        if (timeColumn) {
            out += row.time.toString(dateFormatText).toLatin1();
            out += separator;
            out += row.time.toString(timeFormatText).toLatin1();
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
    const QString target = ExportPath(path);
    const bool csv = HasExtension(target, kCsvExtension);
    const bool txt = HasExtension(target, kTxtExtension);
    const QByteArray bytes = EncodeTable(rows, titles, syncDateTime, fileCount, dateFormat,
                                         csv ? kCsvSeparator : kTxtSeparator, txt);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    if (file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    return target;
}
