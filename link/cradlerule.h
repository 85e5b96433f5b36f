#pragma once

#include <optional>

// When a frame that changes a logger may leave for a cradle whose logger may
// have been changed. A cradle's serial adapter stays plugged in while the
// loggers in it are changed, and a person changing them leaves the cradle
// quiet for a few seconds at any point of a command. A frame that changes
// the logger or starts a download therefore leaves only while the logger in
// the cradle is known to be the record's: the answer to a configuration read
// (wake, 0C) was judged to show the record's logger, frames were still
// queued behind that read, and no silence came after it. Silences are a
// memory write whose echo did not come before the line went quiet, a
// stalled download, the prepare, the commit and the erase (the logger works
// on its memory and says nothing for seconds), and the queue running empty.
// A read or a write answered late is none: its answer shows the logger that
// is in the cradle as it answers, and the frames follow the answer as they
// follow one in time. A write's echo (its address, length and bytes) can
// belong to no other frame, since nothing leaves while it is awaited.
//
// The logger's answers carry no tag: an answer cannot say which read it
// answers. So an answer makes sure of the logger only when it can belong to
// no other read: a configuration read goes out only while no other read can
// still be answered, and only a whole image (768 bytes, which no other read
// asks for) answers it. Such an answer counts whenever it comes, also after
// the read's time: a slow logger or a loaded host brings answers seconds
// late, and no other read went out meanwhile. Once a read's time is up the
// next read waits until the line has been quiet longer than a late answer
// takes; the read's answer is taken until then. An answer that comes after
// its read was dropped with its command makes sure of nothing. No matching
// of answers to reads is needed, and where nothing went wrong the one read
// in front costs no wait.
//
// A line shorter than the image is another read's answer (the memory read of
// the password step asks for 255 bytes) or one cut short. It is the awaited
// read's own, cut short, only when no memory read may still be answered: then
// the logger is read again at once. Otherwise it only shows that a logger
// talked.
//
// A plain value: the link feeds it the events of its send path and asks it
// what the head of its queue may do. It keeps no time of its own; the link
// says when a read's time is up and when the line has been quiet long
// enough.
class CradleRule {
public:
    // A configuration read that does not say the logger is the record's is
    // sent this many more times before the command is given up. Reads with
    // nothing at all and reads in which the logger talked without saying
    // which logger it is are counted apart, as often: a logger that talks is
    // not told to have said nothing.
    static constexpr int kMaxRereads = 2;

    // What the frame at the head of the queue leads to.
    enum class Frame {
        Other,
        // A configuration read (its wake, or its 0C).
        Read,
        // A frame that changes the logger or starts a download, or the wake
        // in front of one (a wake with nothing behind it yet too).
        ChangesLogger,
    };

    enum class Step {
        Send,
        // The answer to a read already on its way decides, an earlier read
        // may still be answered, or the logger streams its readings: nothing
        // leaves now.
        Wait,
        // A configuration read goes in front of the frame (in front of the
        // command's wake, when the frame has one).
        ReadFirst,
    };

    // What the receive side judged a whole answer to show.
    enum class Judged {
        RecordsLogger,
        // The queue was dropped; the record starts afresh as the newcomer.
        AnotherLogger,
        // It named another logger without settling it.
        Unsettled,
    };

    // What came of the configuration read an event ended, if it ended one.
    enum class ReadEnd {
        // No read of the link's ended: its answer is still awaited, or the
        // event was no read's answer.
        Open,
        // Its answer said which logger is there.
        Settled,
        // Its answer did not, or none came: it is read again (of the same
        // kind), once no other read can be answered.
        ReadAgain,
        // Read too often with nothing at all coming: the command is given
        // up, the logger did not answer.
        Unanswered,
        // Read too often, the logger talking each time without ever saying
        // which logger it is (answers cut short, garbled or unsettled): the
        // command is given up.
        Unsettled,
    };

    // What a whole answer to a configuration read may stand for.
    struct Answer {
        // It answers the read awaited, the only one that could be answered:
        // it may make sure of the logger. Any other answer makes sure of
        // nothing.
        bool awaited = false;
        // The read it answers (or, for one that came after its command was
        // dropped, the read dropped last) was made only to make sure of the
        // logger: its answer leaves the record as the command left it.
        bool confirmsOnly = false;
        // Frames were still queued behind the read, and no silence came
        // since it went out: the logger it shows is the one they reach.
        bool leads = false;
    };

