#pragma once

#include "link/loggerrecord.h"

#include <array>
#include <bitset>

// Where a programming transfer stands after the Program action queued its
// commands, decided tick by tick from what the link and the receive side
// report: the queue drains, the logger's clock is checked (set again while
// it is off, a bounded number of times), then a configuration is read back
// and must hold the bytes the programming changed. A failed attempt is
// programmed again up to the retry limit, then given up.
class ProgrammingFollowUp {
public:
    // The user's attempt and up to nine automatic ones.
    static constexpr int kMaxRetries = 9;
    // Set-clock commands queued by the follow-up before the attempt counts
    // as failed; a logger that never answers no longer keeps it running.
    static constexpr int kMaxClockAttempts = 10;
    // Ticks (25 ms) to wait for the read-back once its command was sent and
    // the link no longer awaits its answer, and for the reply to a clock
    // setting once the queue has sent it.
    static constexpr int kReadBackWaitTicks = 200;
    static constexpr int kClockReplyWaitTicks = 200;

    using Image = std::array<quint8, kConfigImageBytes>;
    // A programming never writes the device type and the logger word.
    static constexpr int kFirstProgrammedByte = 4;

    // The image as the logger keeps it: the newer layout's numeric head is
    // little-endian on the logger, while the host copies hold it big-endian.
    static Image LoggerOrder(const Image &host, quint16 firmwareVersion);

    // The bytes a programming series must find in the logger's read-back:
    // every byte of the image to program (in the logger's byte order), not
    // only those that differ from the configuration it started from, so
    // that a logger written in part, or another logger put in the cradle
    // meanwhile, never passes for the one programmed. A logger keeps live
    // fields in its configuration that move on their own and are left out:
    // the write pointer, the statistics and the start and end of the
    // recording (a logger that starts at once has moved them again before
    // the read-back, even where the programming reset them), and, unless
    // the programming changed them, the stamp of the user who last read it.
    class ChangedBytes {
    public:
        ChangedBytes() = default;
        ChangedBytes(const Image &before, const Image &wanted, quint16 firmwareVersion);
        // The logger holds every changed byte.
        bool Kept(const Image &readBack) const;
        // What a retry writes: the configuration as read back with the
        // changed bytes put back, so that fields the programming did not
        // change keep what the logger holds now.
        Image RetryImage(const Image &readBack) const;
        int Count() const { return int(m_changed.count()); }

    private:
        Image m_wanted{};
        std::bitset<kConfigImageBytes> m_changed;
    };

    enum class Action {
        None,          // wait
        Progress,      // commands still queued: show how far
        QueueClock,    // queue a set-clock and arm the clock check
        QueueReadBack, // queue the configuration read
        Success,       // the read-back matches what was programmed
        Retry,         // program the same logger again
        GiveUp         // the last attempt failed: warn
    };

    struct Inputs {
        int queueLength = 0;
        bool clockVerified = false;
        // A clock setting was sent and its reply is not in yet
        // (WindowFlags::m_clockCheckArmed).
        bool clockReplyAwaited = false;
        // LoggerRecord::configReads of the programmed logger.
        unsigned configReads = 0;
        // The last configuration read holds the changed bytes (ChangedBytes::Kept).
        bool imageMatches = false;
        // The link still awaits the answer to a configuration read, in its
        // time or late (CComm::ReadAnswerAwaited).
        bool readAnswerAwaited = false;
    };

    // A new transfer (the user's or a retry) has been queued.
    void StartAttempt();
    // A new series started by the user: the retries count from 0.
    void StartSeries();
    Action Tick(const Inputs &in);

    int Retries() const { return m_retries; }
    int ClockAttempts() const { return m_clockAttempts; }

private:
    enum class Phase { Draining, ReadBack };
    Action Failed();

    Phase m_phase = Phase::Draining;
    int m_retries = 0;
    int m_clockAttempts = 0;
    unsigned m_readsBefore = 0;
    int m_waitTicks = 0;
    int m_clockWaitTicks = 0;
};
