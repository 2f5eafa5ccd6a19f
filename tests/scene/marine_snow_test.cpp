// MarineSnow: placement and draw order, respawning on expiry and at the volume's edge, the staging
// copy, particle-count changes, and the property that every particle stays in its volume.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "scene/marine_snow.h"
#include "scene/random.h"
#include "scene/scene_currents.h"
#include "tests/scene/vector_assertions.h"

using driftglow::scene::addSceneCurrents;
using driftglow::scene::length;
using driftglow::scene::MarineSnow;
using driftglow::scene::moveSceneCurrents;
using driftglow::scene::RandomSequence;
using driftglow::scene::SceneCurrents;
using driftglow::scene::SnowParticle;
using driftglow::scene::SnowVertex;
using driftglow::scene::UniformCurrent;
using driftglow::scene::Vector3;
using driftglow::scene::zeroVector;

namespace {

// Runs the snow step under known random numbers and compares the particles with values worked out
// by hand or by a plain scalar loop. A MarineSnow keeps drawing from the RandomSequence it was
// built with, so a test can seed it, take the expected draws, seed it again and let the snow take
// the same ones. update() ages, drifts and respawns the particles; advance() is also checked for
// the running time and the copy of positions into the vertices. Changing the volume moves nothing
// by itself, so particles placed earlier may lie outside it until the next update.
Vector3 positionOf(const SnowParticle& particle) { return {particle.x, particle.y, particle.z}; }

// The saver's snow: the final volume and the six currents.
struct SceneSnow {
    // The particles are placed while the snow is built, in the initial ball of radius 50 about the
    // origin; the final volume applies to them only from the next update or change of count.
    // random must outlive the snow.
    SceneSnow(std::uint32_t n, RandomSequence& random) : snow(n, random) {
        snow.setVolumeCentre({0, -50, 0});
        snow.setVolumeRadius(72);
        currents = addSceneCurrents(snow);
    }
    MarineSnow snow;
    SceneCurrents currents{};
};

TEST(MarineSnow, ZeroParticlesAllocateNothing) {
    RandomSequence random;
    MarineSnow snow(0, random);
    EXPECT_EQ(snow.count(), 0u);
    EXPECT_TRUE(snow.particles().empty());
    EXPECT_TRUE(snow.vertices().empty());
    snow.advance(0.5f);
    EXPECT_EQ(snow.time(), 0.5f);
}

// Position first (three draws per candidate), then the life; in the initial volume.
TEST(MarineSnow, ConstructionPlacesParticlesInTheInitialBall) {
    RandomSequence random;
    random.seedRandom(77);
    // Takes particle 0's draws ahead of the constructor; seeding with 77 again rewinds the
    // sequence, so the values must match exactly.
    const Vector3 firstPosition = 50.0f * random.randomInUnitBall();
    const float firstLife = 20.0f * random.unitRandom();
    random.seedRandom(77);
    MarineSnow snow(500, random);
    EXPECT_EQ(snow.volumeCentre(), zeroVector);
    EXPECT_EQ(snow.volumeRadius(), 50.0f);
    EXPECT_EQ(snow.scale(), 1.0f);
    EXPECT_EQ(positionOf(snow.particles()[0]), firstPosition);
    EXPECT_EQ(snow.particles()[0].life, firstLife);
    for (std::uint32_t i = 0; i < snow.count(); ++i) {
        const SnowParticle& particle = snow.particles()[i];
        EXPECT_LT(length(positionOf(particle)), 50.0f);
        EXPECT_GE(particle.life, 0.0f);
        EXPECT_LE(particle.life, 20.0f);
        EXPECT_EQ(snow.vertices()[i].u, static_cast<float>(i) / 500.0f);
    }
}

TEST(MarineSnow, FirstUpdateMovesOutlyingParticlesIntoTheFinalVolumeKeepingTheirLives) {
    RandomSequence random;
    random.seedRandom(78);
    MarineSnow snow(2000, random);
    const std::vector<SnowParticle> before(snow.particles().begin(), snow.particles().end());
    snow.setVolumeCentre({0, -50, 0});
    snow.setVolumeRadius(72);
    EXPECT_EQ(snow.particles()[0].x, before[0].x);  // a new volume moves nobody
    snow.update(0.01f);
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const SnowParticle& particle = snow.particles()[i];
        // A life this short ends in the update, which gives a new position and a new life, so the
        // checks below do not apply.
        if (before[i].life <= 0.01f) {
            continue;
        }
        EXPECT_EQ(particle.life, before[i].life - 0.01f);
        // The edge itself counts as outside. A particle at (0, 40, 0) is 90 from the new centre
        // and must move; one at the origin is 50 away and stays.
        const bool outlying = length(positionOf(before[i]) - Vector3{0, -50, 0}) >= 72.0f;
        if (outlying) {
            ++moved;
            EXPECT_LT(length(positionOf(particle) - Vector3{0, -50, 0}), 72.0f);
        } else {
            EXPECT_EQ(positionOf(particle), positionOf(before[i]));  // no currents: no drift
        }
    }
    EXPECT_GT(moved, 100);
}

