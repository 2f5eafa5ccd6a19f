// The layer's single state record.
#include "kernel/layer_state.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/context/layer_context.h"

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

// The state record as a part of the layer's context, read from the environment when made.
struct KernelState {
    LayerState state = StateFromEnvironment();
};

}  // namespace

LayerState& TheLayerState() { return driftglow::layer::Context::Current().Get<KernelState>().state; }

ProgramSetUp& TheProgramSetUp() { return driftglow::layer::Context::Current().Get<ProgramSetUp>(); }

}  // namespace driftglow::win32
