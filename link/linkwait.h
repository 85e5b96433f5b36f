#pragma once

#include <QString>
#include <QStringList>

class LoggerName;

// What a logger link waits for before the frame at the head of its queue may
// leave, as the window tells the user. A command can wait for seconds before
// its first frame goes (the reads that make sure of the logger, the quiet line
// after an unanswered read, a port that will not open) and the window would
// look hung; this says which wait it is, for which command. Computed from what
// the link knows at the end of its turn, so it never guesses at time.
struct LinkWait {
    enum class Why {
        // Nothing waits, or frames leave as fast as the logger takes them.
        None,
        // The port does not open; the frames wait for it.
        Port,
        // A configuration read is on its way or about to go: its answer says
        // whether the logger in the cradle is the record's.
        Reading,
        // A read went without its answer, which may still come: the next one
        // waits until the line has been quiet long enough.
        QuietLine,
        // The last read went without its answer, which may still come: once
        // the line has been quiet long enough without it, the command is
        // given up.
        LastAnswer,
        // A memory write's echo did not come in its time and may still come:
        // the next frame waits for it, or the write goes again once the line
        // has been quiet long enough.
        Echo,
        // The logger streams its readings and listens to nothing else.
        Download,
    };
    // What the waiting frames do, by the frames queued (in this order: the
    // status texts are looked up by it).
    enum class Command { Read, Download, Programming };
    enum class PortState { Open, Closed, Lost };

    // What the link knows at the end of its turn.
    struct Seen {
        QStringList queue;
        PortState port = PortState::Closed;
        bool loggerKnown = false;
        bool readAwaited = false;
        // A read has not ended: awaited in its time, or its late answer may
        // still come.
        bool readOpen = false;
        bool answerMayCome = false;
        // The read whose answer is late is the last before the command is
        // given up.
        bool lastRead = false;
        bool echoLate = false;
        bool downloading = false;
    };

    Why why = Why::None;
    Command command = Command::Read;

    static LinkWait Of(const Seen &seen);
    // The status line for the logger the link serves; empty when nothing
    // waits.
    QString Text(const LoggerName &logger) const;

    bool operator==(const LinkWait &other) const { return why == other.why && command == other.command; }
    bool operator!=(const LinkWait &other) const { return !(*this == other); }
};
