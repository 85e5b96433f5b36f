#pragma once

#include "link/loggername.h"
#include "link/loggerrecord.h"

#include <QString>
#include <QStringList>

// A command a link stopped, and what the user is told of it: which logger
// was expected and which (if any) answered, why it stopped, and what of the
// command reached the expected logger before it stopped.
struct StoppedCommand {
    enum class Reason {
        // A read showed another logger in the record's place.
        AnotherLogger,
        // No read brought an answer that says which logger is there.
        NoAnswer,
        // The logger answered the reads, but no answer said clearly which
        // logger it is.
        Unsettled,
        // The logger answered reads but echoed no memory write, however
        // often it was sent.
        WriteUnconfirmed,
        // A download's readings stopped coming.
        DownloadStalled,
        // The port would not take a frame, however often it was tried.
        PortRefused,
        // The logger's port went (unplugged, or disconnected by the user)
        // while the command was under way.
        PortLost,
        // Something kept arriving on the line, so no answer could be told
        // to be the logger's own.
        LineNeverQuiet,
        // The port did not open for the command, though it is there (another
        // program holds it, or the user may not open it).
        PortNotOpened,
    };
    // What the stopped frames were doing.
    enum class Kind { Read, Download, Programming };
    // The frames of a programming that move it on as they go out.
    enum class Sent { Prepare, Write, Commit, Erase, ClockSet };

    Reason reason = Reason::NoAnswer;
    Kind kind = Kind::Read;
    // The record the frames were for, and its logger (on its port) as the
    // user knows it.
    quint64 listId = 0;
    LoggerName logger;
    // The logger found instead (AnotherLogger), as the user knows it.
    LoggerName newcomer;
    // What of a programming series had reached the record's logger, and
    // whether its clock setting went out after the logger was last read.
    LoggerRecord::Programming programming = LoggerRecord::Programming::None;
    bool clockSetUnread = false;

    // The stop of the command of `record` whose frames `dropped` never went
    // out: a programming while a series of the record runs or the frames
    // program it, a download when they download or its readings stalled.
    static StoppedCommand Of(const LoggerRecord &record, const QStringList &dropped, Reason reason);
    // Whether the user hears of it. A read that finds another logger stops
    // nothing of the record's: the newcomer only shows in the list. A port
    // lost is told only for a programming: a logger taken away is no news,
    // and a download that streamed says so itself.
    bool Told() const;
    // Whether its box is of use only while the record is listed: a read's
    // sends the user to the logger's row to read it again, where a
    // download's or a programming's tells what became of the logger, which
    // holds wherever the logger is now.
    bool NeedsRow() const { return kind == Kind::Read; }
    QString Text() const;

    // The record's account of a programming frame that went out to its
    // logger: where its series stands, whether the clock setting is unread,
    // and the firmware an erase leaves its mark for.
    static void Advance(LoggerRecord &record, Sent sent);

private:
    QString ReadText() const;
    QString DownloadText() const;
    QString ProgrammingText() const;
    // What of a programming had reached the record's logger, and what to do
    // next.
    QString DoneText() const;
};
