// Xlib for the x11 backend only. Xlib's headers define macros with common names (None, Success,
// Status, Bool, True, False, Always ...); this header includes them and removes the ones that
// would collide with the layer, giving the backend's code named constants instead. Nothing
// outside platform/display includes it.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <cairo-xlib.h>
#include <epoxy/egl.h>

#include <vector>

namespace driftglow::display::x11 {

constexpr long kNone = None;
constexpr int kExposeEvent = Expose;
constexpr int kTrue = True;
constexpr int kFalse = False;
constexpr int kSuccess = Success;
using XBool = Bool;

}  // namespace driftglow::display::x11

#undef None
#undef Success
#undef Status
#undef Bool
#undef True
#undef False
#undef Always
#undef Expose

namespace driftglow::display::x11 {

// Traps X protocol errors of the calls between construction and Failed() (with a round trip),
// instead of Xlib's default of ending the process.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    // Whether any request since construction failed.
    bool Failed();

private:
    Display* display_;
};

// The 32-bit items (atoms, windows, cardinals) of a window's property of the given type, at most
// `most` of them; empty when the property is missing, of another type or format.
std::vector<unsigned long> ReadProperty(Display* display, ::Window window, Atom property, Atom type, long most);

// Installs the process's X error handlers: protocol errors outside a trap are ignored (a window
// of another program may vanish at any moment); losing the connection ends the process at once
// with exit code 0, as if the saver had been told to quit.
void InstallErrorHandlers();

}  // namespace driftglow::display::x11
