// An off-screen device for the render tests that run the program's effects: creates an effect
// from the executable's resources, makes single-colour textures and reads the back buffer back,
// and gives the 8-bit value a shader output becomes.
#pragma once

#include "platform/d3dx9/d3dx9.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace driftglow::render_testing {

class EffectDevice {
public:
    EffectDevice(UINT width, UINT height);
    ~EffectDevice();
    EffectDevice(const EffectDevice&) = delete;
    EffectDevice& operator=(const EffectDevice&) = delete;

    IDirect3DDevice9* device() const { return device_; }
    // The effect of "RESF" resource id; null (and a test failure) when it does not build.
    ID3DXEffect* loadEffect(WORD id);
    // A managed one-level X8R8G8B8 texture of size x size texels, all of one colour.
    IDirect3DTexture9* solidTexture(D3DCOLOR colour, UINT size = 4);
    IDirect3DVertexDeclaration9* declaration(const D3DVERTEXELEMENT9* elements);
    // 0xAARRGGBB, top row first.
    std::vector<std::uint32_t> readBackBuffer();

    UINT width, height;

private:
    IDirect3D9* direct3D_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    std::vector<IUnknown*> owned_;
};

// Channel c of a pixel (0 red, 1 green, 2 blue, 3 alpha) as 0..255.
inline int Channel(std::uint32_t pixel, int c) {
    const int shift[4] = {16, 8, 0, 24};
    return static_cast<int>((pixel >> shift[c]) & 0xFFu);
}
// What an output value in [0, 1] is stored as in an 8-bit target.
inline int Stored(float value) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
}

}  // namespace driftglow::render_testing
