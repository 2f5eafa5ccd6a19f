// The application clock: the time of each frame and the time since the previous one, which the
// application pauses and resumes around everything that blocks the message loop.
//
// The clock starts paused with a pause time of 0, which counts as running: until the first
// ResumeClock or ResetClock, application time is the absolute reading, and the first
// ResumeClock moves its origin to that moment.
#pragma once

#include "platform/win32/win_types.h"

namespace driftglow::host {

enum class TimerCommand : int {
    ResetClock = 0,        // application time restarts at 0; running
    ResumeClock = 1,       // ends a pause; application time goes on from where it stopped
    PauseClock = 2,        // application time stands still
    StepClock = 3,         // moves the pause time 0.1 s forward
    ReadAbsoluteTime = 4,  // the clock's reading in seconds
    ReadAppTime = 5,       // seconds of application time
    ReadElapsedTime = 6,   // seconds since the previous ReadElapsedTime (or pause, resume, reset)
};

// One clock over a tick counter. `now` is called for every real reading.
class AppClock {
public:
    using TickReader = LONGLONG (*)();
    AppClock(TickReader now, LONGLONG ticksPerSecond);

    // The command's result: 0 for the commands that change the clock, the time in seconds for
    // the readings, -1 for a value that is no command.
    double Run(TimerCommand command);

private:
    TickReader readTicks_;
    double ticksPerSecond_;
    bool paused_ = true;
    LONGLONG pauseTime_ = 0;  // 0: running
    LONGLONG baseTime_ = 0;
    LONGLONG lastQueryTime_ = 0;
};

// A clock over the performance counter, or over the multimedia clock where there is no such
// counter.
AppClock SystemClock();

}  // namespace driftglow::host
