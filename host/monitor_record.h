// MonitorRecord: one display device of the desktop, as the host lists it before any window
// exists; the saver window on it and the error box drifting across it.
#pragma once

#include "platform/win32/win_types.h"

namespace driftglow::host {

constexpr int kMaxMonitors = 9;

struct MonitorRecord {
    char adapterName[128];   // description of the display device, shown in the display settings
    HMONITOR monitorHandle;  // none for a device not attached to the desktop
    RECT screenRect;         // the monitor's area in virtual-screen coordinates
    LONG adapter;            // ordinal of the Direct3D adapter driving it, -1 if none
    HWND window;             // the saver window on this monitor
    float errorBox[6];       // x, y, width, height, horizontal and vertical speed
};

}  // namespace driftglow::host
