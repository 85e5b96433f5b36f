#pragma once

#include "link/loggerrecord.h"

#include <QString>
#include <QStringList>

// A command a link stopped because the logger in the cradle could not be
// made sure of, and what the user is told of it: which logger was expected
// and which (if any) answered, and what of the command reached the
// expected logger before it stopped.
struct StoppedCommand {
    enum class Reason {
        // A read showed another logger in the record's place.
        AnotherLogger,
        // No read brought an answer that says which logger is there.
        NoAnswer,
    };
    // What the stopped frames were doing.
    enum class Kind { Read, Download, Programming };

    Reason reason = Reason::NoAnswer;
    Kind kind = Kind::Read;
    // The record the frames were for, its logger as the user knows it, and
    // its port.
    quint64 listId = 0;
    QString logger;
    QString port;
    // The logger found instead (AnotherLogger), as the user knows it.
    QString newcomer;
    // What of a programming series had reached the record's logger.
    LoggerRecord::Programming programming = LoggerRecord::Programming::None;

    // The stop of the command of `record` whose frames `dropped` never went
    // out: a programming while a series of the record runs or the frames
    // program it, a download when they download.
    static StoppedCommand Of(const LoggerRecord &record, const QStringList &dropped, Reason reason);
    // Whether the user hears of it. A read that finds another logger stops
    // nothing of the record's: the newcomer only shows in the list.
    bool Told() const;
    QString Text() const;
};
