// XRandR monitors and their modes.
#include "x11/x11_monitors.h"

#include <algorithm>
#include <cstdio>

#include "common/monitor_modes.h"

namespace driftglow::display::x11 {
namespace {

// Turns the X screen into the list of monitors and display modes that the backend offers.
// ReadMonitors asks XRandR for the monitors, looks up the modes of each one's outputs by id in the
// screen resources, and takes the current rate from the CRTC driving an output. When XRandR is
// missing, too old or reports no monitor, WholeScreen supplies a single primary monitor the size
// of the screen. Both paths give every mode the screen's own format and pass through
// FinishMonitorList.
constexpr DWORD kR5G6B5 = 23;
constexpr DWORD kX1R5G5B5 = 24;
constexpr unsigned kDefaultRate = kDefaultRefreshRate;

// The screen's own pixel format. The display mode never changes, so every mode is listed in this
// format alone: a device in another one would only be converted, and a 16-bit back buffer on a
// 24-bit screen shows bands.
DWORD ScreenFormat(Display* display, int screen) {
    switch (DefaultDepth(display, screen)) {
    case 16: return kR5G6B5;
    case 15: return kX1R5G5B5;
    default: return kX8R8G8B8;
    }
}

// Pixel clock divided by the pixels of a whole frame, blanking included, rounded to the nearest
// hertz: 148500000 / (2200 * 1125) gives 60. Zero totals would divide by zero, so they yield the
// default rate.
unsigned RefreshRate(const XRRModeInfo& mode) {
    if (mode.hTotal == 0 || mode.vTotal == 0) return kDefaultRate;
    return static_cast<unsigned>(static_cast<double>(mode.dotClock) / (mode.hTotal * mode.vTotal) + 0.5);
}

// The right and bottom edges are exclusive, so a rect from 1920 to 3840 is 1920 wide. The default
// rate stands until ReadMonitors finds a CRTC's mode.
Monitor Named(const std::string& description, RECT rect, bool primary, DWORD format) {
    Monitor monitor;
    monitor.description = description;
    monitor.rect = rect;
    monitor.primary = primary;
    monitor.current = Mode{static_cast<unsigned>(rect.right - rect.left), static_cast<unsigned>(rect.bottom - rect.top),
                           kDefaultRate, format};
    return monitor;
}

Monitor WholeScreen(Display* display, int screen) {
    const RECT rect{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    const DWORD format = ScreenFormat(display, screen);
    Monitor monitor = Named("X11 screen", rect, true, format);
    AddMode(monitor.modes, monitor.current.width, monitor.current.height, kDefaultRate, format);
    AddUsualSizes(monitor.modes, monitor.current.width, monitor.current.height, format);
    return monitor;
}

}  // namespace

std::vector<Monitor> ReadMonitors(Display* display, int screen) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const Window root = RootWindow(display, screen);
    // XRRGetMonitors needs RandR 1.5: version 1.4 gives 104 and falls back, 1.5 gives 105 and goes
    // on.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105) {
        return FinishMonitorList({WholeScreen(display, screen)});
    }
    int count = 0;
    XRRMonitorInfo* infos = XRRGetMonitors(display, root, kTrue, &count);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    std::vector<Monitor> monitors;
    const DWORD format = ScreenFormat(display, screen);
    for (int i = 0; infos != nullptr && i < count; ++i) {
        const XRRMonitorInfo& info = infos[i];
        char* name = XGetAtomName(display, info.name);
        const RECT rect{info.x, info.y, info.x + info.width, info.y + info.height};
        Monitor monitor = Named(name ? name : "monitor", rect, info.primary != 0, format);
        if (name) XFree(name);
        for (int o = 0; resources != nullptr && o < info.noutput; ++o) {
            XRROutputInfo* output = XRRGetOutputInfo(display, resources, info.outputs[o]);
            if (output == nullptr) continue;
            for (int m = 0; m < output->nmode; ++m) {
                // An output lists its modes by id only; their sizes and timings are in the screen
                // resources.
                for (int r = 0; r < resources->nmode; ++r) {
                    const XRRModeInfo& mode = resources->modes[r];
                    // A monitor set up as part of an output shows only its own part of the output's modes.
                    if (mode.id == output->modes[m] && mode.width <= monitor.current.width &&
                        mode.height <= monitor.current.height) {
                        AddMode(monitor.modes, mode.width, mode.height, RefreshRate(mode), format);
                    }
                }
            }
            // An output without a CRTC is not being driven and leaves the rate as it is; with
            // several driven outputs, the last one whose mode is found decides.
            if (output->crtc != 0) {
                if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, output->crtc)) {
                    for (int r = 0; r < resources->nmode; ++r) {
                        if (resources->modes[r].id == crtc->mode)
                            monitor.current.refreshRate = RefreshRate(resources->modes[r]);
                    }
                    XRRFreeCrtcInfo(crtc);
                }
            }
            XRRFreeOutputInfo(output);
        }
        // Must come before AddUsualSizes, which could fill the list and hide that no output mode
        // fitted.
        if (monitor.modes.empty()) {
            AddMode(monitor.modes, monitor.current.width, monitor.current.height, monitor.current.refreshRate, format);
        }
        AddUsualSizes(monitor.modes, monitor.current.width, monitor.current.height, format);
        monitors.push_back(std::move(monitor));
    }
    // Freed only now because the loop reads modes and output ids out of both structures.
    if (resources) XRRFreeScreenResources(resources);
    if (infos) XRRFreeMonitors(infos);
    if (monitors.empty()) monitors.push_back(WholeScreen(display, screen));
    return FinishMonitorList(std::move(monitors));
}

}  // namespace driftglow::display::x11
