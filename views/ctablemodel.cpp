#include "views/ctablemodel.h"

#include "link/readingclock.h"
#include "views/contrast.h"
#include "views/readinglayout.h"

#include <QBrush>
#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace {
constexpr qint64 kMsPerSecond = 1000;

const QString &Dash()
{
    static const QString kDash = QStringLiteral("-");
    return kDash;
}
} // namespace

// One listed recording: the words of its view and what its cells need.
struct CTableModel::Source {
    // The view's words, from the first word of its first reading.
    std::vector<qint16> words;
    int channelCount = 0;
    int readings = 0;
    QVector<CellFormat> formats; // one per shown channel, in column order
    qint64 intervalSeconds = 0;
    bool timeKnown = false;
    qint64 startMs = 0;
    ReadingClock clock;

    qint16 Word(int reading, int position) const
    {
        return words[size_t(reading) * size_t(channelCount) + size_t(position)];
    }
    qint64 Elapsed(int reading) const { return reading * intervalSeconds; }
    qint64 Key(int reading, bool byElapsed) const
    {
        const qint64 elapsedMs = Elapsed(reading) * kMsPerSecond;
        return byElapsed || !timeKnown ? elapsedMs : startMs + elapsedMs;
    }
    QDateTime Time(int reading) const { return clock.At(reading); }
};

CTableModel::CTableModel(QObject *parent) : QAbstractTableModel(parent) {}

CTableModel::~CTableModel() = default;

void CTableModel::ClearRows()
{
    m_sources.clear();
    m_columns.clear();
    m_rowStart.clear();
    m_entries.clear();
    m_rowCount = 0;
}

void CTableModel::SetHeader(const QStringList &labels)
{
    beginResetModel();
    m_labels = labels;
    ClearRows();
    endResetModel();
}

void CTableModel::Build(const QList<const LoggerRecord::Readings *> &recordings, const Options &options)
{
    beginResetModel();
    m_options = options;
    ClearRows();
    // A first recording without channels leaves the table without rows.
    if (!recordings.isEmpty() && ReadingLayout::Of(*recordings.first()).channelCount > 0) {
        m_sources.reserve(size_t(recordings.size()));
        for (const LoggerRecord::Readings *recording : recordings) {
            const ReadingLayout layout = ReadingLayout::Of(*recording);
            Source source;
            const auto first = recording->samples.begin() + layout.firstWord;
            source.words.assign(first, first + layout.Span());
            source.channelCount = layout.channelCount;
            source.readings = layout.readings;
            for (int position = 0; position < layout.shown.size(); ++position) {
                source.formats.append(CellFormat::Of(*recording, layout.shown.at(position), options.celsius));
                m_columns.push_back({int(m_sources.size()), position});
            }
            source.intervalSeconds = recording->intervalSeconds;
            source.timeKnown = recording->viewStart.isValid();
            if (source.timeKnown)
                source.startMs = recording->viewStart.toMSecsSinceEpoch();
            source.clock = ReadingClock(*recording);
            m_sources.push_back(std::move(source));
        }
        if (m_sources.size() == 1)
            m_rowCount = m_sources.front().readings;
        else
            Merge();
    }
    endResetModel();
}

void CTableModel::Merge()
{
    // Every record's keys rise with its readings, so one pass that takes the
    // smallest next key each time lines them all up; records whose next
    // reading has that key share the row, in list order.
    const bool byElapsed = m_options.byElapsed;
    std::vector<int> next(m_sources.size(), 0);
    size_t total = 0;
    for (const Source &source : m_sources)
        total += size_t(source.readings);
    m_entries.reserve(total);
    m_rowStart.reserve(total + 1);
    for (;;) {
        qint64 key = std::numeric_limits<qint64>::max();
        bool any = false;
        for (size_t s = 0; s < m_sources.size(); ++s) {
            if (next[s] < m_sources[s].readings) {
                key = std::min(key, m_sources[s].Key(next[s], byElapsed));
                any = true;
            }
        }
        if (!any)
            break;
        m_rowStart.push_back(quint32(m_entries.size()));
        for (size_t s = 0; s < m_sources.size(); ++s) {
            if (next[s] < m_sources[s].readings && m_sources[s].Key(next[s], byElapsed) == key)
                m_entries.push_back({quint32(s), quint32(next[s]++)});
        }
    }
    m_rowCount = int(m_rowStart.size());
    m_rowStart.push_back(quint32(m_entries.size()));
    m_rowStart.shrink_to_fit();
    m_entries.shrink_to_fit();
}

int CTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int CTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_labels.size();
}

int CTableModel::PrefixColumns() const
{
    return 1 + (m_options.elapsedColumn ? 1 : 0) + (m_options.timeColumn ? 1 : 0);
}

CTableModel::Entry CTableModel::Lead(int row) const
{
    if (m_rowStart.empty())
        return {0, quint32(row)};
    return m_entries[m_rowStart[size_t(row)]];
}

