#pragma once

#include "link/loggerrecord.h"

#include <QString>

#include <optional>

// Statistics of one recording's view: per channel the zone counts, the
// extremes as the data table shows them with their cell texts, the
// extremes and mean in the channel's own unit, and the mean kinetic
// temperature of the two temperature channels. Computed in one pass over
// the sample words, without building the table's texts; the data file
// keeps them, so the caller stores them in the recording once it changed
// (download, open, trim) through StoreIn.
struct TableStatistics {
    // Start values of the extremes: any reading replaces them, and a
    // channel without readings keeps them (the summary shows it as empty).
    static constexpr double kNoMinimum = 1000.0;
    static constexpr double kNoMaximum = -1000.0;

    struct ChannelStatistics {
        // The texts of the first cells that show the extremes, in the
        // display unit and without blanks.
        QString minText;
        QString maxText;
        // Extremes and mean in degrees Celsius or %RH.
        double viewMin = kNoMinimum;
        double viewMax = kNoMaximum;
        double sum = 0.0;
        int count = 0;
        int zoneCounts[kZoneCount] = {};
        // None without readings; humidity has none.
        std::optional<double> mkt;
    };
    ChannelStatistics channels[kChannelCount];

    const ChannelStatistics &Of(Channel channel) const { return channels[int(channel)]; }

    // Shown extremes in degrees Fahrenheit unless `celsius`; `mktEnergy`
    // in J/mol.
    static TableStatistics Compute(const LoggerRecord::Readings &readings, bool celsius, int mktEnergy);
    // Into the recording's statistics fields. The mean of a channel without
    // readings keeps its value.
    void StoreIn(LoggerRecord::Readings &readings) const;
};
