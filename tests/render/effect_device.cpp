// The effect tests' off-screen device and its helpers.
#include "effect_device.h"

#include "platform/d3d9/offscreen_device.h"
#include "render/resource_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace driftglow::render_testing {

// Makes Direct3D 9 effects, plain textures and vertex declarations on an off-screen device created
// at the given size, and passes each through keep before handing it back.
EffectDevice::EffectDevice(UINT w, UINT h) : width(w), height(h) { createDevice(OffscreenPresentParameters(w, h)); }

ID3DXEffect* EffectDevice::loadEffect(WORD id) {
    const ResourceData data = findResourceData("RESF", id);
    EXPECT_NE(data.bytes, nullptr) << "RESF " << id;
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    // EXPECT records a failure and carries on, which a function returning a value needs, since
    // ASSERT returns void.
    EXPECT_EQ(D3DXCreateEffect(device_, data.bytes, data.size, nullptr, nullptr, 0, nullptr, &effect, &errors), D3D_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "RESF");
    // Tested by pointer, not by result, because D3DX can fill this buffer with warnings even when
    // the effect builds.
    if (errors) errors->Release();
    return keep(effect);
}

IDirect3DTexture9* EffectDevice::solidTexture(D3DCOLOR colour, UINT size) {
    return keep(makeTexture(size, size, D3DFMT_X8R8G8B8, std::vector<std::uint32_t>(size * size, colour)));
}

IDirect3DVertexDeclaration9* EffectDevice::declaration(const D3DVERTEXELEMENT9* elements) {
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    return keep(declaration);
}

}  // namespace driftglow::render_testing
