// One reset for everything the test controls can change in the layer: the Win32 state record and
// scripted dialogs, the display's monitors, DPI, OpenGL availability and picture way, and the
// device-creation refusals. A test that starts from it starts from a process as it was launched.
#pragma once

namespace driftglow::testing {

void ResetLayer();

}  // namespace driftglow::testing
