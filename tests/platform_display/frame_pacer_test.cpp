// The present pacer holds software presents to the refresh: a run of presents cannot go out
// faster than one period each (checked as a lower bound on the time they take, which a busy
// machine only lengthens), and an interval of 0 or a first present never waits a period.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/display/frame_pacer.h"

namespace driftglow::display {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsFor(int presents, unsigned rate, int interval) {
    FramePacer pacer;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < presents; ++i) pacer.Wait(rate, interval);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(FramePacer, PresentsGoOutNoFasterThanTheRefresh) {
    // The first present goes at once; each of the next ones a period after the one before.
    EXPECT_GE(SecondsFor(7, 120, 1), 6 / 120.0);
    EXPECT_GE(SecondsFor(4, 60, 2), 3 * 2 / 60.0);
    // An unknown rate counts as 60 Hz.
    EXPECT_GE(SecondsFor(4, 0, 1), 3 / 60.0);
}

TEST(FramePacer, AnIntervalOfZeroNeverWaits) {
    // A single period of 1 Hz would be a whole second.
    EXPECT_LT(SecondsFor(50, 1, 0), 0.5);
}

}  // namespace
}  // namespace driftglow::display
