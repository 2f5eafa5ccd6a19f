// Test controls of the display layer: script the monitors and their modes, make OpenGL
// unavailable, look at presented frames. Production code never calls these.
#pragma once

#include <optional>
#include <vector>

#include "platform/display/display.h"

namespace driftglow::display::testing {

// The headless default: one primary 1024x768 monitor in X8R8G8B8 at 60 Hz.
std::vector<Monitor> DefaultMonitors();

// Replaces the monitors of the headless backend; monitors without a handle get one.
void SetMonitors(std::vector<Monitor> monitors);
void RestoreDefaultMonitors();

// While set, no OpenGL context can be made (as on a machine without OpenGL 3.3).
void SetGlUnavailable(bool unavailable);

// Frames kept by the headless backend.
unsigned PresentedFrameCount();
std::optional<Frame> LastFrame(HWND window);

}  // namespace driftglow::display::testing
