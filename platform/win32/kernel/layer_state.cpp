// The layer's single state record.
#include "kernel/layer_state.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace driftglow::win32 {
namespace {

LayerState StateFromEnvironment() {
    LayerState state;
    const char* fixed = std::getenv("DRIFTGLOW_FIXED_CLOCK");
    DWORD milliseconds = 0;
    if (fixed != nullptr) {
        const char* end = fixed + std::strlen(fixed);
        const auto [stop, error] = std::from_chars(fixed, end, milliseconds);
        if (error == std::errc() && stop == end && stop != fixed) {
            state.scriptedTickCount = milliseconds;
            state.stillCounter = milliseconds;
        }
    }
    return state;
}

}  // namespace

LayerState& layerState() {
    static LayerState state = StateFromEnvironment();
    return state;
}

}  // namespace driftglow::win32
