// Vector operations: the zero-safe normalisation, the inclusive length clamp, the cone limit and
// the rate-clamped blend.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/vector3.h"

using driftglow::scene::blendTowards;
using driftglow::scene::clampLength;
using driftglow::scene::clampToCone;
using driftglow::scene::cross;
using driftglow::scene::dot;
using driftglow::scene::length;
using driftglow::scene::normalize;
using driftglow::scene::perpendicularPart;
using driftglow::scene::Vector3;
using driftglow::scene::zeroVector;

namespace {

TEST(Vector3, BasicOperationsAreComponentWise) {
    const Vector3 a{1.0f, 2.0f, 3.0f};
    const Vector3 b{-4.0f, 0.5f, 2.0f};
    EXPECT_EQ(a + b, (Vector3{-3.0f, 2.5f, 5.0f}));
    EXPECT_EQ(a - b, (Vector3{5.0f, 1.5f, 1.0f}));
    EXPECT_EQ(a * 2.0f, (Vector3{2.0f, 4.0f, 6.0f}));
    EXPECT_EQ(dot(a, b), -4.0f + 1.0f + 6.0f);
    EXPECT_EQ(cross(Vector3{1, 0, 0}, Vector3{0, 1, 0}), (Vector3{0, 0, 1}));
    EXPECT_EQ(cross(Vector3{0, 1, 0}, Vector3{0, 0, 1}), (Vector3{1, 0, 0}));
    EXPECT_EQ(cross(a, b),
              (Vector3{2.0f * 2.0f - 3.0f * 0.5f, 3.0f * -4.0f - 1.0f * 2.0f, 1.0f * 0.5f - 2.0f * -4.0f}));
    EXPECT_EQ(length(Vector3{3.0f, 4.0f, 12.0f}), 13.0f);
}

TEST(Vector3, NormalizeKeepsZeroAndScalesByTheReciprocal) {
    EXPECT_EQ(normalize(zeroVector), zeroVector);
    const Vector3 v{3.0f, 0.0f, 4.0f};
    EXPECT_EQ(normalize(v), v * (1.0f / 5.0f));
    EXPECT_NEAR(length(normalize(Vector3{-7.0f, 2.0f, 0.25f})), 1.0f, 1e-6f);
}

TEST(Vector3, PerpendicularPartRemovesTheComponentAlongTheUnitVector) {
    EXPECT_EQ(perpendicularPart(Vector3{2.0f, 3.0f, 5.0f}, Vector3{0, 1, 0}), (Vector3{2.0f, 0.0f, 5.0f}));
}

TEST(Vector3, ClampLength) {
    struct Case {
        Vector3 v;
        float max;
        Vector3 expected;
    };
    const Case cases[] = {
        {{3.0f, 4.0f, 0.0f}, 5.0f, {3.0f, 4.0f, 0.0f}},  // exactly at the limit: unchanged
        {{3.0f, 4.0f, 0.0f}, 6.0f, {3.0f, 4.0f, 0.0f}},  // shorter: unchanged
        {{3.0f, 4.0f, 0.0f}, 2.5f, {1.5f, 2.0f, 0.0f}},  // longer: scaled by max / length
        {{0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},  // zero stays zero, no division
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampLength(c.v, c.max), c.expected) << c.v.x << "," << c.v.y << " max " << c.max;
    }
}

TEST(Vector3, ClampToCone) {
    const Vector3 basis{0.0f, 0.0f, 1.0f};
    // Inside the cone (and exactly on its edge): unchanged.
    EXPECT_EQ(clampToCone(Vector3{0.0f, 1.0f, 1.0f}, 0.5f, basis), (Vector3{0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(clampToCone(Vector3{0.0f, 3.0f, 0.0f}, 0.0f, basis), (Vector3{0.0f, 3.0f, 0.0f}));
    // Zero: unchanged.
    EXPECT_EQ(clampToCone(zeroVector, 1.0f, basis), zeroVector);
    // A zero-width cone turns any force onto the basis with its length.
    EXPECT_EQ(clampToCone(Vector3{2.0f, 0.0f, 0.0f}, 1.0f, basis), (Vector3{0.0f, 0.0f, 2.0f}));
    // Exactly opposite: no perpendicular part, len × cosLimit × basis.
    EXPECT_EQ(clampToCone(Vector3{0.0f, 0.0f, -2.0f}, 0.5f, basis), (Vector3{0.0f, 0.0f, 1.0f}));
    // Outside a 60° cone: moved onto its edge, length kept.
    const Vector3 edge = clampToCone(Vector3{4.0f, 0.0f, 0.0f}, 0.5f, basis);
    EXPECT_NEAR(edge.x, 4.0f * std::sqrt(0.75f), 1e-6f);
    EXPECT_EQ(edge.y, 0.0f);
    EXPECT_NEAR(edge.z, 2.0f, 1e-6f);
}

TEST(Vector3, BlendTowardsClampsTheRate) {
    struct Case {
        float rate;
        Vector3 expected;
    };
    const Case cases[] = {
        {0.25f, {2.5f, 0.0f, -1.0f}},
        {-1.0f, {0.0f, 0.0f, 0.0f}},   // below 0: no change
        {7.0f, {10.0f, 0.0f, -4.0f}},  // above 1: reaches the target
    };
    for (const Case& c : cases) {
        Vector3 accumulator{};
        blendTowards(c.rate, Vector3{10.0f, 0.0f, -4.0f}, accumulator);
        EXPECT_EQ(accumulator, c.expected) << "rate " << c.rate;
    }
}

}  // namespace
