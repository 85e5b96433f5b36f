#pragma once

#include "files/tablerow.h"
#include "link/loggerrecord.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class LinkHost;
class QTableWidget;
struct AppSettings;

// One formatted sample word of the data table.
struct TableCell {
    QString text;
    // Value in the channel's own unit (degrees Celsius or %RH); for a
    // factory record the raw count that the text shows.
    double value = 0.0;
    // The number the text shows (degrees Fahrenheit when the display unit
    // is Fahrenheit).
    double shown = 0.0;
    QColor color;
    bool mark = false;
    // Alarm zone (ZoneColumn) the value falls in; -1 for none.
    int zone = -1;
};

// Builds the data table: one row per reading, one column per shown channel
// of every listed record, merged by date-time or by elapsed time when
// several records are listed. While it fills the table it computes each
// record's statistics (zone counts, extremes, means, mean kinetic
// temperature) into the record in the host's logger list. The rows and
// labels of the last fill are kept for the readings exports.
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
    // The widget the following fills write to (may be null: the fill then
    // only computes rows and statistics). Forgets the shown record.
    void SetTableWidget(QTableWidget *table);

    // Columns of the data table for the logger-list indexes, in selection
    // order. False when it built nothing: an empty list, or the single
    // record already shown.
    bool FillHeader(const QList<int> &rows);
    // Rows and statistics for the same list.
    void FillTable(const QList<int> &rows);

    // Cell of the sample word at index `word` of the record; formatting
    // changes nothing in the record (the zone counters belong to the fill).
    TableCell FormatIntTemp(const LoggerRecord &record, int word, bool celsius) const;
    TableCell FormatHumidity(const LoggerRecord &record, int word) const;
    TableCell FormatExtTemp(const LoggerRecord &record, int word, bool celsius) const;
    TableCell FormatCell(const LoggerRecord &record, Channel channel, int word,
                         bool celsius) const;

    // Pads the text in place to at least 5 characters with leading blanks
    // (an empty text becomes blanks too) and returns a copy.
    static QString PadCell(QString &text);
    QString Text(int index) const;

    const QVector<TableRow> &Rows() const { return m_rows; }
    const QStringList &HeaderLabels() const { return m_headerLabels; }
    int ShownFile() const { return m_shownFile; }
    QColor ZoneColor(int zone) const;
    QColor NormalColor() const { return m_colorNormal; }
    QColor NoAlarmColor() const { return m_colorNoAlarm; }

    // Channels of a record that get a column, in column order.
    static QList<Channel> ShownChannels(const LoggerRecord &record);

    // Language list indexes of the column titles.
    static constexpr int kTextTime = 125;
    static constexpr int kTextElapsed = 130;
    // Loggers before this firmware record one internal temperature channel
    // only, whatever their configuration says.
    static constexpr quint16 kFirstMultiChannelFirmware = 277;

private:
    QList<int> ValidRows(const QList<int> &rows) const;
    void BuildRows(const QList<int> &rows);
    void FillWidget(int recordCount);
    QString TimeText(const QDateTime &time) const;

    LinkHost &m_host;
    const AppSettings &m_settings;
    TextLookup m_text;
    QTableWidget *m_table = nullptr;
    int m_shownFile = -1;
    QColor m_colorHH;
    QColor m_colorH;
    QColor m_colorNormal;
    QColor m_colorL;
    QColor m_colorLL;
    QColor m_colorNoAlarm;
    QStringList m_headerLabels;
    QVector<TableRow> m_rows;
};
