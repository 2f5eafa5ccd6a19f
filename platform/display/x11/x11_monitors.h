// The monitors of an X screen: XRandR's monitors with the modes of their outputs, or one
// monitor covering the screen when XRandR is missing.
#pragma once

#include <vector>

#include "platform/display/monitors.h"
#include "x11/x11_connection.h"

namespace driftglow::display::x11 {

// Primary first. Each monitor offers its outputs' modes (its own size when it has no output) and
// the usual sizes that fit on it: a full-screen device never changes the display mode, it renders
// at the size of its mode and is scaled to the monitor, so any of them works.
std::vector<Monitor> ReadMonitors(Display* display, int screen);

}  // namespace driftglow::display::x11
