// The frame render: strands, bodies and the glow source each into their own full-screen target,
// the glow blurred by two separable passes, the layers merged, the snow into a target of its own,
// and the composite over the background gradient into the back buffer (targets: render_targets.h).
#pragma once

#include "render/device_resources.h"

struct FrameSettings {
    float appTime = 0;
    // 1: the glow layer shows the bodies' colour bands ("T1"); 0: their rim-lit look ("T0").
    unsigned glow = 1;
    // Percent 0..100; scales the background gradient.
    unsigned backgroundLight = 20;
    FramePath path = FramePath::Literal;
};

// The sixteen steps of a frame, in order; each but the first draws into the target of its name
// or, for the sums and the merges, into the target the comment gives.
enum class FrameStep : int {
    SaveBackBuffer = 1,
    StrandMask,
    StrandGlow,
    BodyFrontFaces,
    BodyBackFaces,
    GlowSource,
    HorizontalBlurLeft,
    HorizontalBlurRight,
    HorizontalSum,  // HorizontalBlur
    LayerMerge,     // MergedLayers
    VerticalBlurAbove,
    VerticalBlurBelow,
    VerticalSum,  // Glow
    GlowPlusLayers,
    Particles,
    Composite,  // the back buffer
};

// Called after each step but the first; the benchmark times the steps with it. The fast frame
// reports the three GL layers as the literal frame does, then StrandMask when all its sprites
// are drawn, HorizontalBlurRight after the layers' read-back, VerticalSum after the blur sweep and Composite
// after the composing sweep with the upload.
using FrameStepObserver = void (*)(FrameStep step, void* context);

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
