// The application clock and the process's one instance of it.
#include "host/app_timer.h"

#include "platform/win32/kernel.h"

namespace driftglow::host {

// Keeps application time as tick counts from a reader function and turns them into seconds only
// when a value is returned. Run takes one real reading per call, replaces it by the pause time
// while one is set, and applies the command to the shared origin, pause and last-query ticks.
// SystemClock picks the reader together with its matching rate.
AppClock::AppClock(TickReader now, LONGLONG ticksPerSecond)
    : readTicks_(now), ticksPerSecond_(static_cast<double>(ticksPerSecond)) {}

double AppClock::Run(TimerCommand command) {
    const LONGLONG real = readTicks_();
    // A pause time stands in for the real clock, except where noted.
    const LONGLONG now = pauseTime_ != 0 ? pauseTime_ : real;
    switch (command) {
    case TimerCommand::ResetClock:
        baseTime_ = now;
        lastQueryTime_ = now;
        pauseTime_ = 0;
        paused_ = false;
        return 0.0;
    case TimerCommand::ResumeClock:
        // Moves the origin by the length of the pause: with origin 100, a pause at 500 and a
        // resume at 800, it becomes 400, and application time goes on from 400 ticks.
        if (paused_) baseTime_ += real - pauseTime_;
        pauseTime_ = 0;
        lastQueryTime_ = real;
        paused_ = false;
        return 0.0;
    case TimerCommand::PauseClock:
        // A second pause changes nothing, so the first pause time holds and one resume ends both.
        if (!paused_) {
            pauseTime_ = now;
            lastQueryTime_ = now;
            paused_ = true;
        }
        return 0.0;
    case TimerCommand::StepClock: pauseTime_ += static_cast<LONGLONG>(ticksPerSecond_ / 10.0); return 0.0;
    case TimerCommand::ReadAbsoluteTime: return static_cast<double>(real) / ticksPerSecond_;
    case TimerCommand::ReadAppTime: return static_cast<double>(now - baseTime_) / ticksPerSecond_;
    case TimerCommand::ReadElapsedTime: {
        const double elapsed = static_cast<double>(now - lastQueryTime_) / ticksPerSecond_;
        lastQueryTime_ = now;
        return elapsed;
    }
    }
    return -1.0;
}

namespace {

LONGLONG CounterTicks() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

// The multimedia clock counts milliseconds.
LONGLONG MultimediaTicks() { return static_cast<LONGLONG>(timeGetTime()); }

}  // namespace

AppClock SystemClock() {
    LARGE_INTEGER frequency{};
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
        return AppClock(CounterTicks, frequency.QuadPart);
    }
    return AppClock(MultimediaTicks, 1000);
}

}  // namespace driftglow::host
