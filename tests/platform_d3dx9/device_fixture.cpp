// The drawing tests' device: headless, windowed, 64 x 48 with a depth buffer.
#include "device_fixture.h"

#include "platform/d3d9/offscreen_device.h"
#include "platform/d3d9/testing.h"

namespace driftglow::d3dx9::testing {

// Creates a Direct3D object and an offscreen device for each test, releases them afterwards, and
// offers helpers that draw and read back. A test usually builds an effect, calls drawFullQuad,
// which clears, opens the scene and runs the pass around drawQuad, and then compares the result of
// readBackBuffer. Effects and textures from the make helpers belong to the test, since TearDown
// releases only the device and the Direct3D object.
void DeviceTest::SetUp() {
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d_, nullptr);
    presentation_ = OffscreenPresentParameters(kWidth, kHeight);
    presentation_.BackBufferFormat = D3DFMT_X8R8G8B8;
    // The device is created from a copy, so presentation_ keeps the requested values whatever the
    // call does to its argument.
    D3DPRESENT_PARAMETERS parameters = presentation_;
    ASSERT_EQ(CreateOffscreenDevice(direct3d_, parameters, &device_), D3D_OK);
}

void DeviceTest::TearDown() {
    // GoogleTest runs TearDown even when an assertion in SetUp failed, so either pointer can still
    // be null.
    if (device_ != nullptr) {
        device_->Release();
    }
    if (direct3d_ != nullptr) {
        direct3d_->Release();
    }
}

LPD3DXEFFECT DeviceTest::makeEffect(const std::string& text) {
    LPD3DXEFFECT effect = nullptr;
    LPD3DXBUFFER errors = nullptr;
    const HRESULT result = D3DXCreateEffect(device_, text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0,
                                            nullptr, &effect, &errors);
    // The message is streamed before the error buffer is released, as it points into that buffer.
    // EXPECT is used because ASSERT cannot return from a function with a result; on failure the
    // caller can therefore receive null.
    EXPECT_EQ(result, D3D_OK) << (errors != nullptr ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    if (errors != nullptr) {
        errors->Release();
    }
    return effect;
}

LPDIRECT3DTEXTURE9 DeviceTest::makeTexture(UINT width, UINT height, const std::vector<DWORD>& pixels) {
    LPDIRECT3DTEXTURE9 texture = nullptr;
    EXPECT_EQ(D3DXCreateTexture(device_, width, height, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    if (texture == nullptr) {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y) {
        // Pitch counts bytes and may exceed width * 4, so the row start is computed on a BYTE
        // pointer before the cast to DWORD.
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + locked.Pitch * static_cast<INT>(y));
        for (UINT x = 0; x < width; ++x) {
            row[x] = pixels[y * width + x];
        }
    }
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
}

void DeviceTest::clear(D3DCOLOR colour) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0), D3D_OK);
}

void DeviceTest::drawQuad(float left, float top, float right, float bottom) {
    struct Vertex {
        float x, y, z, u, v;
    };
    // The corners run top-left, top-right, bottom-left, bottom-right, so the strip's two triangles
    // share the diagonal. Depth 0.5 lies in front of the cleared depth 1.
    const Vertex strip[4] = {
        {left, top, 0.5f, 0, 0}, {right, top, 0.5f, 1, 0}, {left, bottom, 0.5f, 0, 1}, {right, bottom, 0.5f, 1, 1}};
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex)), D3D_OK);
}

void DeviceTest::drawFullQuad(LPD3DXEFFECT effect) {
    clear(0xFF000000u);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(passes, 1u);
    ASSERT_EQ(effect->Pass(0), D3D_OK);
    drawQuad(-1, 1, 1, -1);
    ASSERT_EQ(effect->End(), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
}

std::vector<std::uint32_t> DeviceTest::readBackBuffer() {
    IDirect3DSurface9* backBuffer = nullptr;
    std::vector<std::uint32_t> pixels;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    // Without a surface the result is an empty vector, so callers should check the size before
    // indexing.
    if (backBuffer == nullptr) {
        return pixels;
    }
    UINT width = 0;
    UINT height = 0;
    EXPECT_TRUE(d3d9::testing::ReadSurface(backBuffer, pixels, width, height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // GetBackBuffer adds a reference, which has to be given back here.
    backBuffer->Release();
    return pixels;
}

}  // namespace driftglow::d3dx9::testing
