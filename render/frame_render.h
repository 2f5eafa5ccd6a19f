// The frame render: strands, bodies and the glow source each into their own full-screen target,
// the glow blurred by two separable passes, the layers merged, the snow into a target of its own,
// and the composite over the background gradient into the back buffer (targets: render_targets.h).
#pragma once

#include "render/device_resources.h"

namespace driftglow::render {

struct FrameSettings {
    float appTime = 0;
    // 1: the glow layer shows the bodies' colour bands ("T1"); 0: their rim-lit look ("T0").
    unsigned glow = 1;
    // Percent 0..100; scales the background gradient.
    unsigned backgroundLight = 20;
    FramePath path = FramePath::Literal;
};

// Called after each step of a frame with what the step drew into (the composite's is the back
// buffer); the benchmark times the steps with it. The fast frame reports the three GL layers as
// the literal frame does, then StrandMask when all its sprites are drawn, HorizontalBlurRight
// after the layers' read-back, Glow after the blur sweep and BackBuffer after the composing
// sweep with the upload.
using FrameStepObserver = void (*)(RenderTarget drawn, void* context);

// One frame on the device's current render target 0, which it ends bound to again. Skipped whole
// when the quad buffer or a post-process effect is missing (after a failed restore) or a render
// target it needs cannot be made. The fast path falls back to the literal one for back buffers
// without 8-bit channels or when its surfaces cannot be made, making the literal frame's targets
// then.
void drawScene(IDirect3DDevice9* device, DeviceResources& resources, JellyfishScene& scene,
               const FrameSettings& settings, FrameStepObserver observer = nullptr, void* observerContext = nullptr);

// Whether every object a frame needs exists, but for the render targets, which a frame makes
// when a restore left them out.
bool frameResourcesReady(const DeviceResources& resources);

}  // namespace driftglow::render
