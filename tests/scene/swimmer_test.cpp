// Swimmer: its start state, containment at the tank wall, flocking, banking, and the long-run
// properties of a population of eight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scene/random.h"
#include "scene/swimmer.h"
#include "scene/swimmer_population.h"
#include "tests/scene/vector_assertions.h"

using driftglow::scene::dot;
using driftglow::scene::length;
using driftglow::scene::MoverList;
using driftglow::scene::NeighbourIndex;
using driftglow::scene::normalize;
using driftglow::scene::RandomSequence;
using driftglow::scene::Swimmer;
using driftglow::scene::SwimmerPopulation;
using driftglow::scene::tankCentre;
using driftglow::scene::tankRadius;
using driftglow::scene::Vector3;
using driftglow::scene::zeroVector;

namespace {

class SwimmerTest : public ::testing::Test {
protected:
    // Puts a swimmer at p heading along a unit forward at the given speed and lets its ticket catch
    // up (a swim with dt 0 changes nothing but the grid entry).
    void place(Swimmer& swimmer, Vector3 p, Vector3 forward, float speed) {
        swimmer.setUp(0, 1, 0);
        swimmer.orientToForward(forward);
        swimmer.setPosition(p.x, p.y, p.z);
        swimmer.setSpeed(speed);
        swimmer.swim(0.0f, 0.0f);
    }

    NeighbourIndex index{tankCentre, {110, 110, 110}, {10, 10, 10}};
    MoverList scratch;
};

TEST_F(SwimmerTest, StartsAtARandomPointOfTheTankWithARandomHeading) {
    RandomSequence random;
    random.seedRandom(31337);
    const Vector3 heading = normalize(random.randomInUnitBall());
    const Vector3 start = 50.0f * random.randomInUnitBall() + tankCentre;
    random.seedRandom(31337);
    Swimmer swimmer(index, scratch, random);
    EXPECT_EQ(swimmer.forward(), heading);
    EXPECT_EQ(swimmer.position(), start);
    EXPECT_EQ(swimmer.speed(), 2.4f);
    EXPECT_EQ(swimmer.maxSpeed(), 8.0f);
    EXPECT_EQ(swimmer.maxForce(), 3.5f);
    EXPECT_EQ(swimmer.mass(), 1.0f);
    EXPECT_EQ(swimmer.radius(), 0.5f);
    EXPECT_EQ(index.count(), 1);
}

TEST_F(SwimmerTest, ContainmentActsFromTheWallOutwards) {
    RandomSequence random;
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 expected;
    };
    // Heading +z at speed 2.4: the seek towards the centre loses its z part.
    const Case cases[] = {
        {"just inside the wall", {49.99f, -50, 0}, {0, 0, 0}},
        {"exactly on the wall is outside", {50, -50, 0}, {-8, 0, 0}},
        {"below the tank", {0, -110, 0}, {0, 8, 0}},
        {"ahead of the tank: no braking", {0, -50, 60}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Swimmer swimmer(index, scratch, random);
        place(swimmer, c.position, {0, 0, 1}, 2.4f);
        EXPECT_TRUE(vectorsNear(swimmer.containmentForce(), c.expected, 1e-5f)) << c.name;
    }
}

TEST_F(SwimmerTest, FlockingWeighsSeparationTenfold) {
    RandomSequence random;
    Swimmer self(index, scratch, random);
    EXPECT_EQ(self.flockingForce(), zeroVector);  // alone: only itself in the grid

    Swimmer other(index, scratch, random);
    place(self, {0, -50, 0}, {0, 0, 1}, 2.4f);
    place(other, {1, -50, 0}, {1, 0, 0}, 2.4f);
    const Vector3 separation{-1, 0, 0};
    const Vector3 alignment = normalize(Vector3{1, 0, -1});
    const Vector3 cohesion{1, 0, 0};
    EXPECT_TRUE(vectorsNear(self.flockingForce(), 10.0f * separation + alignment + cohesion, 1e-5f));
}

TEST_F(SwimmerTest, BanksTowardsItsSmoothedAcceleration) {
    RandomSequence random;
    Swimmer swimmer(index, scratch, random);
    place(swimmer, {0, -50, 0}, {0, 0, 1}, 5.0f);
    for (int frame = 0; frame < 30; ++frame) {
        swimmer.stepUnderForce(Vector3{3.5f, 0, 0}, 1.0f / 60.0f);
    }
    EXPECT_GT(swimmer.filteredAcceleration().x, 0.0f);
    EXPECT_GT(dot(swimmer.up(), Vector3{1, 0, 0}), 0.1f);
    EXPECT_NEAR(length(swimmer.up()), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(swimmer.up(), swimmer.forward()), 0.0f, 1e-5f);
    EXPECT_NEAR(dot(swimmer.side(), swimmer.forward()), 0.0f, 1e-5f);
}

TEST_F(SwimmerTest, ALoneSwimmerThatLeavesTheTankComesBack) {
    RandomSequence random;
    random.seedRandom(5);
    Swimmer swimmer(index, scratch, random);
    place(swimmer, {0, -50, 48}, {0, 0, 1}, 8.0f);
    bool left = false;
    bool returned = false;
    for (int frame = 0; frame < 60 * 60 && !returned; ++frame) {
        swimmer.swim(0.0f, 1.0f / 60.0f);
        const float distance = length(swimmer.position() - tankCentre);
        left = left || distance >= 50.0f;
        returned = left && distance < 45.0f;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(returned);
}

// Eight swimmers for ten simulated minutes at 60 Hz. Containment only bends the heading, and the
// wander (up to 5.7 at full speed) and the tenfold separation compete with it under the 3.5 force
// cap, so swimmers overshoot the wall by tens of units; what must hold is that every excursion
// ends: they stay within three tank radii and never stay outside for long.
TEST(SwimmerPopulationRun, KeepsUnitHeadingsCappedSpeedsAndReturnsToTheTank) {
    RandomSequence random;
    random.seedRandom(8);
    SwimmerPopulation population(random);
    population.populate(8);
    float farthest = 0.0f;
    int framesOutside[8] = {};
    int longestOutside = 0;
    for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
        population.swimAll(static_cast<float>(frame) / 60.0f, 1.0f / 60.0f);
        for (std::int32_t i = 0; i < population.count(); ++i) {
            const Swimmer& swimmer = population.swimmer(i);
            ASSERT_NEAR(length(swimmer.forward()), 1.0f, 1e-4f) << "frame " << frame << " swimmer " << i;
            ASSERT_NEAR(length(swimmer.up()), 1.0f, 1e-4f) << "frame " << frame << " swimmer " << i;
            // clampLength rescales by maxSpeed / length, which may land one rounding step above.
            ASSERT_LE(swimmer.speed(), swimmer.maxSpeed() * (1.0f + 1e-6f)) << "frame " << frame;
            const float distance = length(swimmer.position() - tankCentre);
            ASSERT_LT(distance, 3.0f * tankRadius) << "frame " << frame << " swimmer " << i;
            farthest = std::max(farthest, distance);
            int& outside = framesOutside[i];
            outside = distance >= tankRadius ? outside + 1 : 0;
            longestOutside = std::max(longestOutside, outside);
        }
    }
    EXPECT_GT(farthest, 45.0f);  // they do roam the tank
    EXPECT_LT(longestOutside, 45 * 60);
    EXPECT_EQ(population.neighbourIndex()->count(), 8);
}

}  // namespace
