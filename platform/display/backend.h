// Display backends: where monitors, windows, events and the screen's surfaces come from.
//
// One backend is chosen per process (DRIFTGLOW_DISPLAY=headless|x11|wayland; otherwise wayland
// when only WAYLAND_DISPLAY is set, x11 when a display opens, else headless) and answers for the whole platform layer.
// Callers use the narrow part they need (monitors.h, native_windows.h, window_events.h, surfaces.h).
#pragma once

#include "platform/display/monitors.h"
#include "platform/display/native_windows.h"
#include "platform/display/surfaces.h"
#include "platform/display/window_events.h"

namespace driftglow::display {

class Backend : public MonitorSource, public NativeWindows, public EventSource, public Surfaces {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;

    // The EGL platform (an EGL_PLATFORM_* value) and native display the GL contexts are made on.
    virtual unsigned EglPlatform() const = 0;
    virtual void* EglNativeDisplay() const = 0;
};

// The process's backend, chosen on first use.
Backend& CurrentBackend();

}  // namespace driftglow::display
