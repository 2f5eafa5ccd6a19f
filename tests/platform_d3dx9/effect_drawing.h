// The shared off-screen device with a small X8R8G8B8 back buffer for the tests that draw, and
// helpers to build effects and draw a full-target quad.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "tests/support/offscreen_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace driftglow::d3dx9::testing {

class DeviceTest : public ::testing::Test, protected test_support::OffscreenDevice {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 48;

    void SetUp() override;

    // An effect from text; fails the test when it does not build.
    LPD3DXEFFECT makeEffect(const std::string& text);
    // Clears the back buffer to the colour and depth 1.
    void clear(D3DCOLOR colour);
    // A quad from (left, top) to (right, bottom) in clip space with texture coordinates 0..1,
    // (0, 0) at the top-left corner.
    void drawQuad(float left, float top, float right, float bottom);
    // Clears to black and draws one full-target quad with the effect's single pass.
    void drawFullQuad(LPD3DXEFFECT effect);

    D3DPRESENT_PARAMETERS presentation_{};
};

using test_support::Picture;
using test_support::Rgb;

}  // namespace driftglow::d3dx9::testing