int CTableModel::ReadingOf(int row, int source) const
{
    if (m_rowStart.empty())
        return source == 0 ? row : -1;
    for (quint32 e = m_rowStart[size_t(row)]; e < m_rowStart[size_t(row) + 1]; ++e) {
        if (int(m_entries[e].source) == source)
            return int(m_entries[e].reading);
    }
    return -1;
}

QDateTime CTableModel::RowTime(int row) const
{
    const Entry lead = Lead(row);
    return m_sources[lead.source].Time(int(lead.reading));
}

qint64 CTableModel::RowElapsed(int row) const
{
    const Entry lead = Lead(row);
    return m_sources[lead.source].Elapsed(int(lead.reading));
}

bool CTableModel::RowMarked(int row) const
{
    // Marks show only while one record is listed.
    if (m_sources.size() != 1)
        return false;
    const Source &source = m_sources.front();
    for (int position = 0; position < source.formats.size(); ++position) {
        const CellFormat &format = source.formats.at(position);
        if (!format.raw && SampleWord::HasEventMark(source.Word(row, position)))
            return true;
    }
    return false;
}

TableCell CTableModel::Cell(int row, int channelColumn) const
{
    TableCell cell;
    cell.color = CellFormat::NoAlarmColor();
    cell.text = Dash();
    if (channelColumn < 0 || size_t(channelColumn) >= m_columns.size())
        return cell;
    const ChannelColumn &column = m_columns[size_t(channelColumn)];
    const int reading = ReadingOf(row, column.source);
    if (reading < 0)
        return cell;
    const Source &source = m_sources[size_t(column.source)];
    cell = source.formats.at(column.position).Format(source.Word(reading, column.position));
    CellFormat::Pad(cell.text);
    return cell;
}

QString CTableModel::TimeText(const QDateTime &time) const
{
    return time.toString(m_options.dateFormat == 0 ? QStringLiteral("dd/MM/yyyy hh:mm:ss")
                                                   : QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

QString CTableModel::PrefixText(int row, int column) const
{
    if (column == 0)
        return QCoreApplication::translate("CTable", "%1").arg(row + 1);
    if (column == 1 && m_options.elapsedColumn)
        return TableRow::FormatElapsed(RowElapsed(row));
    return TimeText(RowTime(row));
}

QString CTableModel::WidestText(int column) const
{
    const int prefix = PrefixColumns();
    if (column == 0)
        return QString::number(std::max(m_rowCount, 1));
    if (column < prefix) {
        if (m_rowCount == 0)
            return QString();
        // The last row is the latest, but with several records another
        // record may have run longer.
        qint64 longest = 0;
        for (const Source &source : m_sources)
            longest = std::max(longest, source.Elapsed(std::max(source.readings - 1, 0)));
        if (column == 1 && m_options.elapsedColumn)
            return TableRow::FormatElapsed(longest);
        return TimeText(RowTime(0));
    }
    const size_t channelColumn = size_t(column - prefix);
    if (channelColumn >= m_columns.size())
        return QString();
    const ChannelColumn &where = m_columns[channelColumn];
    const Source &source = m_sources[size_t(where.source)];
    const CellFormat &format = source.formats.at(where.position);
    // The extremes give the longest texts: a sign and the most digits.
    int low = -1;
    int high = -1;
    double lowValue = 0.0;
    double highValue = 0.0;
    for (int k = 0; k < source.readings; ++k) {
        const double value = format.Evaluate(source.Word(k, where.position)).value;
        if (low < 0 || value < lowValue) {
            low = k;
            lowValue = value;
        }
        if (high < 0 || value > highValue) {
            high = k;
            highValue = value;
        }
    }
    QString widest = m_sources.size() > 1 ? Dash() : QString();
    for (int k : {low, high}) {
        if (k < 0)
            continue;
        QString text = format.Text(source.Word(k, where.position));
        CellFormat::Pad(text);
        if (text.size() > widest.size())
            widest = text;
    }
    return widest;
}

QVariant CTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_labels.size())
        return QVariant();
    const int row = index.row();
    const int prefix = PrefixColumns();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() < prefix)
            return PrefixText(row, index.column());
        return Cell(row, index.column() - prefix).text;
    case Qt::ForegroundRole: {
        if (index.column() < prefix)
            return QVariant();
        const QColor color = Cell(row, index.column() - prefix).color;
        // The zone colours are made for the white rows; on the grey of a
        // marked row they are darkened until they read.
        return QBrush(RowMarked(row) ? Contrast::ReadableOn(color, CellFormat::MarkColor()) : color);
    }
    case Qt::BackgroundRole:
        return RowMarked(row) ? QVariant(QBrush(CellFormat::MarkColor())) : QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return QVariant();
    }
}

QVariant CTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_labels.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CTableModel::ReadRow(int index, TableRow &row) const
{
    row.time = RowTime(index);
    row.elapsedSeconds = RowElapsed(index);
    row.mark = RowMarked(index);
    row.cells.clear();
    row.colors.clear();
    for (int c = 0; c < int(m_columns.size()); ++c) {
        TableCell cell = Cell(index, c);
        row.cells.append(std::move(cell.text));
        row.colors.append(cell.color);
    }
}
