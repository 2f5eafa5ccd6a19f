// Paces a window's presents to its monitor's refresh, as a swap with a swap interval does on a
// GPU: a picture put into the window by the CPU would otherwise go out as fast as frames are
// drawn, costing a core for frames the screen never shows. A frame that took longer than its
// period goes out at once, and the cadence restarts from it.
#pragma once

#include <chrono>

namespace driftglow::display {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Sleeps until `interval` refresh periods at `refreshRate` Hz (60 when 0) have passed since
    // the last present's slot; nothing for an interval of 0.
    void Wait(unsigned refreshRate, int interval);

private:
    Clock::time_point next_{};
};

}  // namespace driftglow::display
