// The shared off-screen device for the render tests that run the program's effects: creates an
// effect from the executable's resources, makes single-colour textures, and gives the 8-bit
// value a shader output becomes.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "tests/support/offscreen_device.h"

#include <cmath>

namespace driftglow::render_testing {

class EffectDevice : public test_support::OffscreenDevice {
public:
    EffectDevice(UINT width, UINT height);

    // The effect of "RESF" resource id; null (and a test failure) when it does not build.
    ID3DXEffect* loadEffect(WORD id);
    // A managed one-level X8R8G8B8 texture of size x size texels, all of one colour.
    IDirect3DTexture9* solidTexture(D3DCOLOR colour, UINT size = 4);
    IDirect3DVertexDeclaration9* declaration(const D3DVERTEXELEMENT9* elements);

    UINT width, height;
};

using test_support::Channel;
using test_support::Picture;

// What an output value in [0, 1] is stored as in an 8-bit target.
inline int Stored(float value) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
}

}  // namespace driftglow::render_testing
