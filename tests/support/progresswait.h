#pragma once

// Waits that follow what they wait for. On a loaded machine every step of
// a link or a window takes longer, but there are no more steps: a wait
// goes on as long as what it watches keeps moving (the emulator takes
// frames, the link's queue shrinks, a progress bar grows) and gives up only
// once nothing has moved for far longer than any pause of the link or the
// logger. A fixed total would fail a slow machine, not a fault.

#include <QDeadlineTimer>
#include <QTest>

namespace progresswait {

// Nothing watched moved for this long: the link or the emulator stopped.
constexpr int kStillMs = 60000;
constexpr int kPollMs = 10;

// Processes events until done() holds; false when progress() kept the
// same value for stillMs first.
template <typename Done, typename Progress>
bool WaitWhileMoving(Done done, Progress progress, int stillMs = kStillMs)
{
    auto seen = progress();
    QDeadlineTimer still(stillMs);
    while (!done()) {
        if (still.hasExpired())
            return false;
        QTest::qWait(kPollMs);
        auto now = progress();
        if (now != seen) {
            seen = now;
            still.setRemainingTime(stillMs);
        }
    }
    return true;
}

} // namespace progresswait
