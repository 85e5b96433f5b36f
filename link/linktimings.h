#pragma once

// The pauses and time-outs of a serial link, in milliseconds unless named
// otherwise. The defaults are what the loggers need; CComm::SetTimings sets
// others for the whole process (only tests, which keep their emulated
// logger's write times in step).
struct LinkTimings {
    // Protocol pauses. The logger needs time before a memory write and a
    // clock frame, and after the write, the prepare (0A 00), the commit (07)
    // and the end (0C) commands, which make it work on its flash.
    int pauseBeforeWriteMs = 30;
    int pauseBeforeClockMs = 1000;
    int pauseAfterWriteMs = 100;
    int pauseAfterPrepareMs = 2000;
    int pauseAfterCommitMs = 3000;
    int pauseAfterEndMs = 1000;
    // Loop timing: each read of a read window waits up to readWaitMs for
    // bytes; turnSleepMs between turns.
    int readWaitMs = 5;
    int turnSleepMs = 10;
    // Time to hand a frame to the port driver.
    int writeWaitMs = 100;
    // A memory write not echoed within this many turns is sent again.
    int resendTurns = 10;
    // A download that receives nothing of its lines and blocks for this
    // long has failed (stray bytes between lines are not the logger's).
    int downloadStallMs = 10000;
    // A configuration read's whole answer is awaited this long from when its
    // end command (0C) went out, the logger's pause after it included; then
    // its answer is still taken, late, until the line is quiet
    // (lateAnswerQuietMs), and without it the logger is read again.
    int confirmReplyWaitMs = 3000;
    // An answer carries no tag saying which read it answers, and a read given
    // up may still be answered: a slow logger or a loaded host brings answers
    // 3 to 6 s after their read, and the last read of a command given up has
    // been answered over 7 s after it went out. After a read went without
    // its answer (in its time, or with its command dropped), the next read
    // that may make sure of the logger waits until nothing came on the line,
    // and no read went out, for this long; an answer later still would be
    // taken for that read's.
    int lateAnswerQuietMs = 8000;
    // A line on which something keeps arriving (a bad cable, a device that
    // chatters, a logger that keeps sending) is never quiet that long: a
    // command held for the quiet line longer than this is given up. Well
    // past the quiet wait that follows the latest answer a slow logger
    // brings.
    int quietWaitLimitMs = 20000;
    // A port another program holds (or one the user may not open) does not
    // open however often it is tried: a command that waited this long for
    // its port is given up.
    int portOpenLimitMs = 10000;
    // Probe of the scanner: two probe frames probePauseMs apart, then up to
    // probeReplyWaitMs for the answer.
    int probeWriteWaitMs = 100;
    int probePauseMs = 50;
    int probeReplyWaitMs = 150;
};
