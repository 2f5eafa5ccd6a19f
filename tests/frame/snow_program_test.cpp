// The snow program at chosen particles: each sprite's size is 6 x scale x 2^(-0.005 distance)
// pixels, its colour the three snow bitmaps weighted by the quadratic Bezier weights of the
// phase fraction, times the same fade. Solid bitmaps (red, green, blue) make each weight show in
// its own channel.
#include "frame_fixture.h"

#include "render/snow_renderer.h"

#include <cmath>

using driftglow::render::SnowRenderer;
using driftglow::scene::MarineSnow;
using driftglow::scene::RandomSequence;
using driftglow::scene::SnowParticle;

namespace driftglow::frame::testing {
namespace {

class SnowProgramTest : public FrameTest {
protected:
    IDirect3DTexture9* solidTexture(std::uint32_t argb) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3DXCreateTexture(device_, 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        for (int y = 0; y < 8; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + locked.Pitch * y);
            for (int x = 0; x < 8; ++x) row[x] = argb;
        }
        texture->UnlockRect(0);
        return texture;
    }
};

TEST_F(SnowProgramTest, SpritesShrinkAndFadeWithDistanceAndCycleThroughTheBitmaps) {
    RandomSequence random;
    struct Case {
        float distance;
        float time;   // 16 x time is the phase; one particle, so its own offset u is 0
        float viewW;  // the viewer position's w, divided out by the program
        float weights[3];
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, {1.0f, 0.0f, 0.0f}},
        {200.0f, 0.03125f, 1.0f, {0.25f, 0.5f, 0.25f}},
        {400.0f, 0.046875f, 2.0f, {0.0625f, 0.375f, 0.5625f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "distance " << c.distance << ", time " << c.time);
        MarineSnow snow(1, random);
        snow.particles()[0] = SnowParticle{0.0f, 0.0f, 0.5f, 10.0f};
        snow.advance(c.time);
        snow.setScale(4.0f);
        SnowRenderer renderer(snow);
        renderer.effect = resources_.snowEffect;
        renderer.snowTextures[0] = solidTexture(0xFFFF0000u);
        renderer.snowTextures[1] = solidTexture(0xFF00FF00u);
        renderer.snowTextures[2] = solidTexture(0xFF0000FFu);
        D3DXMatrixIdentity(&renderer.viewProjection);  // the particle lands at the screen's centre
        renderer.viewPosition = D3DXVECTOR4(0.0f, 0.0f, (0.5f - c.distance) * c.viewW, c.viewW);
        renderer.createDeviceObjects(device_);

        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        renderer.render(device_);
        device_->EndScene();

        const Picture screen = readBackBuffer();
        const float fade = std::exp2(-0.005f * c.distance);
        const int size = static_cast<int>(std::lround(6.0f * 4.0f * fade));
        int covered = 0;
        for (UINT x = 0; x < kWidth; ++x) covered += screen.At(x, kHeight / 2) != 0 ? 1 : 0;
        EXPECT_EQ(covered, size);
        const Colour expected{c.weights[0] * fade, c.weights[1] * fade, c.weights[2] * fade, fade};
        EXPECT_LE(StepsApart(screen.At(kWidth / 2, kHeight / 2), expected), kTolerance);
    }
}

}  // namespace
}  // namespace driftglow::frame::testing
