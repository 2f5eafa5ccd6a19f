// The refresh-period wait before a present.
#include "platform/display/frame_pacer.h"

#include <thread>

namespace driftglow::display {

void FramePacer::Wait(unsigned refreshRate, int interval) {
    if (interval <= 0) return;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
        static_cast<double>(interval) / static_cast<double>(refreshRate != 0 ? refreshRate : 60)));
    Clock::time_point now = Clock::now();
    if (now < next_) {
        std::this_thread::sleep_until(next_);
        now = next_;
    }
    // Behind by more than a period: start again from now rather than catch up with a burst.
    next_ = now - next_ > period ? now + period : next_ + period;
}

}  // namespace driftglow::display