TEST(MarineSnow, RespawnRules) {
    RandomSequence random;
    struct Case {
        const char* name;
        SnowParticle particle;
        float dt;
        bool respawned;
        // Set only where the life runs out; a respawn at the edge draws a new position alone.
        bool newLife;
    };
    // Volume of radius 10 at the origin, one uniform current of 2 units per second along +y.
    const Case cases[] = {
        {"life reaching exactly zero respawns with a new life", {0, 0, 0, 0.25f}, 0.25f, true, true},
        {"life running out respawns with a new life", {0, 0, 0, 0.1f}, 0.25f, true, true},
        {"moving to exactly the radius respawns, life kept", {0, 9.5f, 0, 5.0f}, 0.25f, true, false},
        {"staying inside just drifts", {0, 9.0f, 0, 5.0f}, 0.25f, false, false},
    };
    for (const Case& c : cases) {
        random.seedRandom(9);
        MarineSnow snow(1, random);
        snow.setVolumeRadius(10.0f);
        auto uniform = std::make_unique<UniformCurrent>();
        // Only the direction is set, so the 2 units per second come from the default magnitude.
        uniform->setDirection({0, 1, 0});
        snow.addCurrent(std::move(uniform));
        snow.particles()[0] = c.particle;

        // Draws position then life, the order an expiry uses; an edge respawn uses just the first.
        random.seedRandom(10);
        const Vector3 respawnPosition = 10.0f * random.randomInUnitBall();
        const float respawnLife = 20.0f * random.unitRandom();
        random.seedRandom(10);
        snow.update(c.dt);
        const SnowParticle& particle = snow.particles()[0];
        // With dt 0.25 the drift is 0.5: from y = 9.5 it ends on the radius, 10, and respawns with
        // life 4.75; from 9.0 it stops at 9.5 and stays. These numbers are exact in binary, so the
        // boundary is hit without rounding.
        const Vector3 drifted{c.particle.x, c.particle.y + 2.0f * c.dt, c.particle.z};
        EXPECT_EQ(positionOf(particle), c.respawned ? respawnPosition : drifted) << c.name;
        EXPECT_EQ(particle.life, c.newLife ? respawnLife : c.particle.life - c.dt) << c.name;
    }
}

TEST(MarineSnow, WithoutCurrentsParticlesStayUntilTheirLivesEnd) {
    RandomSequence random;
    random.seedRandom(11);
    MarineSnow snow(300, random);
    const std::vector<SnowParticle> before(snow.particles().begin(), snow.particles().end());
    for (int frame = 0; frame < 10; ++frame) {
        snow.update(0.1f);
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Ten steps of 0.1 take about 1.0 off a life; the margin covers rounding in the repeated
        // subtraction. Shorter lives may have ended and are skipped.
        if (before[i].life > 1.0f + 1e-4f) {
            EXPECT_EQ(positionOf(snow.particles()[i]), positionOf(before[i]));
        }
    }
}

TEST(MarineSnow, AdvanceAccumulatesTimeAndCopiesPositionsKeepingThePhase) {
    RandomSequence random;
    random.seedRandom(12);
    SceneSnow scene(64, random);
    scene.snow.advance(0.25f);
    scene.snow.advance(0.5f);
    EXPECT_EQ(scene.snow.time(), 0.75f);
    for (std::uint32_t i = 0; i < 64; ++i) {
        const SnowVertex& vertex = scene.snow.vertices()[i];
        EXPECT_EQ((Vector3{vertex.x, vertex.y, vertex.z}), positionOf(scene.snow.particles()[i]));
        EXPECT_EQ(vertex.u, static_cast<float>(i) / 64.0f);
    }
}

