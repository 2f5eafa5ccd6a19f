// Choice of the process's display backend, its narrow parts, and lookups over its monitors.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/context/layer_context.h"
#include "platform/display/backend.h"
#include "headless/headless_backend.h"
#include "wayland/wayland_backend.h"
#include "x11/x11_backend.h"

namespace driftglow::display {
namespace {

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// DRIFTGLOW_DISPLAY=headless|x11|wayland forces a backend. Otherwise wayland when only a Wayland
// compositor is named (with both, X11 through XWayland stays the choice), else x11 when the
// display opens, else headless.
std::unique_ptr<Backend> ChooseBackend() {
    const char* wanted = std::getenv("DRIFTGLOW_DISPLAY");
    const bool forced = wanted != nullptr && *wanted != '\0';
    if (forced && std::strcmp(wanted, "headless") == 0) return std::make_unique<HeadlessBackend>();
    if (forced && std::strcmp(wanted, "x11") != 0 && std::strcmp(wanted, "wayland") != 0) {
        std::fprintf(stderr, "driftglow: display backend \"%s\" is unknown; using headless\n", wanted);
        return std::make_unique<HeadlessBackend>();
    }
    std::string error;
    const bool wayland = forced ? std::strcmp(wanted, "wayland") == 0 : Set("WAYLAND_DISPLAY") && !Set("DISPLAY");
    if (wayland) {
        if (std::unique_ptr<Backend> backend = WaylandBackend::Open(error)) return backend;
        std::fprintf(stderr, "driftglow: the wayland backend is not available (%s); using headless\n", error.c_str());
        return std::make_unique<HeadlessBackend>();
    }
    if (std::unique_ptr<Backend> x11 = X11Backend::Open(error)) return x11;
    if (forced)
        std::fprintf(stderr, "driftglow: the x11 backend is not available (%s); using headless\n", error.c_str());
    return std::make_unique<HeadlessBackend>();
}

// The backend is the process's set-up: a test's reset keeps it; the context's shut-down closes it.
struct ChosenBackend {
    static constexpr bool kKeptByReset = true;
    std::unique_ptr<Backend> backend = ChooseBackend();
};

}  // namespace

Backend& CurrentBackend() { return *driftglow::layer::Context::Current().Get<ChosenBackend>().backend; }

MonitorSource& CurrentMonitors() { return CurrentBackend(); }
NativeWindows& CurrentWindows() { return CurrentBackend(); }
EventSource& CurrentEvents() { return CurrentBackend(); }
Surfaces& CurrentSurfaces() { return CurrentBackend(); }

const Monitor* FindMonitor(HMONITOR handle) {
    if (handle == nullptr) return nullptr;
    for (const Monitor& monitor : CurrentMonitors().Monitors()) {
        if (monitor.handle == handle) return &monitor;
    }
    return nullptr;
}

}  // namespace driftglow::display
