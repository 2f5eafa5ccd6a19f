// Mode lists and the naming of a monitor list.
#include "common/monitor_modes.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace driftglow::display {

// Builds mode lists without duplicates and turns a collected monitor list into its final form. Two
// modes count as the same only when size, rate and format all match. Monitor names and handles
// follow from list position, so ordering comes first.
void AddMode(std::vector<Mode>& modes, unsigned width, unsigned height, unsigned rate, DWORD format) {
    const Mode mode{width, height, rate, format};
    const bool known = std::any_of(modes.begin(), modes.end(), [&](const Mode& m) {
        return m.width == width && m.height == height && m.refreshRate == rate && m.format == format;
    });
    if (!known) modes.push_back(mode);
}

void AddUsualSizes(std::vector<Mode>& modes, unsigned maxWidth, unsigned maxHeight, DWORD format) {
    const unsigned sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}, {1920, 1080}};
    for (const auto& size : sizes) {
        // Both limits must hold: 1280 x 800 admits sizes up to 1024x768, but not 1280x1024.
        if (size[0] <= maxWidth && size[1] <= maxHeight) AddMode(modes, size[0], size[1], kDefaultRefreshRate, format);
    }
}

std::vector<Monitor> FinishMonitorList(std::vector<Monitor> monitors) {
    // Stable, so the order is otherwise kept.
    std::stable_partition(monitors.begin(), monitors.end(), [](const Monitor& monitor) { return monitor.primary; });
    if (std::none_of(monitors.begin(), monitors.end(), [](const Monitor& monitor) { return monitor.primary; })) {
        // Needs a non-empty list.
        monitors.front().primary = true;
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        monitors[i].deviceName = "\\\\.\\DISPLAY" + std::to_string(i + 1);
        // Never null, which FindMonitor refuses; index 0 gives DISPLAY1 and 0x10000.
        monitors[i].handle = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x10000 + i));
    }
    return monitors;
}

}  // namespace driftglow::display
