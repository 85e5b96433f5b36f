#pragma once

#include "link/ccomm.h"
#include "link/linktimings.h"

// Shorter protocol pauses for the links of a test program: a fifth of the
// logger's flash times or less, so a programming or a configuration read
// takes a fraction of a second. The emulated logger is told the matching
// busy times (LoggerEmulator), so a link that kept no pause still loses
// frames. A memory write is sent only after the echo of the one before, so
// its margin over the busy time does not shrink when the emulator is slow;
// the commands without an echo keep 100 ms over theirs. Time-outs stay well
// above what a loaded machine adds: an echo or a download block late by
// half a second is no fault. Called once per test
// program, from initTestCase, before any link is made; the serial link's
// product-timing test and the window's end-to-end test of automatic saving
// keep the product's timings.
inline LinkTimings FastLinkTimings()
{
    LinkTimings fast;
    fast.pauseBeforeWriteMs = 5;
    fast.pauseAfterWriteMs = 20;
    fast.pauseBeforeClockMs = 50;
    fast.pauseAfterPrepareMs = 200;
    fast.pauseAfterCommitMs = 200;
    fast.pauseAfterEndMs = 200;
    // A turn's read window of 20 reads ends after 20 ms when nothing
    // comes, so the link sends a queued frame every 30 ms or so; an echo
    // may still take 20 such turns (over half a second) before a resend.
    fast.readWaitMs = 1;
    fast.resendTurns = 20;
    fast.downloadStallMs = 2000;
    // Longer than a read's own wait, which stays: the emulated logger's
    // late answers in tests come within it.
    fast.lateAnswerQuietMs = 4000;
    return fast;
}

inline void UseFastLinkTimings()
{
    CComm::SetTimings(FastLinkTimings());
}

// Other timings for the links made while it lives, in a program that
// otherwise uses the fast ones.
class ScopedLinkTimings {
public:
    explicit ScopedLinkTimings(const LinkTimings &timings) : m_saved(CComm::Timings()) { CComm::SetTimings(timings); }
    ~ScopedLinkTimings() { CComm::SetTimings(m_saved); }
    ScopedLinkTimings(const ScopedLinkTimings &) = delete;
    ScopedLinkTimings &operator=(const ScopedLinkTimings &) = delete;

private:
    LinkTimings m_saved;
};
