// Reading the frame's times and measuring the frame rate.
#include "host/saver_clocks.h"

namespace driftglow::host {

void SaverClocks::ReadFrameTimes() {
    appTime = startTime + AppTimer(TimerCommand::ReadAppTime);
    elapsedTime = static_cast<float>(AppTimer(TimerCommand::ReadElapsedTime));
}

bool SaverClocks::CountFrame(double now) {
    ++framesSinceMeasurement_;
    const double span = now - lastMeasurement_;
    // A span of exactly one second still waits. 90 frames over 1.5 seconds give a rate of 60,
    // after which the count and the span both start again from this frame.
    if (span <= 1.0) return false;
    framesPerSecond = static_cast<float>(framesSinceMeasurement_ / span);
    ++frameRateMeasurements;
    framesSinceMeasurement_ = 0;
    lastMeasurement_ = now;
    return true;
}

}  // namespace driftglow::host
