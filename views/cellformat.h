#pragma once

#include "link/loggerrecord.h"

#include <QColor>
#include <QString>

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

// What formatting the sample words of one channel of one recording needs:
// taken from it once, so a cell is formatted without the recording.
struct CellFormat {
    Channel channel = Channel::Internal;
    // A factory record shows the converter count of its temperature
    // channels, without zone or mark.
    bool raw = false;
    bool celsius = true;
    bool alarms = false;
    // Alarm levels in the order of ZoneColumn (HH, H, L, LL), in the
    // channel's own unit.
    double levels[kZoneCount] = {};

    static CellFormat Of(const LoggerRecord::Readings &readings, Channel channel, bool celsius);

    // Everything of a cell but its text (the statistics need no text).
    TableCell Evaluate(qint16 word) const;
    // The cell with its text, unpadded.
    TableCell Format(qint16 word) const;
    // Only the text, as Format gives it.
    QString Text(qint16 word) const;

    // Pads the text in place to at least 5 characters with leading blanks
    // (an empty text becomes blanks too), so the table's numbers line up.
    static void Pad(QString &text);

    // Text colours of the zones and of a value without enabled alarms, and
    // the background of a row whose reading carries an event mark.
    static QColor ZoneColor(int zone);
    static QColor NormalColor();
    static QColor NoAlarmColor();
    static QColor MarkColor();

private:
    QString TextOf(const TableCell &cell) const;
};
