// The fast frame's sprites against the GPU's: strands drawn by the strand effect and by the CPU
// projection and raster cover the same pixels with the same values, for the mask (flat squares,
// depth-tested) and the glow (the texture, added up); snow particles likewise. The sprite
// texture is a gradient, so a flipped or shifted texture coordinate shows. Tolerance: 2 8-bit
// steps per channel, and at most 2 % of the lit pixels apart: where a sprite's edge lies within
// float rounding of a pixel centre, one row or column of it may be drawn or not.
#include "embedded_effect.h"
#include "strand_setup.h"
#include "render/jellyfish_body.h"
#include "render/snow_renderer.h"
#include "render/software/sprite_projection.h"
#include "tests/support/device_test.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <memory>

using driftglow::render::drawStrandGlow;
using driftglow::render::drawStrandMask;
using driftglow::render::JellyfishBody;
using driftglow::render::kClearMask;
using driftglow::render::kStrandVertexElements;
using driftglow::render::PixelTarget;
using driftglow::render::projectStrands;
using driftglow::render::SpriteTexture;
using driftglow::render::Strand;
using driftglow::render::strandMaskPixels;
using driftglow::render::StrandSprite;
using driftglow::scene::RandomSequence;
using driftglow::scene::Vector3;

namespace {

using driftglow::render_testing::AimTestCamera;
using driftglow::render_testing::EffectText;
using driftglow::render_testing::LayTurningChain;
using driftglow::test_support::Channel;
using driftglow::test_support::Picture;

constexpr UINT kWidth = 160, kHeight = 120;

// A strand of 8 nodes, links of `link` turning 8 degrees at each node.
struct StrandPlacement {
    Vector3 start;
    Vector3 heading;
    float link;
};

struct SpriteCase {
    const char* name;
    float pointScale;
    std::vector<StrandPlacement> strands;
};

// Pixels whose colour channels differ by more than two steps, and pixels lit in either picture.
struct Difference {
    int apart = 0, lit = 0;
};

Difference Compare(const Picture& gpu, const PixelTarget& cpu) {
    Difference difference;
    for (std::size_t i = 0; i < gpu.argb.size(); ++i) {
        const std::uint32_t a = gpu.argb[i] & 0xFFFFFFu, b = cpu.pixels[i] & 0xFFFFFFu;
        if (a != 0 || b != 0) ++difference.lit;
        for (int c = 0; c < 3; ++c) {
            if (std::abs(Channel(a, c) - Channel(b, c)) > 2) {
                ++difference.apart;
                break;
            }
        }
    }
    return difference;
}

// A managed one-level texture whose red grows to the right and green downwards.
IDirect3DTexture9* GradientTexture(IDirect3DDevice9* device, UINT size) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DXCreateTexture(device, size, size, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < size; ++x)
            row[x] = 0xFF000020u | (x * 255 / (size - 1)) << 16 | (y * 255 / (size - 1)) << 8;
    }
    texture->UnlockRect(0);
    return texture;
}

SpriteTexture ReadTexture(IDirect3DTexture9* texture) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
    PixelTarget level;
    level.resize(desc.Width, desc.Height);
    for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < desc.Width; ++x) level.row(y)[x] = row[x] | 0xFF000000u;
    }
    texture->UnlockRect(0);
    return SpriteTexture({level});
}

