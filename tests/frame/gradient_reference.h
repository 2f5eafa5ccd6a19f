// The background gradient as the composite lays it under the scene, for the tests that check
// the screen against it.
#pragma once

#include "frame_fixture.h"
#include "render/frame_look.h"

namespace driftglow::frame::testing {

// The gradient at v (0 at the top of the screen, 1 at the bottom) times the light (0..1).
inline Colour GradientTimesLight(float v, float light) {
    const Colour top{driftglow::render::kGradientTop.red, driftglow::render::kGradientTop.green,
                     driftglow::render::kGradientTop.blue, driftglow::render::kGradientTop.alpha};
    const Colour bottom{driftglow::render::kGradientBottom.red, driftglow::render::kGradientBottom.green,
                        driftglow::render::kGradientBottom.blue, driftglow::render::kGradientBottom.alpha};
    Colour out{};
    for (int c = 0; c < 4; ++c) out[c] = (v * bottom[c] + (1 - v) * top[c]) * light;
    return out;
}

}  // namespace driftglow::frame::testing
