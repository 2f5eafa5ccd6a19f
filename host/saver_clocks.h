// SaverClocks: the times the host gives the scene each frame and the frame rate it measures.
//
// Application time is kept in double: a float stops telling frames apart after days of running.
// The rate is measured about once a second on the clock's absolute reading, also in double: that
// reads seconds since boot, and a float of it loses whole seconds after a few months of uptime.
#pragma once

#include "host/app_timer.h"
#include "platform/win32/win_types.h"

namespace driftglow::host {

class SaverClocks {
public:
    // The application clock: paused and resumed around everything that blocks the message loop.
    double AppTimer(TimerCommand command) { return clock_.Run(command); }
    // A new frame's times from the application clock: appTime (from startTime on) and
    // elapsedTime.
    void ReadFrameTimes();
    // Counts a frame drawn at absolute time `now`; when more than a second has passed since the
    // previous measurement, measures framesPerSecond and says so.
    bool CountFrame(double now);

    double appTime{};
    float elapsedTime{};
    // Seconds the clocks start from, as if the saver had already run that long.
    double startTime{};
    float framesPerSecond{};
    DWORD frameRateMeasurements{};  // how many times framesPerSecond has been measured

private:
    AppClock clock_ = SystemClock();
    DWORD framesSinceMeasurement_ = 0;
    double lastMeasurement_ = 0.0;
};

}  // namespace driftglow::host
