#pragma once

#include "programming/loggerchannels.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

// The start, stop and display choices of the Logger page and their times,
// as a programming and a template both take them from the page.
struct PageChoices {
    // The LoggerRecord::flags bits of the choices: the start, stop, stop
    // button, restart and display choices.
    static constexpr quint32 kChoiceFlags = ConfigFlag::kStartAtTime | ConfigFlag::kStopAtTime
                                            | ConfigFlag::kStartAfterDelay | ConfigFlag::kStopAfterReadings
                                            | ConfigFlag::kContinueWhenFull | ConfigFlag::kStopByButton
                                            | ConfigFlag::kAutoRestart | ConfigFlag::kShowTemperature
                                            | ConfigFlag::kShowAlarms;

    qint32 intervalSeconds = 0;
    QDateTime startAt;
    QDateTime stopAt;
    QDateTime startWait;
    quint32 stopAfterReadings = 0;
    // The LoggerRecord::flags bits the choices decide, and those of them
    // that are on.
    quint32 decided = 0;
    quint32 on = 0;

    void ApplyTo(LoggerConfiguration &record) const;
};

// The fields of a draft that the Logger page edits and a locked page holds
// for every logger it programs: description, levels and delays, the channel
// and alarm boxes, the start, stop and display choices with their times,
// and the password typed with its rights. Stored into a record, only these
// fields are written; what a link thread wrote meanwhile stays.
struct StoredPage {
    struct Channel {
        // High high, high, low, low low, as the record keeps them.
        std::array<double, 4> levels{};
        quint16 consecutiveDelay = 0;
        quint16 totalDelay = 0;
    };

    // The one description of every logger programmed; none when each keeps
    // the one its own draft holds.
    std::optional<QString> description;
    // In the order of LoggerChannels::All().
    std::array<Channel, LoggerChannels::kCount> channels;
    // The alarm and recording bits the channel boxes switch on.
    quint32 channelFlags = 0;
    PageChoices choices;
    // The password typed and its rights (LoggerConfiguration::passwordWord).
    quint32 passwordWord = 0;

    // The fields as the draft of `record` holds them.
    static StoredPage Of(const LoggerRecord &record);

    // Whether the page records a channel the logger of `record` has: one
    // that would have it record none cannot program it, as a template
    // that records none is refused.
    bool RecordsAChannel(const LoggerRecord &record) const;
    // The stop the page's choices give from its start: where its count ends
    // for the channels it records, or the stop chosen at a time.
    QDateTime StopFromStart() const;
    // Writes every field into `record`, fitted to its logger as a template
    // is (levels inside its range, the count within its memory, a start
    // wait it can store); without a description the record keeps its own.
    // The page itself stays as it is. True when a level had to move into the
    // logger's range.
    bool ApplyTo(LoggerRecord &record, bool showCelsius) const;
};
