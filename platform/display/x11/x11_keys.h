// X keysyms as Windows virtual keys.
#pragma once

namespace driftglow::display::x11 {

// The virtual key of a keysym (letters as their upper-case ASCII code whatever the case,
// digits as their ASCII code); 0 for keys Windows has no code for.
unsigned VirtualKeyOf(unsigned long keysym);

}  // namespace driftglow::display::x11
