// Whole frames at the edges: an empty scene shows the lit gradient alone, a scene value of 1
// saturates, one bright point of the glow source spreads by the blur's reach and no further, and
// the screen scale follows the back-buffer width.
#include "frame_fixture.h"
#include "gradient_reference.h"
#include "render/frame_look.h"

#include <cmath>

using driftglow::render::drawScene;
using driftglow::render::FrameSettings;
using driftglow::render::kGlowBlur;
using driftglow::render::kRenderTargetCount;
using driftglow::render::RenderTarget;

namespace driftglow::frame::testing {
namespace {

// The whole 32-bit value has to be 0, alpha included, so opaque black (0xFF000000) does not pass.
// A picture with no pixels does.
bool IsBlack(const Picture& picture) {
    for (std::uint32_t pixel : picture.argb) {
        if (pixel != 0) return false;
    }
    return true;
}

TEST_F(FrameTest, WithoutJellyfishOrParticlesTheScreenIsTheGradientTimesTheLight) {
    // The setting is a whole percentage: 20 becomes the factor 20 * 0.01 = 0.2 in the expected
    // colour, and at 0 the screen itself must be black.
    for (unsigned light : {0u, 20u, 100u}) {
        SCOPED_TRACE(::testing::Message() << "light " << light);
        FrameSettings settings;
        settings.backgroundLight = light;
        drawScene(device_, resources_, scene_, settings);
        const Picture screen = readBackBuffer();
        for (UINT y = 0; y < kHeight; ++y) {
            // Half a pixel is added so that the gradient is evaluated at the row's centre: row 0
            // of 48 lies at v = 0.5 / 48, about 0.0104, not at 0.
            const Colour expected =
                GradientTimesLight((static_cast<float>(y) + 0.5f) / kHeight, static_cast<float>(light) * 0.01f);
            // The expected colour depends on the row alone, so a sample of the columns is enough
            // to notice a horizontal variation.
            for (UINT x = 0; x < kWidth; x += 7)
                ASSERT_LE(StepsApart(screen.At(x, y), expected), kTolerance) << x << ", " << y;
        }
        for (unsigned k = 0; k < kRenderTargetCount; ++k) {
            const auto target = static_cast<RenderTarget>(k);
            // These two are left out of the check, so the test says nothing about what they hold.
            if (target == RenderTarget::Unused13 || target == RenderTarget::Unused15) continue;
            EXPECT_TRUE(IsBlack(readTarget(target))) << "target " << k;
        }
    }
}

TEST_F(FrameTest, CompositeSaturatesAtSceneValueOneAndShowsTheGradientAtZero) {
    struct Case {
        std::uint32_t scene;
        float light;
    };
    // With s the scene value, the composite is 0.5 * s + s * s + (1 - s) * gradient plus the
    // particles. At s = 1 that is 1.5, which saturates to white whatever the light; at s = 0 only
    // the gradient is left.
    const Case cases[] = {{0xFFFFFFFFu, 0.0f}, {0xFFFFFFFFu, 1.0f}, {0x00000000u, 0.5f}, {0x00000000u, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.scene << " at light " << c.light);
        IDirect3DTexture9* sceneTexture = nullptr;
        IDirect3DTexture9* particles = nullptr;
        ASSERT_EQ(D3DXCreateTexture(device_, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &sceneTexture), D3D_OK);
        ASSERT_EQ(D3DXCreateTexture(device_, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &particles), D3D_OK);
        keep(sceneTexture);
        keep(particles);
        // The particle layer is filled with 0 in each case, so its term drops out of the sum and
        // the scene value alone decides the result.
        for (auto [texture, value] : {std::pair{sceneTexture, c.scene}, std::pair{particles, 0u}}) {
            D3DLOCKED_RECT locked{};
            texture->LockRect(0, &locked, nullptr, 0);
            for (int y = 0; y < 4; ++y) {
                // Rows lie Pitch bytes apart, which may be more than the 4 * 4 = 16 bytes of their
                // pixels, so each row's start is computed in bytes before the cast.
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + locked.Pitch * y);
                for (int x = 0; x < 4; ++x) row[x] = value;
            }
            texture->UnlockRect(0);
        }
        ID3DXEffect* composite = resources_.compositeEffect;
        composite->SetTexture("renderTexture0", sceneTexture);
        composite->SetTexture("renderTexture2", particles);
        composite->SetFloat("flight", c.light);
        composite->SetTechnique("myadd");
        drawQuad(composite);
        const Picture screen = readBackBuffer();
        for (UINT y = 0; y < kHeight; y += 5) {
            const Colour expected = c.scene != 0
                                        ? Colour{1, 1, 1, 1}
                                        : GradientTimesLight((static_cast<float>(y) + 0.5f) / kHeight, c.light);
            EXPECT_LE(StepsApart(screen.At(kWidth / 2, y), expected), kTolerance) << "row " << y;
        }
    }
}

// Lights one pixel of the glow source right after the frame drew it (step 6).
struct BrightPoint {
    // The callback gets this struct through its untyped context pointer, so it has to live until
    // drawScene returns.
    IDirect3DDevice9* device;
    LONG x, y;
};

// Called with the targets as the frame draws them, and does nothing until the glow source comes
// up. Clear writes to the render target bound at that moment, so this works because the glow
// source is still bound when the callback runs.
void LightPoint(RenderTarget drawn, void* context) {
    if (drawn != RenderTarget::GlowSource) return;
    const auto* point = static_cast<const BrightPoint*>(context);
    // The right and bottom edges of a D3DRECT are exclusive, so adding 1 covers exactly one pixel.
    const D3DRECT pixel{point->x, point->y, point->x + 1, point->y + 1};
    point->device->Clear(1, &pixel, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
}

TEST_F(FrameTest, GlowOfOneBrightPointReachesThreeBlurStepsToEachSide) {
    // A back buffer on which a horizontal step of the blur is 3 pixels and a vertical one 1, so
    // every tap hits a texel centre.
    constexpr LONG kStepX = 3, kStepY = 1;
    // The blur steps are fractions of the texture size, so the size that makes a step a whole
    // number of pixels is pixels / step: a step of 0.01 would give a width of 300. Rounding
    // absorbs the float error of the division.
    const auto width = static_cast<UINT>(std::lround(kStepX / kGlowBlur.horizontalStep));
    const auto height = static_cast<UINT>(std::lround(kStepY / kGlowBlur.verticalStep));
    resize(width, height);
    BrightPoint point{device_, static_cast<LONG>(width / 2), static_cast<LONG>(height / 2)};
    drawScene(device_, resources_, scene_, FrameSettings{}, LightPoint, &point);
    const Picture glow = readTarget(RenderTarget::Glow);
    // Indexed by the number of steps from the point. Entry 0 is 0 because the blur has no centre
    // tap.
    const float weights[4] = {0, kGlowBlur.weights[0], kGlowBlur.weights[1], kGlowBlur.weights[2]};
    // Three steps to each side, and a few pixels beyond that stay black.
    for (LONG y = point.y - 3 * kStepY - 3; y <= point.y + 3 * kStepY + 3; ++y) {
        for (LONG x = point.x - 3 * kStepX - 5; x <= point.x + 3 * kStepX + 5; ++x) {
            const LONG dx = std::abs(x - point.x), dy = std::abs(y - point.y);
            // A column is hit when it lies 1, 2 or 3 whole steps away: dx = 6 is step 2, while dx
            // = 4 falls between taps and dx = 0 is the missing centre.
            const bool tapX = dx % kStepX == 0 && dx / kStepX >= 1 && dx / kStepX <= 3;
            const bool tapY = dy % kStepY == 0 && dy / kStepY >= 1 && dy / kStepY <= 3;
            // The two blur directions follow each other, so their weights multiply: offset (6, -1)
            // expects weights[2] * weights[1]. The point's own row and column stay black, since
            // one of the two factors has no tap there.
            const float value = tapX && tapY ? weights[dx / kStepX] * weights[dy / kStepY] : 0.0f;
            EXPECT_LE(StepsApart(glow.At(static_cast<UINT>(x), static_cast<UINT>(y)), {value, value, value, value}),
                      kTolerance)
                << "offset (" << x - point.x << ", " << y - point.y << ")";
        }
    }
}

TEST_F(FrameTest, ScreenScaleIsTheBackBufferWidthOver800) {
    struct Case {
        UINT width;
        float scale;
    };
    // All three ratios are exact in binary floating point, so the scale can be compared for
    // equality. The height is 4 each time, which leaves the width as the cause of the difference.
    for (const Case& c : {Case{800, 1.0f}, Case{1600, 2.0f}, Case{400, 0.5f}}) {
        resize(c.width, 4);
        EXPECT_EQ(resources_.screenScale, c.scale) << c.width;
    }
}

}  // namespace
}  // namespace driftglow::frame::testing
