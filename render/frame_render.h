// The frame render: strands, bodies and the glow source each into their own full-screen target,
// the glow blurred by two separable passes, the layers merged, the snow into a target of its own,
// and the composite over the background gradient into the back buffer.
//
// Targets: 0 strand mask, 1 strand glow, 2 and 3 the bodies' two windings, 4 glow source, 5 to 7
// the horizontal blur (two sides and their sum), 8 the merged layers, 9 to 11 the vertical blur,
// 12 layers plus glow, 14 particles. 13 and 15 are created but never drawn to.
#pragma once

#include "render/device_resources.h"

// How a frame is computed: the sixteen GL passes, or the fast frame for software renderers
// (GL for the bodies, the sprites and the post-process on the CPU). Both draw the same picture.
enum class FramePath { Literal, Fast };

struct FrameSettings {
    float appTime = 0;
    // 1: the glow layer shows the bodies' colour bands ("T1"); 0: their rim-lit look ("T0").
    unsigned glow = 1;
    // Percent 0..100; scales the background gradient.
    unsigned backgroundLight = 20;
    FramePath path = FramePath::Literal;
};

// Called after each numbered step (2 to 16) of a frame; the benchmark times the steps with it.
// The fast frame reports its own steps: 2 sprites, 4 to 6 the GL layers, 8 their read-back, 13
// the horizontal blur sweep and 16 the composing sweep with the upload.
using FrameStepObserver = void (*)(int step, void* context);

// One frame on the device's current render target 0, which it ends bound to again. Skipped whole
// when a render target, the quad buffer or a post-process effect is missing (after a failed
// restore). The fast path falls back to the literal one for back buffers without 8-bit channels
// or when its surfaces cannot be made.
void drawScene(IDirect3DDevice9* device, DeviceResources& resources, JellyfishScene& scene,
               const FrameSettings& settings, FrameStepObserver observer = nullptr, void* observerContext = nullptr);

// Whether every object the frame needs exists.
bool frameResourcesReady(const DeviceResources& resources);
