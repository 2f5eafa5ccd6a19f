// DRIFTGLOW_TRACE=frames: once a second, the frame rate the --fps overlay shows, the back
// buffer's size and the frame path, as one line on stderr for scripts and benchmarks.
#include "app/jellyfish_app.h"

#include <cstdio>

#include "platform/win32/layer_extensions.h"

namespace driftglow::app {

namespace {

bool TraceFrames() {
    static const bool enabled = driftglow::win32::TraceEnabled("frames");
    return enabled;
}

}  // namespace

void JellyfishApp::UpdateFrameText() {
    const DWORD measurements = clocks.frameRateMeasurements;
    SaverHost::UpdateFrameText();
    if (!TraceFrames() || clocks.frameRateMeasurements == measurements) return;
    std::fprintf(stderr, "frames: %.2f fps %ux%u %s\n", static_cast<double>(clocks.framesPerSecond),
                 backBufferDesc.Width, backBufferDesc.Height,
                 ChosenFramePath() == render::FramePath::Fast ? "fast" : "literal");
}

}  // namespace driftglow::app
