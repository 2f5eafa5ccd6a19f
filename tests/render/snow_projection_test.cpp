// The snow projection, a vector of particles at a time, against the snow effect's vertex stage in
// plain double-precision code, on every SIMD target built that this CPU runs: which particles
// are drawn, where, how large, how faded and with which speck weights. Tolerance: footprints
// equal for at least 99 % of the particles and no edge more than one pixel off (a centre or size
// within float rounding of a pixel boundary may snap either way); fades and weights within 1e-5.
#include "render/software/sprite_projection.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

using driftglow::render::Footprint;
using driftglow::render::footprintOf;
using driftglow::render::projectSnow;
using driftglow::render::SnowSprite;
using driftglow::render::SnowView;
using driftglow::scene::SnowVertex;

namespace {

constexpr unsigned kWidth = 640, kHeight = 480;

struct Expected {
    Footprint footprint;
    double fade;
    double weights[3];
};

// The vertex stage per particle in doubles; particles whose centre is outside the view volume
// are left out.
std::vector<Expected> Reference(const std::vector<SnowVertex>& particles, const SnowView& view) {
    std::vector<Expected> expected;
    const double w = view.viewPosition.w;
    for (const SnowVertex& p : particles) {
        double clip[4];
        for (int c = 0; c < 4; ++c) {
            clip[c] = double{p.x} * view.viewProjection.m[0][c] + double{p.y} * view.viewProjection.m[1][c] +
                      double{p.z} * view.viewProjection.m[2][c] + view.viewProjection.m[3][c];
        }
        if (!(clip[3] > 0) || clip[2] < 0 || clip[2] > clip[3] || std::abs(clip[0]) > clip[3] ||
            std::abs(clip[1]) > clip[3])
            continue;
        const double dx = p.x - view.viewPosition.x / w, dy = p.y - view.viewPosition.y / w,
                     dz = p.z - view.viewPosition.z / w;
        const double fade = std::exp2(-0.005 * std::sqrt(dx * dx + dy * dy + dz * dz));
        // The phase in floats, as the effect computes it: its fraction holds few bits.
        const float phase = 16.0f * view.time + 262144.0f * p.u;
        const double f = phase - std::floor(phase);
        const auto x = static_cast<float>((clip[0] / clip[3] + 1.0) * 0.5 * kWidth);
        const auto y = static_cast<float>((1.0 - clip[1] / clip[3]) * 0.5 * kHeight);
        expected.push_back({footprintOf(x, y, static_cast<float>(6.0 * view.scale * fade)),
                            fade,
                            {(1 - f) * (1 - f), 2 * f * (1 - f), f * f}});
    }
    return expected;
}

TEST(SnowProjection, MatchesTheVertexStageOnEverySimdTarget) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f), unit(0.0f, 1.0f);
    // 1001 particles: a last vector only partly filled on every target.
    std::vector<SnowVertex> particles(1001);
    for (SnowVertex& p : particles) p = {coordinate(random), coordinate(random), coordinate(random), unit(random)};
    SnowView view;
    const D3DXVECTOR3 eye(0, 5, -70), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX look, projection;
    D3DXMatrixLookAtLH(&look, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3.0f, 1.0f, 200.0f);
    D3DXMatrixMultiply(&view.viewProjection, &look, &projection);
    view.viewPosition = D3DXVECTOR4(0, 10, -140, 2);  // w of 2: the eye is the position over w
    view.time = 3.7f;
    view.scale = 1.6f;
    const std::vector<Expected> expected = Reference(particles, view);
    ASSERT_GT(expected.size(), 300u);
    ASSERT_LT(expected.size(), particles.size()) << "some particles should fall outside the view";

    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        std::vector<SnowSprite> sprites;
        projectSnow(particles, view, kWidth, kHeight, sprites);
        hwy::SetSupportedTargetsForTest(0);
        ASSERT_EQ(sprites.size(), expected.size());
        std::size_t apart = 0;
        for (std::size_t k = 0; k < sprites.size(); ++k) {
            const Footprint& a = sprites[k].footprint;
            const Footprint& b = expected[k].footprint;
            const int edges[4] = {a.x0 - b.x0, a.x1 - b.x1, a.y0 - b.y0, a.y1 - b.y1};
            bool same = true;
            for (const int edge : edges) {
                ASSERT_LE(std::abs(edge), 1) << "particle " << k;
                same = same && edge == 0;
            }
            if (!same) ++apart;
            EXPECT_NEAR(sprites[k].fade, expected[k].fade, 1e-5) << "particle " << k;
            for (int image = 0; image < 3; ++image)
                EXPECT_NEAR(sprites[k].weights[image], expected[k].weights[image], 1e-5) << "particle " << k;
        }
        EXPECT_LE(apart, sprites.size() / 100);
    }
}

}  // namespace
