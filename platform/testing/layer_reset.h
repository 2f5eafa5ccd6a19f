// One reset for everything in the layer: every part of its context (the Win32 state record, the
// queue, windows and classes, focus, capture, cursor, menus, accelerators, GDI objects, dialogs
// and their scripts, handles and registry keys) but the process's set-up, then the display's
// monitors, DPI, OpenGL availability and picture way, and the device-creation refusals. A test
// that starts from it starts from a process as its entry point set it up.
#pragma once

namespace driftglow::testing {

void ResetLayer();

}  // namespace driftglow::testing
