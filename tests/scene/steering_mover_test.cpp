// SteeringMover: the reset state, the locomotion step (low-speed limiter, force cap, smoothing,
// speed cap, orientation) and the steering behaviours with their neighbourhood test.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/random.h"
#include "scene/steering_mover.h"
#include "tests/scene/vector_assertions.h"

using driftglow::scene::dot;
using driftglow::scene::length;
using driftglow::scene::MoverList;
using driftglow::scene::normalize;
using driftglow::scene::RandomSequence;
using driftglow::scene::SteeringMover;
using driftglow::scene::Vector3;
using driftglow::scene::zeroVector;

namespace {

// A mover at position p heading along a unit forward, optionally already moving.
SteeringMover moverAt(Vector3 p, Vector3 forward = {0, 0, 1}, float speed = 0.0f) {
    SteeringMover mover;
    mover.setPosition(p.x, p.y, p.z);
    mover.orientToForward(forward);
    mover.setSpeed(speed);
    return mover;
}

TEST(SteeringMover, ConstructionResetsFrameAndMover) {
    SteeringMover mover;
    EXPECT_EQ(mover.mass(), 1.0f);
    EXPECT_EQ(mover.radius(), 0.5f);
    EXPECT_EQ(mover.speed(), 0.0f);
    EXPECT_EQ(mover.maxForce(), 0.1f);
    EXPECT_EQ(mover.maxSpeed(), 1.0f);
    EXPECT_EQ(mover.filteredAcceleration(), zeroVector);
    EXPECT_EQ(mover.wanderLateral(), 0.0f);
    EXPECT_EQ(mover.wanderVertical(), 0.0f);
    EXPECT_EQ(mover.forward(), (Vector3{0, 0, 1}));
    EXPECT_EQ(mover.side(), (Vector3{1, 0, 0}));
    EXPECT_EQ(mover.velocity(), zeroVector);

    // Velocity is forward times speed, and prediction adds velocity times time: (1, 1, 1) + 0.5 ×
    // (0, 0, 2) = (1, 1, 2).
    mover.setSpeed(2.0f);
    mover.setPosition(1, 1, 1);
    EXPECT_EQ(mover.velocity(), (Vector3{0, 0, 2}));
    EXPECT_EQ(mover.predictPosition(0.5f), (Vector3{1, 1, 2}));
}

TEST(SteeringMover, LowSpeedLimiter) {
    struct Case {
        const char* name;
        float speed;
        Vector3 force;
        Vector3 expected;
    };
    // r is the speed as a share of the limiter's threshold, 0.1 / (0.2 × 1.0) = 0.5. The cosine of
    // the allowed cone falls from 1 at rest to −1 at the threshold as 1 − 2·r^20. Here r^20 is
    // about 9.5e-7, which leaves a sine of only about 0.002, so the force is still turned almost
    // fully onto forward.
    const float r = 0.5f;
    const float r2 = r * r;
    const float r4 = r2 * r2;
    const float r16 = (r4 * r4) * (r4 * r4);
    const float halfCos = 1.0f - 2.0f * (r16 * r4);
    const float halfSin = std::sqrt(1.0f - halfCos * halfCos);
    // Turning a force keeps its length: (3, 0, 0) becomes (0, 0, 3). The zero force has no
    // direction to turn and must come back as it is.
    const Case cases[] = {
        {"at rest the force is turned onto forward", 0.0f, {3, 0, 0}, {0, 0, 3}},
        {"zero force passes unchanged", 0.0f, {0, 0, 0}, {0, 0, 0}},
        {"above a fifth of maxSpeed nothing is limited", 0.21f, {3, 0, 0}, {3, 0, 0}},
        {"at a fifth of maxSpeed the cone is fully open", 0.2f, {0, 0, -3}, {0, 0, -3}},
        {"half way the cone is still narrow", 0.1f, {2, 0, 0}, {2.0f * halfSin, 0, 2.0f * halfCos}},
    };
    for (const Case& c : cases) {
        SteeringMover mover = moverAt(zeroVector, {0, 0, 1}, c.speed);
        // The half-way case expects about 0.0039 sideways, so the tolerance has to be far smaller
        // than that to tell a narrow cone from a closed one.
        EXPECT_TRUE(vectorsNear(mover.limitSteeringForce(c.force, 0.1f), c.expected, 1e-6f)) << c.name;
    }
}

TEST(SteeringMover, AtRestASidewaysForceMovesItStraightAhead) {
    SteeringMover mover;
    mover.stepUnderForce(Vector3{5, 0, 0}, 0.1f);
    // Turned onto forward, cut to maxForce 0.1, blended at the capped rate 0.4.
    EXPECT_TRUE(vectorsNear(mover.filteredAcceleration(), Vector3{0, 0, 0.04f}, 1e-7f));
    // Speed grows by the filtered acceleration times dt: 0.04 × 0.1 = 0.004.
    EXPECT_NEAR(mover.speed(), 0.004f, 1e-8f);
    // This is exact on purpose: no sideways remainder of the force may reach the position.
    EXPECT_EQ(mover.position().x, 0.0f);
    EXPECT_GT(mover.position().z, 0.0f);
    EXPECT_EQ(mover.forward(), (Vector3{0, 0, 1}));
    EXPECT_EQ(mover.side(), (Vector3{1, 0, 0}));
    EXPECT_EQ(mover.up(), (Vector3{0, 1, 0}));
}

// The smoothing rate is 9 × dt clamped to [0.15, 0.4]; the force is capped at maxForce before the
// division by the mass.
TEST(SteeringMover, ForceCapAndSmoothingRate) {
    struct Case {
        float dt;
        float rate;
    };
    // 9 × dt gives 0.009, 0.27 and 4.5, so the cases land below, inside and above the clamp range.
    const Case cases[] = {{0.001f, 0.15f}, {0.03f, 9.0f * 0.03f}, {0.5f, 0.4f}};
    for (const Case& c : cases) {
        // Speed 0.5 is above a fifth of maxSpeed, so the low-speed limiter plays no part here.
        SteeringMover mover = moverAt(zeroVector, {0, 0, 1}, 0.5f);
        mover.setMass(2.0f);
        mover.stepUnderForce(Vector3{0, 0, 10}, c.dt);
        // The force of 10 is cut to 0.1 and then halved by the mass to 0.05. Dividing first would
        // give 5, cut to 0.1, twice the expected value. The filter starts at zero, so one step
        // leaves 0.05 × rate, for example 0.0135 at rate 0.27.
        const float expected = (0.1f * (1.0f / 2.0f)) * c.rate;
        EXPECT_NEAR(mover.filteredAcceleration().z, expected, 1e-7f) << "dt " << c.dt;
        EXPECT_NEAR(mover.speed(), 0.5f + expected * c.dt, 1e-6f) << "dt " << c.dt;
    }
}

TEST(SteeringMover, ZeroTimeStepOnlyRefreshesTheOrientation) {
    SteeringMover mover = moverAt({1, 2, 3}, {0, 0, 1}, 0.5f);
    // This up is neither unit length nor perpendicular to forward. Without its part along +z it is
    // (0, 1, 0), which the step must restore even though no time passes.
    mover.setUp(0, 1, 1);
    mover.stepUnderForce(Vector3{0, 0.05f, 0.05f}, 0.0f);
    // The smoothing rate is clamped to at least 0.15, so a zero dt must skip the blend outright;
    // otherwise the force would leak into the filter.
    EXPECT_EQ(mover.filteredAcceleration(), zeroVector);
    EXPECT_EQ(mover.position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(mover.speed(), 0.5f);
    EXPECT_TRUE(vectorsNear(mover.up(), Vector3{0, 1, 0}, 1e-6f));
}

TEST(SteeringMover, SpeedNeverExceedsTheCap) {
    SteeringMover mover = moverAt(zeroVector, {0, 0, 1}, 0.9f);
    // With the force cap this high, only the speed cap can hold the mover back. The upward part of
    // the force keeps turning the heading while its length is checked.
    mover.setMaxForce(100.0f);
    for (int i = 0; i < 50; ++i) {
        mover.stepUnderForce(Vector3{0, 30, 100}, 0.25f);
        // Rescaling a velocity to the cap can round slightly above it, hence the relative margin.
        EXPECT_LE(mover.speed(), mover.maxSpeed() * (1.0f + 1e-6f));
        EXPECT_NEAR(length(mover.forward()), 1.0f, 1e-5f);
    }
    // Shows that the cap was reached, so the bound in the loop was really put to work.
    EXPECT_NEAR(mover.speed(), 1.0f, 1e-6f);
}

TEST(SteeringMover, WanderDrawsLateralFirstAndStaysClamped) {
    RandomSequence random;
    random.seedRandom(42);
    const float lateralDraw = random.signedRandom();
    const float verticalDraw = random.signedRandom();
    random.seedRandom(42);
    SteeringMover mover = moverAt(zeroVector, {1, 0, 0});
    const Vector3 force = mover.wanderForce(0.05f, random);
    // The wander values start at 0, so after one step each is just its draw times the step size,
    // 0.6 for dt 0.05. Swapping the two draws would exchange the values and fail here.
    EXPECT_EQ(mover.wanderLateral(), lateralDraw * 0.6f);
    EXPECT_EQ(mover.wanderVertical(), verticalDraw * 0.6f);
    EXPECT_EQ(force, mover.wanderLateral() * mover.side() + mover.wanderVertical() * mover.up());

    for (int i = 0; i < 200; ++i) {
        // The larger dt drives the walk against its limits of −1 and 1. The force is built from
        // side and up alone, so it has no part along forward.
        const Vector3 f = mover.wanderForce(0.5f, random);
        EXPECT_LE(std::fabs(mover.wanderLateral()), 1.0f);
        EXPECT_LE(std::fabs(mover.wanderVertical()), 1.0f);
        EXPECT_NEAR(dot(f, mover.forward()), 0.0f, 1e-6f);
    }
}

TEST(SteeringMover, SeekAimsAtTheTargetAtMostAtMaxSpeed) {
    SteeringMover mover = moverAt({0, 0, 0}, {0, 0, 1}, 0.5f);
    // Seek is the desired velocity minus the current one, (0, 0, 0.5). The offset of 10 is cut to
    // maxSpeed 1; the offset of 0.25 in the next check is already shorter and must not be
    // stretched.
    EXPECT_TRUE(vectorsNear(mover.seekForce({10, 0, 0}), Vector3{1, 0, -0.5f}, 1e-6f));
    EXPECT_TRUE(vectorsNear(mover.seekForce({0, 0.25f, 0}), Vector3{0, 0.25f, -0.5f}, 1e-6f));
}

TEST(SteeringMover, IsNeighbour) {
    struct Case {
        const char* name;
        Vector3 other;
        bool expected;
    };
    // The mover sits at the origin heading +z; min 1.5, max 4, cosMaxAngle 0.
    const Case cases[] = {
        {"close behind counts whatever the direction", {0, 0, -1.4f}, true},
        {"exactly at minDistance falls through: behind is out", {0, 0, -1.5f}, false},
        {"exactly at minDistance falls through: ahead is in", {0, 0, 1.5f}, true},
        {"beyond maxDistance is out", {0, 0, 4.01f}, false},
        {"exactly at maxDistance ahead is in", {0, 0, 4.0f}, true},
        {"inside the range but at the cone edge is out (strict)", {3, 0, 0}, false},
        {"inside the range and the cone is in", {2, 0, 0.1f}, true},
    };
    const SteeringMover self = moverAt(zeroVector);
    for (const Case& c : cases) {
        const SteeringMover other = moverAt(c.other);
        EXPECT_EQ(self.isNeighbour(other, 1.5f, 4.0f, 0.0f), c.expected) << c.name;
    }
    // At distance 0 the mover would pass the closeness test, so it has to be excluded by identity.
    EXPECT_FALSE(self.isNeighbour(self, 1.5f, 4.0f, 0.0f));
}

TEST(SteeringMover, NeighbourhoodBehavioursWithoutNeighboursAreZero) {
    const SteeringMover self = moverAt(zeroVector);
    const SteeringMover far = moverAt({0, 0, 100});
    // An empty list, a list with only the mover itself and one with a mover out of range all leave
    // no neighbours, so the averages must not divide by zero.
    const MoverList lists[] = {{}, {&self}, {&far}};
    for (const MoverList& list : lists) {
        EXPECT_EQ(self.separationForce(30, -0.707f, list), zeroVector);
        EXPECT_EQ(self.alignmentForce(2, 0.7f, list), zeroVector);
        EXPECT_EQ(self.cohesionForce(1, -0.15f, list), zeroVector);
    }
}

TEST(SteeringMover, NeighbourhoodBehaviours) {
    const SteeringMover self = moverAt(zeroVector);
    const SteeringMover right = moverAt({1, 0, 0}, {1, 0, 0});
    const SteeringMover ahead = moverAt({0, 0, 1}, {0, 1, 0});
    // self is in the list and must be skipped. Both others are at distance 1, so each has weight 1
    // in the separation. right lies at cosine 0, below the 0.7 given to alignment, and counts only
    // because it is close enough for direction not to matter.
    const MoverList list{&self, &right, &ahead};
    // Away from both, the nearer weighing 1 / distance.
    EXPECT_TRUE(vectorsNear(self.separationForce(30, -0.707f, list), normalize(Vector3{-0.5f, 0, -0.5f}), 1e-6f));
    // Mean heading (0.5, 0.5, 0) minus the own heading.
    EXPECT_TRUE(vectorsNear(self.alignmentForce(2, 0.7f, list), normalize(Vector3{0.5f, 0.5f, -1}), 1e-6f));
    // Mean position (0.5, 0, 0.5) minus the own position.
    EXPECT_TRUE(vectorsNear(self.cohesionForce(1, -0.15f, list), normalize(Vector3{0.5f, 0, 0.5f}), 1e-6f));
}

TEST(SteeringMover, SeparationSkipsANeighbourAtTheSamePosition) {
    const SteeringMover self = moverAt({3, 3, 3});
    const SteeringMover twin = moverAt({3, 3, 3});
    const SteeringMover above = moverAt({3, 4, 3});
    // The offset to the twin has length 0, so weighing it by 1 / distance would divide by zero.
    EXPECT_EQ(self.separationForce(30, -0.707f, MoverList{&twin}), zeroVector);
    EXPECT_EQ(self.separationForce(30, -0.707f, MoverList{&twin, &above}), (Vector3{0, -1, 0}));
}

}  // namespace
