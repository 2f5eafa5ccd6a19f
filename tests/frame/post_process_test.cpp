// The four post-process effects against a CPU evaluation of their formulas on random layers:
// the one-sided blur "myglow" (border addressing, no centre tap), the sum "myadd", the layer
// merge "myblend" and the composite over the background gradient.
#include "frame_fixture.h"
#include "gradient_reference.h"
#include "render/frame_look.h"

#include <functional>

using driftglow::render::kGlowBlur;
using driftglow::render::kStrandGlowTint;

namespace driftglow::frame::testing {
namespace {

// Each test sets an effect's inputs, draws it over the whole back buffer and passes its formula as
// a function of (u, v). The layers have the size of the back buffer, so a pixel centre falls on a
// texel centre and the undisplaced reads involve no real filtering.
class PostProcessTest : public FrameTest {
protected:
    // Every pixel of the back buffer within kTolerance of expected(u, v) at its centre.
    void expectEveryPixel(const std::function<Colour(float u, float v)>& expected) {
        const Picture picture = readBackBuffer();
        // The loops and the coordinates below assume the fixture's size, so this would not hold
        // after a resize to another width.
        ASSERT_EQ(picture.width, kWidth);
        int failures = 0;
        for (UINT y = 0; y < kHeight; ++y) {
            for (UINT x = 0; x < kWidth; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / kWidth, v = (static_cast<float>(y) + 0.5f) / kHeight;
                const int steps = StepsApart(picture.At(x, y), expected(u, v));
                // The counter goes up only for pixels beyond the tolerance, and the first five of
                // them are reported. The rest are still counted, so a completely wrong picture
                // gives a short log and the full number.
                if (steps > kTolerance && ++failures <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << steps << " steps away";
                }
            }
        }
        EXPECT_EQ(failures, 0);
    }
};

TEST_F(PostProcessTest, GlowIsThreeOneSidedTapsWithBorderAddressing) {
    struct Offsets {
        float t01, t02;
    };
    // The four sides the frame render blurs towards.
    const float x = kGlowBlur.horizontalStep, y = kGlowBlur.verticalStep;
    // t01 moves the tap along u and t02 along v. Each side has one of them at 0, and v grows
    // downwards, so {0, -y} reads above the pixel.
    const Offsets sides[] = {{-x, 0}, {x, 0}, {0, -y}, {0, y}};
    const float(&weights)[3] = kGlowBlur.weights;
    Picture source;
    ID3DXEffect* glow = resources_.glowEffect;
    // Set once for all four sides: the effect keeps its texture and weights, and just the offsets
    // change in the loop.
    glow->SetTexture("renderTexture0", randomTexture(source));
    glow->SetFloat("w0", weights[0]);
    glow->SetFloat("w1", weights[1]);
    glow->SetFloat("w2", weights[2]);
    for (const Offsets& d : sides) {
        SCOPED_TRACE(::testing::Message() << "t01 " << d.t01 << ", t02 " << d.t02);
        glow->SetFloat("t01", d.t01);
        glow->SetFloat("t02", d.t02);
        glow->SetTechnique("myglow");
        drawQuad(glow);
        expectEveryPixel([&](float u, float v) {
            Colour out{};
            // Starts at 1 because the pixel itself is not sampled; weights[k - 1] belongs to the
            // tap k steps away. Near an edge, taps beyond the texture contribute 0, so the result
            // darkens there instead of repeating the edge.
            for (int k = 1; k <= 3; ++k) {
                const Colour tap = Sample(source, u + k * d.t01, v + k * d.t02, true);
                for (int c = 0; c < 4; ++c) out[c] += weights[k - 1] * tap[c];
            }
            return out;
        });
    }
}

TEST_F(PostProcessTest, AddSumsTwoLayers) {
    Picture first, second;
    ID3DXEffect* add = resources_.addEffect;
    add->SetTexture("renderTexture0", randomTexture(first));
    add->SetTexture("renderTexture1", randomTexture(second));
    add->SetTechnique("myadd");
    drawQuad(add);
    expectEveryPixel([&](float u, float v) {
        const Colour a = Sample(first, u, v, false), b = Sample(second, u, v, false);
        // Alpha is summed like the colours. Random layers often exceed 1, as in 0.7 + 0.6 = 1.3,
        // which the screen can only show as 1.
        return Colour{a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
    });
}

TEST_F(PostProcessTest, BlendLaysMaskedStrandsOverTheAveragedBodies) {
    Picture layers[4];
    ID3DXEffect* blend = resources_.blendEffect;
    const char* names[4] = {"renderTexture0", "renderTexture1", "renderTexture2", "renderTexture3"};
    // Four different random pictures make a mix-up between the pairs visible. The formula is
    // symmetric within a pair: exchanging layers 0 and 1, or 2 and 3, gives the same result.
    for (int i = 0; i < 4; ++i) blend->SetTexture(names[i], randomTexture(layers[i]));
    blend->SetTechnique("myblend");
    drawQuad(blend);
    expectEveryPixel([&](float u, float v) {
        Colour r[4];
        for (int i = 0; i < 4; ++i) r[i] = Sample(layers[i], u, v, false);
        const float tint[4] = {kStrandGlowTint.red, kStrandGlowTint.green, kStrandGlowTint.blue, kStrandGlowTint.alpha};
        Colour out{};
        for (int c = 0; c < 4; ++c) {
            const float bodies = (r[2][c] + r[3][c]) / 2;
            const float strands = r[0][c] * r[1][c] * tint[c];
            // The strands are added to the larger of the two values. Bodies of 0.5 and strands of
            // 0.2 give 0.7; bodies of 0.1 and strands of 0.2 give 0.4, where the bodies no longer
            // count.
            out[c] = strands + std::max(bodies, strands);
        }
        return out;
    });
}

TEST_F(PostProcessTest, CompositeLaysTheSceneOverTheLitGradientAndWeighsParticles) {
    Picture sceneLayer, particles;
    ID3DXEffect* composite = resources_.compositeEffect;
    composite->SetTexture("renderTexture0", randomTexture(sceneLayer));
    composite->SetTexture("renderTexture2", randomTexture(particles));
    composite->SetTechnique("myadd");
    // At 0 the gradient term vanishes and the scene and particle terms stand alone; at 1 the
    // gradient enters in full.
    for (float light : {0.0f, 0.2f, 1.0f}) {
        SCOPED_TRACE(::testing::Message() << "flight " << light);
        composite->SetFloat("flight", light);
        drawQuad(composite);
        expectEveryPixel([&](float u, float v) {
            const Colour s = Sample(sceneLayer, u, v, false), p = Sample(particles, u, v, false);
            const Colour gradient = GradientTimesLight(v, light);
            Colour out{};
            for (int c = 0; c < 4; ++c) {
                // With s = 0.5, a gradient of 0.4, p = 0.2 and v = 0.5 this is 0.25 + (0.25 + 0.2)
                // + 0.2 = 0.9. The particle weight v + 0.5 rises from 0.5 at the top of the screen
                // to 1.5 at the bottom.
                out[c] = 0.5f * s[c] + (s[c] * s[c] + (1 - s[c]) * gradient[c]) + p[c] * (v + 0.5f);
            }
            return out;
        });
    }
}

}  // namespace
}  // namespace driftglow::frame::testing
