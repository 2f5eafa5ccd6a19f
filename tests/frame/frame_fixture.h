// A headless device with the frame render's resources restored at a small size, random
// textures to feed the post-process effects, and read-back of the back buffer and the targets.
// Pixel comparisons allow kTolerance 8-bit steps per channel: the targets' own rounding plus the
// sampler's fixed-point filter weights.
#pragma once

#include "render/device_resources.h"
#include "render/frame_render.h"
#include "tests/support/device_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace driftglow::frame::testing {

constexpr int kTolerance = 2;

using test_support::Colour;
using test_support::Picture;
using test_support::StepsApart;
using test_support::ToColour;

// The texture's value at texture coordinate (u, v) with bilinear filtering and texel centres at
// half-integers; outside the texture reads the border (black) or the clamped edge.
Colour Sample(const Picture& texture, float u, float v, bool border);

class FrameTest : public test_support::DeviceTest {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 48;

    FrameTest() : DeviceTest(kWidth, kHeight) {}

    void SetUp() override;
    void TearDown() override;

    // A managed A8R8G8B8 texture of the back buffer's size with random channels; `picture`
    // receives its pixels.
    IDirect3DTexture9* randomTexture(Picture& picture);
    // The quad pass of the frame render with the effect's current technique, into a cleared back
    // buffer with blend ONE, ZERO and clockwise triangles culled.
    void drawQuad(ID3DXEffect* effect);
    Picture readTarget(driftglow::render::RenderTarget target);
    void restore();
    // Releases the targets, resets the device to a width x height back buffer and restores.
    void resize(UINT width, UINT height);

    D3DSURFACE_DESC backBuffer_{};
    driftglow::render::JellyfishScene scene_;
    driftglow::render::DeviceResources resources_;
    std::mt19937 random_{20260515};
};

}  // namespace driftglow::frame::testing