    // --- Asked by the link ---------------------------------------------------
    Step ForFrame(Frame frame) const;
    bool LoggerKnown() const { return m_known; }
    // A read's whole answer is awaited in its time.
    bool ReadAwaited() const { return m_read && !m_read->late; }
    // A read went without its answer in its time, which may still come: the
    // line must be quiet before the next read goes.
    bool AnswerMayCome() const { return (m_read && m_read->late) || m_strayAnswerMayCome || EchoLate(); }
    // A memory write's echo did not come in its time and may still come.
    bool EchoLate() const { return m_echo == Echo::Late; }
    // A read of the link's has not ended yet: its answer is awaited, in its
    // time or late.
    bool ReadOpen() const { return m_read.has_value(); }
    // The read whose answer is late is the last one: should the line go
    // quiet without it, the command is given up, not read again.
    bool LastReadLate() const;
    bool Downloading() const { return m_downloading; }

    // --- Events ---------------------------------------------------------------
    // The link put a read of its own in front of the queue.
    void ReadPutInFront() { m_nextReadConfirms = true; }
    // A configuration read's end command (0C) went out; `leads` when frames
    // are queued behind it.
    void ReadSent(bool leads);
    // A memory read (03) went out: its answer, shorter than an image, may
    // come from now on.
    void MemoryReadSent();
    // The logger sent a reply line (any line, whole or not).
    void Heard();
    // A whole answer to a configuration read came.
    Answer AnswerCame();
    // What the answer was judged to show.
    ReadEnd Judge(Judged judged, const Answer &answer);
    // A configuration line shorter than the image came: `wholeByItsCount`
    // when it holds every byte its length byte says (what a memory read's
    // answer looks like), otherwise it was cut short.
    ReadEnd ShortLineCame(bool wholeByItsCount);
    // The awaited read's time is up with no whole answer: its answer is
    // still taken until the line is quiet.
    void ReadTimedOut();
    // A memory write went out; its echo is awaited in its time.
    void WriteSent() { m_echo = Echo::Awaited; }
    // Its time is up: the echo still counts when it comes, until the line
    // is quiet.
    void EchoTimedOut();
    // The echo came, or the write is no longer waited for.
    void EchoEnded() { m_echo = Echo::None; }
    // Nothing came on the line, and no read went out, for longer than a late
    // answer takes: no answer is on its way any more. Ends a read whose time
    // was up.
    ReadEnd LineQuiet();
    // The logger may have changed since it was last made sure of: a silence,
    // or the queue running empty (what comes next may come after any time).
    // A read still awaited makes sure of nothing any more.
    void Silence();
    // The queue was dropped: a read still open is no longer waited for, and
    // its answer may still come.
    void QueueDropped();
    // Nothing is queued or awaited: the next command's reads count afresh.
    void CommandDone();
    // The download's 0F went out; its trailer, stall or abort ended it.
    void DownloadStarted() { m_downloading = true; }
    void DownloadEnded();

private:
    // The configuration read last sent, until it ends.
    struct OpenRead {
        Answer answer;
        // Its time is up; its whole answer is still taken.
        bool late = false;
        // It went while no other read could be answered: a whole image that
        // comes is its answer.
        bool alone = false;
        // ... and no memory read may be answered meanwhile: a line short of
        // the image is its answer cut short.
        bool shortLinesItsOwn = false;
        // The logger said something since it went.
        bool heard = false;
    };

    // A read ended with no answer that says which logger is there, the
    // logger having talked in its time or not: read again, of the same kind,
    // or give up.
    ReadEnd Unsure(bool talked, bool confirmsOnly);

    enum class Echo { None, Awaited, Late };

    bool m_known = false;
    std::optional<OpenRead> m_read;
    Echo m_echo = Echo::None;
    bool m_nextReadConfirms = false;
    // A read dropped with its command may still be answered; its kind, for
    // that answer.
    bool m_strayAnswerMayCome = false;
    bool m_strayConfirms = false;
    bool m_memoryReadOpen = false;
    // Reads in a row that ended with nothing at all, and with the logger
    // talking but not settling which logger it is.
    int m_silent = 0;
    int m_talked = 0;
    bool m_downloading = false;
};