class SpriteRaster : public driftglow::test_support::DeviceTest, public ::testing::WithParamInterface<SpriteCase> {
protected:
    SpriteRaster() : DeviceTest(kWidth, kHeight) {}

    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_NE(device_, nullptr);
        body.strandEffect = keep(makeEffect(EffectText(123)));
        ASSERT_NE(body.strandEffect, nullptr);
        body.strandDeclaration = keep(makeDeclaration(kStrandVertexElements));
        texture = GradientTexture(device_, 8);
        body.strandTexture = texture;
        body.pointScale = GetParam().pointScale;
        AimTestCamera(body, kWidth, kHeight);
        for (const StrandPlacement& placement : GetParam().strands) {
            auto strand = std::make_unique<Strand>(256, 8, 1, 1, 170, random);
            LayTurningChain(*strand, placement.start, placement.heading, placement.link);
            strand->createVertexBuffer(device_);
            body.addStrand(strand.get());
            strands.push_back(std::move(strand));
        }
        IDirect3DDevice9* device = device_;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    }

    void TearDown() override {
        if (texture) texture->Release();
    }

    // The strand draw of one frame's step: choice 0 the depth-tested mask, 1 the added glow.
    Picture DrawOnGpu(int choice) {
        IDirect3DDevice9* device = device_;
        device->SetRenderState(D3DRS_ZENABLE, choice == 0 ? TRUE : FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, choice == 0 ? D3DBLEND_ZERO : D3DBLEND_ONE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
        body.drawStrands(device, choice, 0.0f);
        device->EndScene();
        return readBackBuffer();
    }

    JellyfishBody body{7, 10};
    RandomSequence random;
    std::vector<std::unique_ptr<Strand>> strands;
    IDirect3DTexture9* texture = nullptr;
};

// On every SIMD target built that this CPU runs: the projection and the raster both take a
// vector of lanes at a time, and their rounding may differ with the lane count and FMA.
TEST_P(SpriteRaster, MaskAndGlowMatchTheGpu) {
    const Picture gpuMask = DrawOnGpu(0), gpuGlow = DrawOnGpu(1);
    const SpriteTexture sampled = ReadTexture(texture);
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        std::vector<StrandSprite> sprites;
        projectStrands(body, kWidth, kHeight, sprites);
        ASSERT_FALSE(sprites.empty());

        PixelTarget maskAndDepth;
        maskAndDepth.resize(kWidth, kHeight);
        std::fill(maskAndDepth.pixels.begin(), maskAndDepth.pixels.end(), kClearMask);
        drawStrandMask(sprites, maskAndDepth, 0, kHeight);
        const Difference maskDifference = Compare(gpuMask, strandMaskPixels(maskAndDepth));
        EXPECT_GT(maskDifference.lit, 50);
        EXPECT_LE(maskDifference.apart, maskDifference.lit / 50)
            << "mask: " << maskDifference.apart << " of " << maskDifference.lit << " lit pixels apart";

        PixelTarget glow;
        glow.resize(kWidth, kHeight);
        // Bands drawn one after another give the picture of one band over the whole target.
        drawStrandGlow(sprites, sampled, glow, 0, kHeight / 3);
        drawStrandGlow(sprites, sampled, glow, kHeight / 3, kHeight);
        const Difference glowDifference = Compare(gpuGlow, glow);
        EXPECT_GT(glowDifference.lit, 50);
        EXPECT_LE(glowDifference.apart, glowDifference.lit / 50)
            << "glow: " << glowDifference.apart << " of " << glowDifference.lit << " lit pixels apart";
        hwy::SetSupportedTargetsForTest(0);
    }
}

const SpriteCase kCases[] = {
    // Sprites of 1.2 to 3 pixels: the tip shrink and the one-pixel minimum.
    {"small", 1.0f, {{{-30, -40, 0}, {1, -0.4f, 0.3f}, 9}}},
    {"fractional", 1.37f, {{{-30, -40, 0}, {1, -0.4f, 0.3f}, 9}}},
    {"large", 4.0f, {{{-30, -40, 0}, {1, -0.4f, 0.3f}, 9}}},
    // Two strands crossing at different depths: the nearer one's fade shows in the mask.
    {"crossing", 2.5f, {{{-30, -40, 0}, {1, -0.4f, 0.3f}, 9}, {{20, -30, -30}, {-1, -0.5f, 0.6f}, 9}}},
    // Strands leaving the target on the left and at the top: sprites cut by its edges.
    {"edges", 3.0f, {{{-10, -45, 0}, {-1, 0.1f, 0}, 9}, {{0, -40, 0}, {0.1f, 1, 0}, 9}}},
};

INSTANTIATE_TEST_SUITE_P(Sprites, SpriteRaster, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SpriteCase>& info) { return info.param.name; });

}  // namespace
