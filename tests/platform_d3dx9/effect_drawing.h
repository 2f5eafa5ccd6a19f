// The D3DX9 tests' drawing on the shared device fixture: a 64x48 X8R8G8B8 back buffer, effects
// from text, and quads drawn with them.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "tests/support/device_test.h"

#include <string>

namespace driftglow::d3dx9::testing {

class EffectDrawingTest : public test_support::DeviceTest {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 48;

    EffectDrawingTest() : DeviceTest(kWidth, kHeight, D3DFMT_X8R8G8B8) {}

    // Clears the back buffer to the colour and depth 1.
    void clear(D3DCOLOR colour);
    // A quad from (left, top) to (right, bottom) in clip space with texture coordinates 0..1,
    // (0, 0) at the top-left corner.
    void drawQuad(float left, float top, float right, float bottom);
    // Clears to black and draws one full-target quad with the effect's single pass.
    void drawFullQuad(LPD3DXEFFECT effect);
};

using test_support::Picture;
using test_support::Rgb;

}  // namespace driftglow::d3dx9::testing
