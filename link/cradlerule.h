#pragma once

// When a frame that changes a logger may leave for a cradle whose logger may
// have been changed. A cradle's serial adapter stays plugged in while the
// loggers in it are changed, and a person changing them leaves the cradle
// quiet for a few seconds at any point of a command. A frame that changes
// the logger or starts a download therefore leaves only while the logger in
// the cradle is known to be the record's: the answer to a configuration read
// (wake, 0C) was judged to show the record's logger, frames were still
// queued behind that read, and no silence came after it. Silences are a
// memory write whose echo did not come in its time, a read with no whole
// answer in its time, a stalled download, the prepare, the commit and the
// erase (the logger works on its memory and says nothing for seconds), and
// the queue running empty. An answer cut short names no logger: it counts
// as one that names another logger without settling it.
//
// Answers come in the order of the reads on the line, but a read given up
// for want of an answer may still be answered late, after the read sent in
// its place: the link cannot tell the two answers apart by their bytes, so
// the first one to come counts as the given-up read's and makes sure of
// nothing. A given-up read is owed its answer until the read after it is
// given up too, or until the line stayed quiet long enough for the link to
// close its idle port; a command given up or dropped owes none.
//
// A plain value: the link feeds it the events of its send path and asks it
// what the head of its queue may do. It keeps no time of its own; the link
// says when a read's time is up.
class CradleRule {
public:
    // A configuration read whose answer does not say the logger is the
    // record's (none whole in time, or one that names another logger without
    // settling it) is sent this many more times before the command is given
    // up.
    static constexpr int kMaxRereads = 2;

    enum class Step {
        Send,
        // The answer to a read already on its way decides, or the logger
        // streams its readings: nothing leaves now.
        Wait,
        // A configuration read goes in front of the frame (in front of the
        // command's wake, when the frame has one).
        ReadFirst,
        // The reads gave no answer that settles which logger is there: the
        // command is dropped and the user told.
        GiveUp,
    };

    // What the receive side judged a whole answer to show.
    enum class Judged {
        RecordsLogger,
        // The queue was dropped; the record starts afresh as the newcomer.
        AnotherLogger,
        // It named another logger without settling it.
        Unsettled,
    };

    // Which read a whole answer answers.
    struct Answer {
        // The read awaited: not a late answer to a read given up, nor one
        // that came with no read awaited.
        bool awaited = false;
        // The link made the read only to make sure of the logger: its answer
        // leaves the record as the command left it.
        bool confirmsOnly = false;
        // Frames were still queued behind the read: the logger it shows is
        // the one they reach. A read that ended the queue says nothing of
        // the logger a later command finds.
        bool leads = false;
    };

    // --- Asked by the link ---------------------------------------------------
    // What the head of the queue may do; `changesLogger` for a frame that
    // changes the logger or starts a download, or for the wake in front of
    // one.
    Step ForFrame(bool changesLogger) const;
    bool LoggerKnown() const { return m_known; }
    bool ReadAwaited() const { return m_awaited; }
    bool Downloading() const { return m_downloading; }

    // --- Events ---------------------------------------------------------------
    // The link put a read of its own in front of the queue.
    void ReadPutInFront() { m_nextReadConfirms = true; }
    // A configuration read's end command (0C) went out; `leads` when frames
    // are queued behind it.
    void ReadSent(bool leads);
    // A whole answer to a configuration read came: which read it answers.
    Answer AnswerCame();
    // What the answer was judged to show; ReadFirst when the link is to read
    // again, Send otherwise.
    Step Judge(Judged judged, const Answer &answer);
    // The awaited read brought no whole answer in its time: ReadFirst to
    // read again (the read's kind kept), GiveUp after too many in a row.
    Step ReadTimedOut();
    // The logger may have changed since it was last made sure of.
    void Silence() { m_known = false; }
    // The command's frames are all out: what comes next may come after any
    // time, and another logger may be in the cradle by then. A read still
    // awaited makes sure of nothing for it.
    void QueueEmptied();
    // The queue was dropped: its reads are neither awaited nor owed.
    void QueueDropped();
    // Nothing is queued or awaited: the next command's reads count afresh.
    void CommandDone() { m_unsettled = 0; }
    // Nothing came on the line for as long as the link keeps an idle port
    // open: no answer is on its way any more.
    void LineQuiet() { m_lateAnswerOwed = false; }
    // The download's 0F went out; its trailer, stall or abort ended it.
    void DownloadStarted() { m_downloading = true; }
    void DownloadEnded();

private:
    bool m_known = false;
    bool m_awaited = false;
    Answer m_awaitedAnswer;
    bool m_nextReadConfirms = false;
    // A read given up may still answer: its answer comes before the awaited
    // one's.
    bool m_lateAnswerOwed = false;
    // Whether the read owed its answer was the link's own.
    bool m_owedConfirms = false;
    bool m_answeredSinceSent = false;
    // Reads in a row whose answer did not say the logger is the record's.
    int m_unsettled = 0;
    bool m_downloading = false;
};