TEST(MarineSnow, SetParticleCount) {
    RandomSequence random;
    random.seedRandom(13);
    SceneSnow scene(100, random);
    const std::vector<SnowParticle> before(scene.snow.particles().begin(), scene.snow.particles().end());
    EXPECT_FALSE(scene.snow.setParticleCount(100));
    ASSERT_EQ(scene.snow.particles().size(), 100u);
    EXPECT_EQ(positionOf(scene.snow.particles()[42]), positionOf(before[42]));

    // New particles are placed in the current volume.
    EXPECT_TRUE(scene.snow.setParticleCount(250));
    EXPECT_EQ(scene.snow.count(), 250u);
    ASSERT_EQ(scene.snow.particles().size(), 250u);
    ASSERT_EQ(scene.snow.vertices().size(), 250u);
    for (std::uint32_t i = 0; i < 250; ++i) {
        // No update has run since the scene was built, so some of the first 100 could still lie
        // outside this volume; checking all 250 means the old ones have to be placed anew too.
        EXPECT_LT(length(positionOf(scene.snow.particles()[i]) - Vector3{0, -50, 0}), 72.0f);
        // Phases are spread over the new count: particle 50 goes from 50/100 = 0.5 to 50/250 =
        // 0.2.
        EXPECT_EQ(scene.snow.vertices()[i].u, static_cast<float>(i) / 250.0f);
    }
    EXPECT_TRUE(scene.snow.setParticleCount(0));
    EXPECT_TRUE(scene.snow.particles().empty());
    EXPECT_TRUE(scene.snow.vertices().empty());
    EXPECT_NE(scene.snow.currentList().head(), nullptr);  // the currents stay
}

// The step as defined particle by particle: the block evaluation of the currents must not change
// a single bit, nor the order of the respawn draws.
TEST(MarineSnow, UpdateMatchesTheParticleByParticleStep) {
    RandomSequence random;
    random.seedRandom(15);
    SceneSnow scene(1000, random);
    std::vector<SnowParticle> reference(scene.snow.particles().begin(), scene.snow.particles().end());
    float t = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        // Twelve of the 600 frames last 2.5 s, long steps that use up lives and carry particles
        // far. The run covers about 40 s, twice the longest life, so each starting particle
        // respawns at least once.
        const float dt = frame % 50 == 0 ? 2.5f : 1.0f / 60.0f;
        t += dt;
        moveSceneCurrents(scene.currents, t);
        // Both steps start each frame from the same seed. One draw too many or out of order would
        // shift the later respawns in the frame.
        random.seedRandom(1000u + static_cast<std::uint32_t>(frame));
        scene.snow.update(dt);
        // The same step on the copy, drawing the same random numbers.
        random.seedRandom(1000u + static_cast<std::uint32_t>(frame));
        for (SnowParticle& particle : reference) {
            particle.life -= dt;
            if (particle.life <= 0.0f) {
                const Vector3 p = Vector3{0, -50, 0} + 72.0f * random.randomInUnitBall();
                // p is drawn in its own statement so that the position's draws come before the
                // life's.
                particle = {p.x, p.y, p.z, 20.0f * random.unitRandom()};
                continue;
            }
            const Vector3 moved = positionOf(particle) + scene.snow.currentList().velocityAt(positionOf(particle)) * dt;
            particle.x = moved.x;
            particle.y = moved.y;
            particle.z = moved.z;
            // Written as a negated less-than so that a distance of exactly 72, or NaN, also
            // respawns.
            if (!(length(moved - Vector3{0, -50, 0}) < 72.0f)) {
                const Vector3 p = Vector3{0, -50, 0} + 72.0f * random.randomInUnitBall();
                particle.x = p.x;
                particle.y = p.y;
                particle.z = p.z;
            }
        }
        // Compares bytes, so even 0 against −0 fails, and stops at the first differing frame.
        ASSERT_EQ(std::memcmp(reference.data(), scene.snow.particles().data(), reference.size() * sizeof(SnowParticle)),
                  0)
            << "frame " << frame;
    }
}

// The saver's set-up run for two simulated minutes, including a pause of several seconds.
TEST(MarineSnow, EveryParticleStaysInsideItsVolume) {
    RandomSequence random;
    random.seedRandom(14);
    SceneSnow scene(3000, random);
    float t = 0.0f;
    for (int frame = 0; frame < 2 * 60 * 60; ++frame) {
        const float dt = frame == 1000 ? 4.0f : 1.0f / 60.0f;
        t += dt;
        moveSceneCurrents(scene.currents, t);
        scene.snow.advance(dt);
        for (const SnowParticle& particle : scene.snow.particles()) {
            // Holds from the first frame on, since advance respawns the outlying particles before
            // it returns.
            ASSERT_LT(length(positionOf(particle) - Vector3{0, -50, 0}), 72.0f) << "frame " << frame;
            ASSERT_LE(particle.life, 20.0f);
        }
    }
}

}  // namespace
