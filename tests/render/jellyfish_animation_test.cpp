// Keyframe choice and Bezier weights, the bob, and the world matrix of a jellyfish body.
#include "render/jellyfish_body.h"

#include <gtest/gtest.h>

#include <cmath>

using driftglow::render::JellyfishBody;
using driftglow::scene::Vector3;

namespace {

struct KeyframeCase {
    float s;
    std::array<unsigned, 3> keys;
    std::array<float, 3> weights;
};

TEST(JellyfishAnimation, EachUnitOfSSweepsOneBezierSegmentOfTheCycle) {
    const KeyframeCase cases[] = {
        {0.0f, {0, 1, 2}, {1, 0, 0}},             // keyframe 0 exactly
        {0.5f, {0, 1, 2}, {0.25f, 0.5f, 0.25f}},  // middle of the first segment
        {2.25f, {4, 5, 6}, {0.5625f, 0.375f, 0.0625f}},
        {4.999f, {8, 9, 0}, {0.000001f, 0.001998f, 0.998001f}},  // the cycle closes on keyframe 0
        {5.0f, {0, 1, 2}, {1, 0, 0}},                            // 2 x 5 = 10 wraps to 0
        {32767.5f, {4, 5, 6}, {0.25f, 0.5f, 0.25f}},             // the largest phase: 65534 mod 10
    };
    for (const KeyframeCase& c : cases) {
        JellyfishBody body(7, 10);
        body.setAnimationParameter(c.s);
        EXPECT_EQ(body.animationParameter, std::fmod(c.s, 10.0f)) << "s = " << c.s;
        EXPECT_EQ(body.keys, c.keys) << "s = " << c.s;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(body.weights[i], c.weights[i], 2e-4f) << "s = " << c.s << " weight " << i;
    }
}

// A model point through world, worked out by hand: shrink, lift by the bob along model y, turn
// model y onto world z (a quarter turn about x), move.
D3DXVECTOR3 Placed(const D3DXMATRIX& world, D3DXVECTOR3 model) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &model, &world);
    return out;
}

TEST(JellyfishAnimation, WorldMatrixShrinksBobsAlongModelUpTurnsAndMoves) {
    constexpr float kPi = 3.14159265f;
    struct Case {
        float s;
        float bob;
    } const cases[] = {
        {0.0f, 0.5f * std::sin(-1.2f)},
        {1.2f / (0.4f * kPi), 0.0f},                     // bob crosses zero
        {(1.2f + kPi / 2) / (0.4f * kPi), 0.5f},         // top of the bob
        {(1.2f + kPi / 2) / (0.4f * kPi) + 5.0f, 0.5f},  // one bob per ten-keyframe cycle
    };
    D3DXMATRIX orientation;
    D3DXMatrixRotationX(&orientation, 1.5707964f);
    const Vector3 position{1.0f, -40.0f, 3.0f};
    for (const Case& c : cases) {
        JellyfishBody body(7, 10);
        body.setAnimationParameter(c.s);
        body.position = position;
        body.updateWorldMatrix(orientation);
        const D3DXVECTOR3 origin = Placed(body.world, {0, 0, 0});
        EXPECT_NEAR(origin.x, 1.0f, 1e-5f);
        EXPECT_NEAR(origin.y, -40.0f, 1e-5f);
        EXPECT_NEAR(origin.z, 3.0f + c.bob, 1e-5f) << "s = " << c.s;
        const D3DXVECTOR3 top = Placed(body.world, {0, 2, 0});  // the dome's top leads along world z
        EXPECT_NEAR(top.y, -40.0f, 1e-5f);
        EXPECT_NEAR(top.z, 3.0f + c.bob + 1.7f, 1e-5f);
        const D3DXVECTOR3 side = Placed(body.world, {0, 0, 2});  // model z ends along world -y
        EXPECT_NEAR(side.y, -40.0f - 1.7f, 1e-5f);
        EXPECT_NEAR(side.x, 1.0f, 1e-5f);
    }
}

TEST(JellyfishAnimation, UpdateBodyAccumulatesTheClockAndCombinesTheCamera) {
    JellyfishBody body(7, 10);
    D3DXMatrixTranslation(&body.view, 0, 0, 10);
    D3DXMatrixScaling(&body.projection, 2, 2, 1);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    body.updateBody(1.5f, 100.0f, {0, 0, 0}, identity);
    body.updateBody(1.0f, 100.0f, {4, 5, 6}, identity);
    EXPECT_DOUBLE_EQ(body.clock, 2.5);
    // s = 102.5, within the ten-keyframe cycle.
    EXPECT_FLOAT_EQ(body.animationParameter, 2.5f);
    EXPECT_FLOAT_EQ(body.glowTime, 20.5f);
    EXPECT_EQ(body.position, (Vector3{4, 5, 6}));
    D3DXMATRIX expected;
    D3DXMatrixMultiply(&expected, &body.world, &body.view);
    D3DXMatrixMultiply(&expected, &expected, &body.projection);
    EXPECT_EQ(body.worldViewProjection, expected);
    // (0,0,0) -> (4, 5 + bob, 6) -> view adds 10 to z -> projection doubles x and y.
    const D3DXVECTOR3 clip = Placed(body.worldViewProjection, {0, 0, 0});
    EXPECT_NEAR(clip.x, 8.0f, 1e-5f);
    EXPECT_NEAR(clip.z, 16.0f, 1e-5f);
}

}  // namespace
