#pragma once

#include "link/loggerrecord.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// One row of the summary table: a label and one value per listed record.
struct SummaryRow {
    QString label;
    QStringList values;
    // Channel rows carry black text on a grey background.
    bool coloured = false;
    QColor text;
    QColor background;
};

// The summary of the listed recordings, one value column per recording:
// the device and program rows, then fourteen rows for each of the internal,
// humidity and external channels (thresholds, alarm delays, time out of
// specification, extremes, mean, mean kinetic temperature). Every row reads
// the recording alone, and a recording without readings gives the rows of
// its configuration. The channel rows read the statistics stored in the
// recordings; nothing is computed here but texts. A value that does not
// apply is "-".
class SummaryTable {
public:
    struct Options {
        bool celsius = true;
        // 0: day first, else month first.
        int dateFormat = 0;
        // kJ/mol, as the settings hold it.
        double mktActivationEnergy = 0.0;
        // Report variant: a serial-number row first and the internal
        // channel's rows without their channel prefix.
        bool forReport = false;
        // The program version shown beside the firmware.
        QString version;
        // Language text by list index; English where left empty.
        std::function<QString(int)> text;
    };

    // Title of the label column ("Serial ").
    static QString LabelTitle(const Options &options);
    static QVector<SummaryRow> Rows(const QList<const LoggerRecord::Readings *> &recordings, const Options &options);

    // A range such as "-40/+80": positive ends carry a plus sign; in
    // degrees Fahrenheit unless `celsius`.
    static QString RangeText(double low, double high, bool celsius);
    // "2h05m00s": hours without padding, then minutes and seconds.
    static QString DurationText(qint64 seconds);
    // The label with its first "Ext." replaced by "Right Ext." when the
    // selection holds two-probe loggers.
    static QString RightProbeLabel(const QString &label, bool twoProbe);
    // The label with its first "Int." replaced by "Left Ext".
    static QString LeftProbeLabel(const QString &label, bool twoProbe);
    // A product code of the two-probe logger family.
    static bool TwoProbeProduct(const QString &productCode);

    static constexpr const char *kNoValue = "-";
};
