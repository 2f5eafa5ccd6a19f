// The device the drawing tests share: a Direct3D object and a windowed device on the headless
// display, objects released with it, managed textures from texels, effects from text, and
// read-back of surfaces.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "tests/support/picture.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace driftglow::test_support {

class OffscreenDevice {
public:
    OffscreenDevice() = default;
    OffscreenDevice(const OffscreenDevice&) = delete;
    OffscreenDevice& operator=(const OffscreenDevice&) = delete;
    ~OffscreenDevice() { releaseDevice(); }

    // Makes the Direct3D object and the device; false, with a test failure, when either fails.
    bool createDevice(D3DPRESENT_PARAMETERS presentation);
    // Releases the kept objects, then the device and the Direct3D object.
    void releaseDevice();
    void releaseKept();

    IDirect3DDevice9* device() const { return device_; }

    // Releases the object with the device; null passes through.
    template <typename Object>
    Object* keep(Object* object) {
        if (object != nullptr) kept_.push_back(object);
        return object;
    }
    // A managed one-level texture of this format holding the texels, rows top first.
    IDirect3DTexture9* makeTexture(UINT width, UINT height, D3DFORMAT format, const std::vector<std::uint32_t>& texels);
    // A managed one-level X8R8G8B8 texture of size x size texels, all of one colour.
    IDirect3DTexture9* makeSolidTexture(D3DCOLOR colour, UINT size);
    IDirect3DVertexDeclaration9* makeDeclaration(const D3DVERTEXELEMENT9* elements);
    // An effect from the text of an effect file; null, with a test failure quoting the compiler's
    // messages, when it does not build.
    ID3DXEffect* makeEffect(std::string_view text);

    Picture readSurface(IDirect3DSurface9* surface);
    // The back buffer, checked to have the size the device describes.
    Picture readBackBuffer();

protected:
    IDirect3D9* direct3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;

private:
    std::vector<IUnknown*> kept_;
};

}  // namespace driftglow::test_support
