#pragma once

#include <QPair>
#include <QString>
#include <QVector>

#include <array>
#include <functional>

struct AppSettings;
struct LoggerRecord;

// The rows the report's "Device Specification" box and "Alarms" table show
// for the first selected record: a label and a value each.
struct ReportSummary {
    using Row = QPair<QString, QString>;
    QVector<Row> device;
    // Internal temperature, humidity, external temperature; the rows of a
    // channel the record does not record hold "-".
    std::array<QVector<Row>, 3> channels;

    // Language text by list index, in the current language.
    using TextLookup = std::function<QString(int)>;
    static ReportSummary FromRecord(const LoggerRecord &record, const AppSettings &settings, const TextLookup &text);
};
