// A headless device with a small back buffer for the tests that draw, and helpers to draw a
// full-target quad and read the back buffer back.
#pragma once

#include "platform/d3dx9/d3dx9.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace driftglow::d3dx9::testing {

class DeviceTest : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 48;

    void SetUp() override;
    void TearDown() override;

    // An effect from text; fails the test when it does not build.
    LPD3DXEFFECT makeEffect(const std::string& text);
    // A managed X8R8G8B8 texture with these pixels (rows top first), one level.
    LPDIRECT3DTEXTURE9 makeTexture(UINT width, UINT height, const std::vector<DWORD>& pixels);
    // Clears the back buffer to the colour and depth 1.
    void clear(D3DCOLOR colour);
    // A quad from (left, top) to (right, bottom) in clip space with texture coordinates 0..1,
    // (0, 0) at the top-left corner.
    void drawQuad(float left, float top, float right, float bottom);
    // Clears to black and draws one full-target quad with the effect's single pass.
    void drawFullQuad(LPD3DXEFFECT effect);
    // The back buffer, rows top first, 0xAARRGGBB.
    std::vector<std::uint32_t> readBackBuffer();

    IDirect3D9* direct3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    D3DPRESENT_PARAMETERS presentation_{};
};

// Red, green and blue of a pixel, ignoring alpha.
inline DWORD Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFFu; }

}  // namespace driftglow::d3dx9::testing
