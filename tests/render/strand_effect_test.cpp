// The strand effect through JellyfishBody::drawStrands: each drawn sprite sits where the
// B-spline through the strand's nodes puts it, has the point size and colour the formulas give,
// and shows the tinted sprite texture or the flat distance fade. A strand of six sprites keeps
// the sprites apart on screen; the CPU evaluates the spline from the nodes with the B-spline
// blending functions. Tolerance: two 8-bit steps for colours, one pixel for place and size.
#include "embedded_effect.h"
#include "strand_setup.h"
#include "render/frame_look.h"
#include "render/jellyfish_body.h"
#include "tests/support/device_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using driftglow::render::JellyfishBody;
using driftglow::render::kStrandSpriteTint;
using driftglow::render::kStrandVertexElements;
using driftglow::render::LookColour;
using driftglow::render::Strand;
using driftglow::render::StrandVertex;
using driftglow::scene::length;
using driftglow::scene::RandomSequence;
using driftglow::scene::Vector3;

namespace {

using driftglow::render_testing::AimTestCamera;
using driftglow::render_testing::EffectText;
using driftglow::render_testing::LayTurningChain;
using driftglow::test_support::Channel;
using driftglow::test_support::Picture;
using driftglow::test_support::Stored;

constexpr UINT kWidth = 160, kHeight = 120;
constexpr float kScale = 2.5f;
constexpr D3DCOLOR kSprite = 0xFF806040u;  // red 128, green 96, blue 64

struct Expected {
    float x, y;  // pixel position of the sprite's centre
    float size;  // pixels
    float fade;  // 2^(-0.0045 dist)
};

class StrandEffect : public driftglow::test_support::DeviceTest {
protected:
    StrandEffect() : DeviceTest(kWidth, kHeight) {}

    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_NE(device_, nullptr);
        body.strandEffect = keep(makeEffect(EffectText(123)));
        ASSERT_NE(body.strandEffect, nullptr);
        body.strandDeclaration = keep(makeDeclaration(kStrandVertexElements));
        body.strandTexture = keep(makeSolidTexture(kSprite, 16));
        body.pointScale = kScale;
        AimTestCamera(body, kWidth, kHeight);
        LayTurningChain(strand, {-30, -40, 0}, {1, -0.4f, 0.3f}, 9);
        strand.createVertexBuffer(device_);
        body.addStrand(&strand);

        IDirect3DDevice9* device = device_;
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    }

