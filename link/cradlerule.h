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
// the queue running empty.
//
// The logger's answers carry no tag: an answer cannot say which read it
// answers. So an answer makes sure of the logger only when it can belong to
// no other read: a configuration read goes out only while no other read can
// still be answered. Once a read went without its answer in its time (the
// answer may still come, seconds late), or was still awaited when its
// command was dropped, the next read waits until the line has been quiet
// longer than a late answer takes; an answer that comes meanwhile makes sure
// of nothing. No matching of answers to reads is needed then, and where
// nothing went wrong the one read in front costs no wait.
//
// A plain value: the link feeds it the events of its send path and asks it
// what the head of its queue may do. It keeps no time of its own; the link
// says when a read's time is up and when the line has been quiet long
// enough.
class CradleRule {
public:
    // A configuration read whose answer does not say the logger is the
    // record's (none whole in time, or one that names another logger without
    // settling it) is sent this many more times before the command is given
    // up. Reads whose answers came, but too late to count, are counted
    // apart, as often: they show that a logger is there.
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

    // What a whole answer to a configuration read may stand for.
    struct Answer {
        // It answers the read awaited, the only one that could be answered:
        // it may make sure of the logger. Any other answer makes sure of
        // nothing.
        bool awaited = false;
        // The read it answers (or, for one that came late, the read last
        // given up) was made only to make sure of the logger: its answer
        // leaves the record as the command left it.
        bool confirmsOnly = false;
        // Frames were still queued behind the read, and no silence came
        // since it went out: the logger it shows is the one they reach.
        bool leads = false;
    };

    // --- Asked by the link ---------------------------------------------------
    Step ForFrame(Frame frame) const;
    bool LoggerKnown() const { return m_known; }
    bool ReadAwaited() const { return m_awaited; }
    // A read went without its answer, which may still come: the line must be
    // quiet before the next read goes.
    bool AnswerMayCome() const { return m_answerMayCome; }
    bool Downloading() const { return m_downloading; }

    // --- Events ---------------------------------------------------------------
    // The link put a read of its own in front of the queue.
    void ReadPutInFront() { m_nextReadConfirms = true; }
    // A configuration read's end command (0C) went out; `leads` when frames
    // are queued behind it.
    void ReadSent(bool leads);
    // The logger sent a reply line (any line, whole or not).
    void Heard();
    // A whole answer to a configuration read came.
    Answer AnswerCame();
    // What the answer was judged to show; ReadFirst when the link is to read
    // again, Send otherwise.
    Step Judge(Judged judged, const Answer &answer);
    // The awaited read brought no whole answer in its time: ReadFirst to
    // read again (the read's kind kept), GiveUp after too many in a row in
    // which nothing answered.
    Step ReadTimedOut();
    // The logger may have changed since it was last made sure of: a silence,
    // or the queue running empty (what comes next may come after any time).
    // A read still awaited makes sure of nothing any more.
    void Silence();
    // The queue was dropped: a read still awaited is no longer waited for,
    // and its answer may still come.
    void QueueDropped();
    // Nothing is queued or awaited: the next command's reads count afresh.
    void CommandDone();
    // Nothing came on the line, and no read went out, for longer than a late
    // answer takes: no answer is on its way any more.
    void LineQuiet() { m_answerMayCome = false; }
    // The download's 0F went out; its trailer, stall or abort ended it.
    void DownloadStarted() { m_downloading = true; }
    void DownloadEnded();

private:
    bool m_known = false;
    bool m_awaited = false;
    Answer m_awaitedAnswer;
    bool m_nextReadConfirms = false;
    bool m_answerMayCome = false;
    // The kind of the read last given up, for its answer should it come.
    bool m_lateConfirms = false;
    // The logger said something in the awaited read's time, or since the
    // last read was given up.
    bool m_heard = false;
    // Reads in a row that brought nothing, or an answer not settled.
    int m_unsure = 0;
    // Reads in a row given up although the logger answered something.
    int m_answeredLate = 0;
    bool m_downloading = false;
};
