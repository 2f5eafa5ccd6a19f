// The drawing tests' shared device.
#include "tests/support/offscreen_device.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d9/offscreen_device.h"
#include "platform/d3d9/testing.h"

namespace driftglow::test_support {

// Makes a Direct3D object and device, builds resources on them and copies surfaces back into
// pictures. createDevice has to succeed before the make methods and readBackBuffer, which use
// device_. Their checks record a test failure without ending the test, so the returned value still
// matters. What the make methods return belongs to the caller until it is handed to keep.
bool OffscreenDevice::createDevice(D3DPRESENT_PARAMETERS presentation) {
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3d_ == nullptr) {
        ADD_FAILURE() << "no Direct3D object";
        return false;
    }
    const HRESULT result = CreateOffscreenDevice(direct3d_, presentation, &device_);
    EXPECT_EQ(result, D3D_OK);
    return result == D3D_OK && device_ != nullptr;
}

// Kept objects go first because they may hold references to the device. Nulling both pointers
// makes a repeated call, such as the destructor's, harmless.
void OffscreenDevice::releaseDevice() {
    releaseKept();
    if (device_ != nullptr) device_->Release();
    device_ = nullptr;
    if (direct3d_ != nullptr) direct3d_->Release();
    direct3d_ = nullptr;
}

void OffscreenDevice::releaseKept() {
    for (IUnknown* object : kept_) object->Release();
    // Emptying the list prevents a double release when a fixture calls this before releaseDevice
    // does.
    kept_.clear();
}

IDirect3DTexture9* OffscreenDevice::makeTexture(UINT width, UINT height, D3DFORMAT format,
                                                const std::vector<std::uint32_t>& texels) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    if (texture == nullptr) return nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y) {
        // Rows are copied singly because Pitch, the byte distance between rows, may exceed the
        // row's own size: 3 texels fill 12 bytes, whatever the pitch. texels must hold width *
        // height words.
        std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<std::ptrdiff_t>(locked.Pitch) * y,
                    &texels[static_cast<std::size_t>(y) * width], width * sizeof(std::uint32_t));
    }
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
}

IDirect3DTexture9* OffscreenDevice::makeSolidTexture(D3DCOLOR colour, UINT size) {
    return makeTexture(size, size, D3DFMT_X8R8G8B8, std::vector<std::uint32_t>(std::size_t{size} * size, colour));
}

IDirect3DVertexDeclaration9* OffscreenDevice::makeDeclaration(const D3DVERTEXELEMENT9* elements) {
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    return declaration;
}

ID3DXEffect* OffscreenDevice::makeEffect(std::string_view text) {
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    EXPECT_EQ(D3DXCreateEffect(device_, text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0, nullptr,
                               &effect, &errors),
              D3D_OK)
        << (errors != nullptr ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    // The compiler can return messages even when it succeeds, so the buffer is released on both
    // paths, after the check above has quoted it.
    if (errors != nullptr) errors->Release();
    return effect;
}

Picture OffscreenDevice::readSurface(IDirect3DSurface9* surface) {
    Picture picture;
    EXPECT_TRUE(d3d9::testing::ReadSurface(surface, picture.argb, picture.width, picture.height));
    return picture;
}

Picture OffscreenDevice::readBackBuffer() {
    IDirect3DSurface9* backBuffer = nullptr;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    if (backBuffer == nullptr) return {};
    D3DSURFACE_DESC described{};
    EXPECT_EQ(backBuffer->GetDesc(&described), D3D_OK);
    Picture picture = readSurface(backBuffer);
    // GetBackBuffer added a reference, which must be given back before the device's final count is
    // checked.
    backBuffer->Release();
    EXPECT_EQ(picture.width, described.Width);
    EXPECT_EQ(picture.height, described.Height);
    return picture;
}

}  // namespace driftglow::test_support
