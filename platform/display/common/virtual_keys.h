// Keysyms (X11's and xkbcommon's share their values) as Windows virtual keys, for every backend
// whose keyboard speaks in keysyms.
#pragma once

namespace driftglow::display {

// The virtual key of a keysym (letters as their upper-case ASCII code whatever the case,
// digits as their ASCII code); 0 for keys Windows has no code for.
unsigned VirtualKeyOfKeysym(unsigned long keysym);

}  // namespace driftglow::display
