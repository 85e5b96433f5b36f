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

    void ApplyTo(LoggerRecord &record) const;
};

// What the Logger page stores into a record, read from its widgets at one
// moment. Stored later, it is what the page showed then: a command that
// stores it after a box has run the event loop stores what the user saw,
// though the page may show another logger by then. Only the page's own
// fields are written; what a link thread wrote meanwhile stays.
struct StoredPage {
    struct Channel {
        // High high, high, low, low low, as the record keeps them. An edit
        // left empty (a channel the readings do not show) keeps the
        // record's value.
        std::array<std::optional<double>, 4> levels;
        std::optional<quint16> consecutiveDelay;
        std::optional<quint16> totalDelay;
    };

    QString description;
    // In the order of LoggerChannels::All().
    std::array<Channel, LoggerChannels::kCount> channels;
    // The alarm and recording bits the channel boxes switch on.
    quint32 channelFlags = 0;
    PageChoices choices;

    // The fields as `record` holds them, where an unlocked page stores
    // what is typed: stored into a copy of the record made later, they undo
    // what a configuration read wrote meanwhile.
    static StoredPage Of(const LoggerRecord &record);

    void ApplyTo(LoggerRecord &record) const;
};
