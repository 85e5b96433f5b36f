#pragma once

#include "files/tablerow.h"
#include "link/loggerrecord.h"
#include "views/cellformat.h"
#include "views/ctablemodel.h"
#include "views/readinglayout.h"
#include "views/summarytable.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LinkHost;
class QTableView;
class QTableWidget;
struct AppSettings;

// Builds the data table: one row per reading, one column per shown channel
// of every listed record, merged by date-time or by elapsed time when
// several records are listed. The rows live in a model that formats a cell
// only when it is shown or exported; the readings exports write its rows.
// The statistics of the listed records are stored by StoreStatistics, which
// the view rebuild calls before it fills the table.
class CTable : public QObject {
    Q_OBJECT
public:
    // Language text by list index, in the current language.
    using TextLookup = std::function<QString(int)>;

    // The host's logger list and the settings are read at every fill; both
    // must outlive the table.
    CTable(LinkHost &host, const AppSettings &settings, QObject *parent = nullptr);
    ~CTable() override;

    void SetTextLookup(TextLookup lookup);
    // The view the following fills show the rows in (may be null: the fill
    // then only builds the rows). Forgets the shown record.
    void SetTableWidget(QTableView *table);

    // Columns of the data table for the logger-list indexes, in selection
    // order. False when it built nothing: an empty list, or the single
    // record already shown.
    bool FillHeader(const QList<int> &rows);
    // Rows for the same list.
    void FillTable(const QList<int> &rows);
    // No columns and no rows: the listed records hold no readings.
    void Clear();
    // Computes the statistics of the listed records and stores them in
    // their recordings (zone counts, extremes with their cell texts, means,
    // MKT).
    void StoreStatistics(const QList<int> &rows);

    // The summary of the logger-list indexes, in selection order: the rows
    // for the summary tab, or with `forReport` for the report pages, the
    // report e-mail and the programming summary log.
    QVector<SummaryRow> SummaryRows(const QList<int> &selection, bool forReport) const;
    // Empties the table and lays it out for a label column and one column
    // per listed record.
    void PrepareSummary(QTableWidget *table, const QList<int> &selection) const;
    // Sets the column titles (the records' serial numbers) and appends the
    // summary rows to what the table holds.
    void FillSummary(QTableWidget *table, const QList<int> &selection, bool forReport) const;
    // Appends the row: the label in column 0, the values after it.
    static void AddSummaryRow(QTableWidget *table, const SummaryRow &row);
    // The program version the summary shows beside the firmware.
    void SetVersion(const QString &version) { m_version = version; }

    // Cell of the sample word at index `word` of the recording; "-" for an
    // index outside the sample store. Changes nothing in the recording.
    TableCell FormatIntTemp(const LoggerRecord::Readings &readings, int word, bool celsius) const;
    TableCell FormatCell(const LoggerRecord::Readings &readings, Channel channel, int word,
                         bool celsius) const;

    // Pads the text in place to at least 5 characters with leading blanks
    // (an empty text becomes blanks too) and returns a copy.
    static QString PadCell(QString &text);
    QString Text(int index) const;

    // The data table of the records at the rows, in list order, built apart
    // from the shown table, for a file of records the window may no longer
    // show: its rows and column titles, laid out as the shown table lays
    // out the same list. Rows that hold no record, or one without readings
    // to show, are left out; no rows when none is left.
    struct RecordRows {
        std::unique_ptr<CTableModel> rows;
        QStringList titles;
    };
    RecordRows RowsOfRecords(const QList<int> &rows) const;

    // The rows of the last fill, for the exports and the report pages.
    const TableRowSource &Rows() const { return m_model; }
    const CTableModel &Model() const { return m_model; }
    const QStringList &HeaderLabels() const { return m_headerLabels; }
    int ShownFile() const { return m_shownFile; }
    QColor ZoneColor(int zone) const { return CellFormat::ZoneColor(zone); }
    QColor NormalColor() const { return CellFormat::NormalColor(); }
    QColor NoAlarmColor() const { return CellFormat::NoAlarmColor(); }

    // Channels of a recording that get a column, in column order.
    static QList<Channel> ShownChannels(const LoggerRecord::Readings &readings)
    {
        return ReadingLayout::ShownChannels(readings);
    }

    // Language list indexes of the column titles.
    static constexpr int kTextTime = 125;
    static constexpr int kTextElapsed = 130;
    static constexpr quint16 kFirstMultiChannelFirmware = ReadingLayout::kFirstMultiChannelFirmware;

private:
    QList<int> ValidRows(const QList<int> &rows) const;
    // Firmware before the multi-channel one measures the internal channel
    // only, whatever its configuration says.
    static void KeepSingleChannel(LoggerRecord::Readings &readings);
    // The column titles of the listed recordings.
    struct Header {
        QStringList labels;
        int firstChannelColumn = 0;
        // Channel columns of each recording, in list order.
        QList<int> shownCounts;
    };
    Header HeaderOf(const QList<const LoggerRecord::Readings *> &recordings) const;
    CTableModel::Options ModelOptions(bool single) const;
    SummaryTable::Options SummaryOptions(bool forReport) const;
    // Widens every column that is narrower than its title or its widest
    // value in the view's font.
    void FitColumns();
    // The width a cell of the view needs for the text in the font, as the
    // view's delegate asks the style for it, with the grid line.
    static int CellWidth(const QTableView &table, const QFont &font, const QString &text,
                         Qt::Alignment alignment);

    LinkHost &m_host;
    const AppSettings &m_settings;
    TextLookup m_text;
    QTableView *m_table = nullptr;
    int m_shownFile = -1;
    QStringList m_headerLabels;
    QString m_version;
    CTableModel m_model;
};
