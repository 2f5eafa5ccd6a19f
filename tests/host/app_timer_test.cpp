// The application clock: each command on a scripted counter, the paused start, and the
// system clock on the real counter.
#include <gtest/gtest.h>

#include <vector>

#include "host/app_timer.h"
#include "platform/win32/kernel.h"

using driftglow::host::AppClock;
using driftglow::host::SystemClock;
using driftglow::host::TimerCommand;

namespace {

// A counter of 1000 ticks per second that the steps move.
LONGLONG scriptedTicks = 0;
LONGLONG ScriptedTicks() { return scriptedTicks; }

struct ClockStep {
    LONGLONG advance;  // ticks the counter moves before the command
    TimerCommand command;
    double result;
};

struct ClockCase {
    const char* name;
    LONGLONG start;
    std::vector<ClockStep> steps;
};

using C = TimerCommand;

const ClockCase kClockCases[] = {
    {"the paused start reads absolute time and ignores a pause",
     5000,
     {{0, C::ReadAppTime, 5.0},
      {250, C::ReadAbsoluteTime, 5.25},
      {0, C::PauseClock, 0.0},
      {250, C::ReadAppTime, 5.5},
      {0, C::ReadElapsedTime, 5.5},
      {100, C::ReadElapsedTime, 0.1}}},
    {"the first resume starts application time at 0",
     5000,
     {{0, C::ResumeClock, 0.0},
      {0, C::ReadAppTime, 0.0},
      {1500, C::ReadAppTime, 1.5},
      {0, C::ReadElapsedTime, 1.5},
      {0, C::ReadElapsedTime, 0.0}}},
    {"a pause holds application time and elapsed time, a resume goes on from there",
     1000,
     {{0, C::ResumeClock, 0.0},
      {2000, C::PauseClock, 0.0},
      {3000, C::ReadAppTime, 2.0},
      {0, C::ReadElapsedTime, 0.0},
      {500, C::ReadElapsedTime, 0.0},
      {0, C::ReadAbsoluteTime, 6.5},
      {0, C::PauseClock, 0.0},  // a second pause changes nothing
      {0, C::ReadAppTime, 2.0},
      {0, C::ResumeClock, 0.0},
      {0, C::ReadAppTime, 2.0},
      {400, C::ReadAppTime, 2.4},
      {0, C::ReadElapsedTime, 0.4}}},
    {"steps move a paused clock by a tenth of a second",
     1000,
     {{0, C::ResumeClock, 0.0},
      {1000, C::PauseClock, 0.0},
      {0, C::StepClock, 0.0},
      {0, C::StepClock, 0.0},
      {700, C::ReadAppTime, 1.2},
      {0, C::ReadElapsedTime, 0.2},
      {0, C::ResumeClock, 0.0},
      {0, C::ReadAppTime, 1.2}}},
    {"a reset restarts application time, also from a pause",
     1000,
     {{0, C::ResumeClock, 0.0},
      {3000, C::PauseClock, 0.0},
      {1000, C::ResetClock, 0.0},
      {0, C::ReadAppTime, 1.0},  // the new origin is the pause time, one second back
      {500, C::ReadAppTime, 1.5},
      {0, C::ResetClock, 0.0},
      {250, C::ReadAppTime, 0.25},
      {0, C::ReadElapsedTime, 0.25}}},
    {"a value that is no command gives -1",
     1000,
     {{0, static_cast<TimerCommand>(7), -1.0}, {0, static_cast<TimerCommand>(-1), -1.0}}},
};

TEST(AppTimer, CommandsOnAScriptedCounter) {
    for (const ClockCase& c : kClockCases) {
        SCOPED_TRACE(c.name);
        scriptedTicks = c.start;
        AppClock clock(ScriptedTicks, 1000);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            scriptedTicks += c.steps[i].advance;
            EXPECT_NEAR(clock.Run(c.steps[i].command), c.steps[i].result, 1e-9);
        }
    }
}

// The system clock runs on the real counter: readings never go back, and a paused clock
// stands still however long the pause.
TEST(AppTimer, SystemClockFollowsTheRealCounter) {
    AppClock clock = SystemClock();
    const double first = clock.Run(TimerCommand::ReadAbsoluteTime);
    clock.Run(TimerCommand::ResetClock);
    const double appTime = clock.Run(TimerCommand::ReadAppTime);
    EXPECT_GE(appTime, 0.0);
    EXPECT_LT(appTime, 5.0);
    EXPECT_GE(clock.Run(TimerCommand::ReadAbsoluteTime), first);

    clock.Run(TimerCommand::PauseClock);
    const double paused = clock.Run(TimerCommand::ReadAppTime);
    Sleep(20);
    EXPECT_EQ(clock.Run(TimerCommand::ReadAppTime), paused);
    EXPECT_EQ(clock.Run(TimerCommand::ReadElapsedTime), 0.0);
    clock.Run(TimerCommand::ResumeClock);
    Sleep(20);
    EXPECT_GT(clock.Run(TimerCommand::ReadAppTime), paused);
    EXPECT_GT(clock.Run(TimerCommand::ReadElapsedTime), 0.0);
}

}  // namespace
