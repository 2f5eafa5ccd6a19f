// Culling and orientation: D3D's clockwise front faces and top-left texture origin, on the back
// buffer and through a render-to-texture round trip.
#include "program_drawing.h"

namespace driftglow::d3d9::test {
namespace {

// Clockwise on screen (left half) and counter-clockwise on screen (right half).
const std::vector<Position> kClockwise = {{-0.9f, 0.9f, 0.5f}, {-0.1f, 0.9f, 0.5f}, {-0.9f, -0.9f, 0.5f}};
const std::vector<Position> kCounterClockwise = {{0.1f, 0.9f, 0.5f}, {0.1f, -0.9f, 0.5f}, {0.9f, 0.9f, 0.5f}};
// Pixel inside the left triangle. Its corners land at x 3.2 to 28.8 and y 2.4 to 45.6, so at pixel
// row 6 it covers about x 3.2 to 26.4. Mirrored top to bottom it would cover only 3.2 to 5.6 there
// and miss this pixel.
constexpr UINT kInsideClockwise[2] = {6, 6};
constexpr UINT kInsideCounterClockwise[2] = {38, 6};

struct CullCase {
    DWORD cullMode;
    bool clockwiseDrawn;
    bool counterClockwiseDrawn;
};

class OrientationTest : public ProgramDrawingTest, public ::testing::WithParamInterface<CullCase> {
protected:
    // Draws both triangles in red over black into the current target.
    void DrawBothWindings(DWORD cullMode) {
        // Depth is cleared too, so that the triangles at z 0.5 are not tested against what an
        // earlier draw left.
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, cullMode), D3D_OK);
        auto program = UseTintProgram(1, 0, 0, 1);
        DrawTriangles(kClockwise);
        DrawTriangles(kCounterClockwise);
    }
    static bool Red(std::uint32_t pixel) { return Channel(pixel, kRed) > 200; }
};

TEST_P(OrientationTest, BackBufferCullsTheRightWinding) {
    DrawBothWindings(GetParam().cullMode);
    const Picture pixels = readBackBuffer();
    EXPECT_EQ(Red(pixels.At(kInsideClockwise[0], kInsideClockwise[1])), GetParam().clockwiseDrawn);
    EXPECT_EQ(Red(pixels.At(kInsideCounterClockwise[0], kInsideCounterClockwise[1])), GetParam().counterClockwiseDrawn);
}

TEST_P(OrientationTest, RenderToTextureRoundTripCullsTheRightWinding) {
    IDirect3DSurface9* backBuffer = nullptr;
    // GetRenderTarget adds a reference, which the release at the end of the test gives back.
    ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), D3D_OK);
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* level = nullptr;
    BindRenderTargetTexture(&target, &level);
    // A failed ASSERT in a helper returns only from that helper, so the test has to check before
    // it uses the pointers.
    ASSERT_FALSE(HasFatalFailure());
    DrawBothWindings(GetParam().cullMode);

    const Picture inTarget = readSurface(level);
    EXPECT_EQ(Red(inTarget.At(kInsideClockwise[0], kInsideClockwise[1])), GetParam().clockwiseDrawn);
    EXPECT_EQ(Red(inTarget.At(kInsideCounterClockwise[0], kInsideCounterClockwise[1])),
              GetParam().counterClockwiseDrawn);

    // The texture has to stop being the render target before the quad samples it.
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    // The quad is itself wound clockwise, so with D3DCULL_CW still set it would be culled and the
    // back buffer would stay black.
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    DrawTexturedQuad(target);
    const Picture shown = readBackBuffer();
    EXPECT_EQ(Red(shown.At(kInsideClockwise[0], kInsideClockwise[1])), GetParam().clockwiseDrawn);
    EXPECT_EQ(Red(shown.At(kInsideCounterClockwise[0], kInsideCounterClockwise[1])), GetParam().counterClockwiseDrawn);
    // The picture is not mirrored on the way: the triangles' top edge stays at the top.
    EXPECT_FALSE(Red(shown.At(kInsideClockwise[0], kHeight - 2)));

    level->Release();
    target->Release();
    backBuffer->Release();
}

// The mode names the winding that is dropped: D3DCULL_CW leaves only the right triangle,
// D3DCULL_CCW only the left.
INSTANTIATE_TEST_SUITE_P(CullModes, OrientationTest,
                         ::testing::Values(CullCase{D3DCULL_NONE, true, true}, CullCase{D3DCULL_CW, false, true},
                                           CullCase{D3DCULL_CCW, true, false}));

class TextureOriginTest : public ProgramDrawingTest {};

TEST_F(TextureOriginTest, FirstRowOfALockedTextureIsSampledAtTheTop) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y) {
        // Rows are stepped by Pitch, which may be larger than the 16 bytes of four texels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 4; ++x) row[x] = y == 0 ? 0xFFFF0000u : 0xFF0000FFu;
    }
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    DrawTexturedQuad(texture);
    const Picture pixels = readBackBuffer();
    // Pixel row 1 samples v = 1.5 / 48, or 0.125 texels down, inside texel row 0. Row 46 samples
    // 3.875 texels down, inside row 3. The exact colours rely on Direct3D's default point filter,
    // since a linear one could blend neighbouring rows.
    EXPECT_EQ(pixels.At(kWidth / 2, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels.At(kWidth / 2, kHeight - 2) & 0xFFFFFF, 0x0000FFu);
    texture->Release();
}

}  // namespace
}  // namespace driftglow::d3d9::test
