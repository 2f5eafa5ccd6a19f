// Choice of the process's display backend and lookups over its monitors.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/headless_backend.h"

namespace driftglow::display {
namespace {

std::unique_ptr<Backend> ChooseBackend() {
    const char* wanted = std::getenv("DRIFTGLOW_DISPLAY");
    if (wanted != nullptr && *wanted != '\0' && std::strcmp(wanted, "headless") != 0) {
        std::fprintf(stderr, "driftglow: display backend \"%s\" is not available; using headless\n", wanted);
    }
    return std::make_unique<HeadlessBackend>();
}

}  // namespace

Backend& CurrentBackend() {
    static const std::unique_ptr<Backend> backend = ChooseBackend();
    return *backend;
}

const Monitor* FindMonitor(HMONITOR handle) {
    if (handle == nullptr) return nullptr;
    for (const Monitor& monitor : CurrentBackend().Monitors()) {
        if (monitor.handle == handle) return &monitor;
    }
    return nullptr;
}

}  // namespace driftglow::display
