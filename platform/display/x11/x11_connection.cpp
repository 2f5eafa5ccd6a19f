// X error handling of the x11 backend.
#include "x11/x11_connection.h"

#include <unistd.h>

#include <cstdio>

#include "platform/context/layer_context.h"

namespace driftglow::display::x11 {
namespace {

// Xlib's error handler is the process's, and reaches the traps through the current context.
struct Traps {
    static constexpr bool kKeptByReset = true;
    int depth = 0;
    bool trapped = false;
};

Traps& TheTraps() { return driftglow::layer::Context::Current().Get<Traps>(); }

int OnProtocolError(Display*, XErrorEvent*) {
    Traps& state = TheTraps();
    if (state.depth > 0) state.trapped = true;
    return 0;
}

int OnConnectionLost(Display*) {
    // Xlib cannot go on after this call returns; nothing of the process can be saved by
    // continuing, and the screen it drew on is gone.
    static const char message[] = "driftglow: the X server went away; ending\n";
    if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
        // Nothing more to tell.
    }
    _exit(0);
}

}  // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
    XSync(display_, kFalse);
    Traps& state = TheTraps();
    if (state.depth++ == 0) state.trapped = false;
}

std::vector<unsigned long> ReadProperty(Display* display, ::Window window, Atom property, Atom type, long most) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, most, kFalse, type, &actualType, &format, &count, &after,
                           &data) != kSuccess ||
        data == nullptr) {
        return items;
    }
    // Xlib hands 32-bit items over as longs.
    if (actualType == type && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    XFree(data);
    return items;
}

ErrorTrap::~ErrorTrap() {
    XSync(display_, kFalse);
    --TheTraps().depth;
}

bool ErrorTrap::Failed() {
    XSync(display_, kFalse);
    return TheTraps().trapped;
}

void InstallErrorHandlers() {
    XSetErrorHandler(OnProtocolError);
    XSetIOErrorHandler(OnConnectionLost);
}

}  // namespace driftglow::display::x11
