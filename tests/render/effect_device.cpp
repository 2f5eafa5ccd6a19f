// The effect tests' off-screen device and its helpers.
#include "effect_device.h"

#include "platform/d3d9/offscreen_device.h"
#include "platform/d3d9/testing.h"
#include "render/resource_data.h"

namespace driftglow::render_testing {

EffectDevice::EffectDevice(UINT w, UINT h) : width(w), height(h) {
    direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3D_ == nullptr) {
        ADD_FAILURE() << "no Direct3D object";
        return;
    }
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(width, height);
    EXPECT_EQ(CreateOffscreenDevice(direct3D_, parameters, &device_), D3D_OK);
}

EffectDevice::~EffectDevice() {
    for (IUnknown* object : owned_) object->Release();
    if (device_) device_->Release();
    if (direct3D_) direct3D_->Release();
}

ID3DXEffect* EffectDevice::loadEffect(WORD id) {
    const ResourceData data = findResourceData("RESF", id);
    EXPECT_NE(data.bytes, nullptr) << "RESF " << id;
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    EXPECT_EQ(D3DXCreateEffect(device_, data.bytes, data.size, nullptr, nullptr, 0, nullptr, &effect, &errors), D3D_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "RESF");
    if (errors) errors->Release();
    if (effect) owned_.push_back(effect);
    return effect;
}

IDirect3DTexture9* EffectDevice::solidTexture(D3DCOLOR colour, UINT size) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTexture(device_, size, size, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    if (texture == nullptr) return nullptr;
    owned_.push_back(texture);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + locked.Pitch * static_cast<INT>(y));
        for (UINT x = 0; x < size; ++x) row[x] = colour;
    }
    texture->UnlockRect(0);
    return texture;
}

IDirect3DVertexDeclaration9* EffectDevice::declaration(const D3DVERTEXELEMENT9* elements) {
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    if (declaration) owned_.push_back(declaration);
    return declaration;
}

std::vector<std::uint32_t> EffectDevice::readBackBuffer() {
    std::vector<std::uint32_t> pixels;
    IDirect3DSurface9* backBuffer = nullptr;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    if (backBuffer == nullptr) return pixels;
    UINT w = 0, h = 0;
    EXPECT_TRUE(d3d9::testing::ReadSurface(backBuffer, pixels, w, h));
    backBuffer->Release();
    return pixels;
}

}  // namespace driftglow::render_testing
