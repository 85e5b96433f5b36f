#pragma once

#include "files/tablerowsource.h"
#include "views/cellformat.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>
#include <QVector>

#include <vector>

// The data table's rows as a model: one row per reading, one column per
// shown channel of every listed record, several records lined up by date
// and time or by elapsed time. It keeps the readings' sample words and an
// index of the merged rows; a cell's text is made only when a view or an
// export asks for it.
class CTableModel : public QAbstractTableModel, public TableRowSource {
    Q_OBJECT
public:
    // How the listed records are shown.
    struct Options {
        bool celsius = true;
        // 0: day first, else month first.
        int dateFormat = 0;
        // Several records are lined up by elapsed time, else by date and time.
        bool byElapsed = false;
        // Columns before the channel columns.
        bool elapsedColumn = true;
        bool timeColumn = true;
    };

    explicit CTableModel(QObject *parent = nullptr);
    ~CTableModel() override;

    // Columns titled by the labels and no rows.
    void SetHeader(const QStringList &labels);
    // The rows of the listed recordings, in list order; the words of their
    // views are copied, so the records may change afterwards. The header
    // set before stays.
    void Build(const QList<const LoggerRecord::Readings *> &recordings, const Options &options);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int RowCount() const override { return m_rowCount; }
    void ReadRow(int index, TableRow &row) const override;

    // Columns before the channel columns ("#", elapsed, time).
    int PrefixColumns() const;
    // The channel cell of a row, padded as the table shows it; "-" where
    // the column's record has no reading in the row.
    TableCell Cell(int row, int channelColumn) const;
    QDateTime RowTime(int row) const;
    qint64 RowElapsed(int row) const;
    bool RowMarked(int row) const;
    // Text of a prefix column of a row.
    QString PrefixText(int row, int column) const;
    // The longest text a column can show (for its width); all texts of a
    // column of numbers have their digits in the same places.
    QString WidestText(int column) const;

private:
    struct Source;
    struct ChannelColumn {
        int source;
        int position;
    };
    // One record's reading in a merged row.
    struct Entry {
        quint32 source;
        quint32 reading;
    };

    // The (source, reading) that gives the row its time and elapsed time.
    Entry Lead(int row) const;
    // The reading of the source in the row, -1 for none.
    int ReadingOf(int row, int source) const;
    void ClearRows();
    void Merge();
    QString TimeText(const QDateTime &time) const;

    Options m_options;
    QStringList m_labels;
    std::vector<Source> m_sources;
    std::vector<ChannelColumn> m_columns;
    int m_rowCount = 0;
    // With one record the row is the reading and these stay empty; with
    // several, row r holds the entries from m_rowStart[r] to m_rowStart[r+1].
    std::vector<quint32> m_rowStart;
    std::vector<Entry> m_entries;
};
