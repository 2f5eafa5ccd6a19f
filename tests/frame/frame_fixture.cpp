// The frame tests' device and their CPU sampling reference.
#include "frame_fixture.h"

#include "platform/d3d9/offscreen_device.h"

#include <algorithm>
#include <cmath>

using driftglow::render::createDeviceResources;
using driftglow::render::destroyDeviceResources;
using driftglow::render::kQuadFvf;
using driftglow::render::QuadVertex;
using driftglow::render::releaseVolatileResources;
using driftglow::render::RenderTarget;
using driftglow::render::restoreDeviceResources;

namespace driftglow::frame::testing {

namespace {

// With border addressing a texel outside the picture is 0 in all four channels, alpha too.
// Otherwise its coordinates are pulled to the nearest edge, so x = -1 reads column 0.
Colour Texel(const Picture& texture, int x, int y, bool border) {
    const int w = static_cast<int>(texture.width), h = static_cast<int>(texture.height);
    if (border && (x < 0 || y < 0 || x >= w || y >= h)) return {0, 0, 0, 0};
    return ToColour(texture.At(static_cast<UINT>(std::clamp(x, 0, w - 1)), static_cast<UINT>(std::clamp(y, 0, h - 1))));
}

}  // namespace

Colour Sample(const Picture& texture, float u, float v, bool border) {
    // Shifts to a scale on which texel centres are whole numbers: in a texture 64 wide, u = 0.5 /
    // 64 gives x = 0 and reads texel 0 unmixed.
    const float x = u * static_cast<float>(texture.width) - 0.5f;
    const float y = v * static_cast<float>(texture.height) - 0.5f;
    // floor rather than a plain cast, which rounds towards zero: at u = 0, x is -0.5, and floor
    // gives the left neighbour -1 with fx = 0.5. A cast would give 0 and a negative weight.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const Colour c00 = Texel(texture, x0, y0, border), c10 = Texel(texture, x0 + 1, y0, border);
    const Colour c01 = Texel(texture, x0, y0 + 1, border), c11 = Texel(texture, x0 + 1, y0 + 1, border);
    Colour out{};
    for (int c = 0; c < 4; ++c) {
        out[c] = (c00[c] * (1 - fx) + c10[c] * fx) * (1 - fy) + (c01[c] * (1 - fx) + c11[c] * fx) * fy;
    }
    return out;
}

// The base class makes the device first, since everything after it is created on it. The effects
// are checked before restore, so a failed effect shows up here and not as a null pointer in a
// test.
void FrameTest::SetUp() {
    DeviceTest::SetUp();
    ASSERT_NE(device_, nullptr);
    createDeviceResources(device_, resources_, scene_);
    ASSERT_NE(resources_.glowEffect, nullptr);
    ASSERT_NE(resources_.addEffect, nullptr);
    ASSERT_NE(resources_.blendEffect, nullptr);
    ASSERT_NE(resources_.compositeEffect, nullptr);
    ASSERT_NE(resources_.snowEffect, nullptr);
    restore();
}

// Used at start-up and after each reset. The description is read from the device again, so
// backBuffer_ follows the size the device really has when the resources are rebuilt.
void FrameTest::restore() {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    surface->GetDesc(&backBuffer_);
    // GetBackBuffer adds a reference, and Direct3D 9 refuses a Reset while one to the back buffer
    // is held.
    surface->Release();
    ASSERT_TRUE(restoreDeviceResources(device_, backBuffer_, resources_, scene_));
}

void FrameTest::resize(UINT width, UINT height) {
    // Has to come before Reset, which fails while resources in the default pool, such as render
    // targets, still exist.
    releaseVolatileResources(resources_);
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(width, height);
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    restore();
}

void FrameTest::TearDown() {
    // Undoes SetUp in reverse: what restore made goes first, then what createDeviceResources made.
    releaseVolatileResources(resources_);
    destroyDeviceResources(resources_, scene_);
}

IDirect3DTexture9* FrameTest::randomTexture(Picture& picture) {
    picture.width = kWidth;
    picture.height = kHeight;
    picture.argb.resize(kWidth * kHeight);
    // One draw of the generator gives 32 bits and so all four channels. The seed is fixed, so a
    // failing test meets the same layers again on the next run.
    for (std::uint32_t& pixel : picture.argb) pixel = random_();
    return keep(makeTexture(kWidth, kHeight, D3DFMT_A8R8G8B8, picture.argb));
}

// The caller sets the technique, textures and constants beforehand; they stay in the effect, so a
// test can change one value and draw again.
void FrameTest::drawQuad(ID3DXEffect* effect) {
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    // As the frame leaves it from step 5 on; the quad's corners run counter-clockwise.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // Pixels that the quad fails to cover keep the value 0, so a gap shows as a wrong colour in
    // the comparison.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    // A single pass is drawn below, so an effect with more would be tested in part.
    ASSERT_EQ(passes, 1u);
    effect->Pass(0);
    device_->SetStreamSource(0, resources_.backgroundQuadBuffer, 0, sizeof(QuadVertex));
    device_->SetFVF(kQuadFvf);
    // A fan of two triangles takes four vertices, the corners of the quad.
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    effect->End();
    device_->EndScene();
}

Picture FrameTest::readTarget(RenderTarget target) {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(resources_.renderTarget(target)->GetSurfaceLevel(0, &surface), D3D_OK);
    Picture picture = readSurface(surface);
    // GetSurfaceLevel added a reference. Left in place, it would keep the target alive and make
    // the next device reset fail.
    surface->Release();
    return picture;
}

}  // namespace driftglow::frame::testing
