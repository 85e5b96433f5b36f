#pragma once

#include <QColor>
#include <QDateTime>
#include <QVector>
#include <QString>
#include <QStringList>

// One row of the data table as the table builder keeps it after a fill; the
// readings exports and the report pages lay out these rows.
struct TableRow {
    // Time of the reading that created the row.
    QDateTime time;
    // Seconds from that record's first reading of the view to this reading;
    // not wrapped at 24 hours.
    qint64 elapsedSeconds = 0;
    // Texts of the channel columns in column order ("-" where a record has
    // no reading in this row), without the number, elapsed and time columns.
    QStringList cells;
    // Text colour of each cell.
    QVector<QColor> colors;
    // The reading carries an event mark (only set while one record is shown).
    bool mark = false;

    // Elapsed time as "hh:mm:ss"; from 24 hours on the whole days come
    // first, as in "1d 01:00:00", so a long trip never shows a wrapped time.
    static QString FormatElapsed(qint64 seconds);
};
