#pragma once

#include "link/loggerrecord.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// The graph's read-out next to the mouse: which reading the mouse is on and
// its values, e.g. "#13-08:12:00  intT:4.5°C  intH:55.2%".
namespace TrackerText {

struct Inputs {
    // Mouse position on the x axis: readings of the drawn window, or
    // seconds from firstStart when several files are aligned by date and
    // time.
    double x = 0.0;
    // Smallest interval of the selected files in seconds; -1 with one file.
    int smallestInterval = -1;
    QDateTime firstStart;
    // Start of the record whose curves were drawn last.
    QDateTime drawStart;
    bool showInt = true;
    bool showHum = true;
    bool showExt = true;
    bool celsius = true;
    bool syncDateTime = true;
    bool trimMode = false;
    // The recordings of the selected records in selection order, and the
    // graph's own one.
    QVector<const LoggerRecord::Readings *> selected;
    const LoggerRecord::Readings *own = nullptr;
};

struct Result {
    // The reading under the mouse in the graph's own record, bounded to the
    // record's sample array; where a cursor press puts a cursor.
    int trackerIndex = 0;
    // Empty when the mouse is on no single reading.
    QString text;
};

Result Build(const Inputs &inputs);

// Value of one sample word in the display unit.
double WordValue(qint16 word, bool temperature, bool celsius);

} // namespace TrackerText