    // Sprite i of the six: the spline point from nodes and blending functions, then the camera.
    Expected Sprite(unsigned i) const {
        const StrandVertex& vertex = strand.strandVertices[i];
        unsigned segment = 0;
        while (vertex.selectorWeights[segment] == 0) ++segment;
        const float f = vertex.fraction, g = 1 - f;
        const auto control = [&](unsigned k) { return strand.controlPoints[segment + k]; };
        const Vector3 p = (control(0) * (g * g * g) + control(1) * (3 * f * f * f - 6 * f * f + 4) +
                           control(2) * (-3 * f * f * f + 3 * f * f + 3 * f + 1) + control(3) * (f * f * f)) /
                          6.0f;
        const D3DXMATRIX& m = body.viewProjection;
        float clip[4];
        for (int c = 0; c < 4; ++c) clip[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
        const float dist = length(Vector3{clip[0], clip[1], clip[2]} - Vector3{0, -30, -120});
        return {(clip[0] / clip[3] + 1) / 2 * kWidth, (1 - clip[1] / clip[3]) / 2 * kHeight,
                3 * kScale * std::exp2(-0.0005f * dist) * (1 - 0.6f * vertex.t), std::exp2(-0.0045f * dist)};
    }

    Picture Render(int choice) {
        IDirect3DDevice9* device = device_;
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
        body.drawStrands(device, choice, 3.0f);
        device->EndScene();
        return readBackBuffer();
    }

    JellyfishBody body{7, 10};
    RandomSequence random;
    Strand strand{6, 8, 1, 1, 170, random};
};

TEST_F(StrandEffect, SpritesSitOnTheSplineWithTheirSizeAndColour) {
    for (int choice : {0, 1}) {
        const auto pixels = Render(choice);
        for (unsigned i = 0; i < 5; ++i) {
            const Expected e = Sprite(i);
            const int cx = static_cast<int>(e.x), cy = static_cast<int>(e.y);
            ASSERT_TRUE(cx >= 0 && cx < static_cast<int>(kWidth) && cy >= 0 && cy < static_cast<int>(kHeight)) << i;
            // The sprite's extent along its centre row and column.
            const auto lit = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < static_cast<int>(kWidth) && y < static_cast<int>(kHeight) &&
                       pixels.At(x, y) != 0;
            };
            int left = cx, right = cx, top = cy, bottom = cy;
            while (lit(left - 1, cy)) --left;
            while (lit(right + 1, cy)) ++right;
            while (lit(cx, top - 1)) --top;
            while (lit(cx, bottom + 1)) ++bottom;
            const std::string what = "sprite " + std::to_string(i) + " choice " + std::to_string(choice);
            EXPECT_NEAR((left + right + 1) / 2.0f, e.x, 1.0f) << what;
            EXPECT_NEAR((top + bottom + 1) / 2.0f, e.y, 1.0f) << what;
            EXPECT_NEAR(static_cast<float>(right - left + 1), e.size, 1.0f) << what;
            EXPECT_NEAR(static_cast<float>(bottom - top + 1), e.size, 1.0f) << what;

            const LookColour& tint = kStrandSpriteTint;
            const float tinted[4] = {std::min(tint.red * 128 / 255, 1.0f), std::min(tint.green * 96 / 255, 1.0f),
                                     std::min(tint.blue * 64 / 255, 1.0f), std::min(tint.alpha, 1.0f)};
            const std::uint32_t centre = pixels.At(cx, cy);
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(Channel(centre, c), Stored(choice == 1 ? tinted[c] : e.fade), 2)
                    << what << " channel " << c;
            }
        }
        // Sprite 5 (t = 1) lies on the last node and is never drawn.
        const Vector3 last = strand.nodes[7];
        D3DXVECTOR3 in(last.x, last.y, last.z), out;
        D3DXVec3TransformCoord(&out, &in, &body.viewProjection);
        const int x = static_cast<int>((out.x + 1) / 2 * kWidth), y = static_cast<int>((1 - out.y) / 2 * kHeight);
        ASSERT_TRUE(x >= 0 && x < static_cast<int>(kWidth) && y >= 0 && y < static_cast<int>(kHeight));
        EXPECT_EQ(pixels.At(x, y), 0u) << "choice " << choice;
    }
}

TEST_F(StrandEffect, EveryStrandOfTheBodyDrawsWithItsOwnMatrices) {
    // A second strand, moved 12 units against the way the first one runs, draws from its buffer.
    Strand moved{6, 8, 1, 1, 170, random};
    moved.nodes = strand.nodes;
    moved.linkLengths = strand.linkLengths;
    for (Vector3& node : moved.nodes) node.x -= 12;
    moved.updateStrand(moved.nodes[0], moved.nodes[0] - moved.nodes[1]);
    body.addStrand(&moved);
    const auto pixels = Render(0);
    for (const Strand* s : {&strand, &moved}) {
        const Vector3 p = s->nodes[0];  // sprite 0 lies exactly on node 0
        D3DXVECTOR3 in(p.x, p.y, p.z), out;
        D3DXVec3TransformCoord(&out, &in, &body.viewProjection);
        const int x = static_cast<int>((out.x + 1) / 2 * kWidth), y = static_cast<int>((1 - out.y) / 2 * kHeight);
        ASSERT_TRUE(x >= 0 && x < static_cast<int>(kWidth) && y >= 0 && y < static_cast<int>(kHeight));
        EXPECT_NE(pixels.At(x, y), 0u);
    }
}

}  // namespace
