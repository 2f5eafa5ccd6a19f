// Determinism: the same seed and the same frames give bit-identical scene state, and that state
// is pinned, so that any change to the simulation's results shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "scene/marine_snow.h"
#include "scene/random.h"
#include "scene/scene_currents.h"
#include "scene/swimmer_population.h"
#include "tests/scene/simd_targets.h"

using driftglow::scene::addSceneCurrents;
using driftglow::scene::MarineSnow;
using driftglow::scene::moveSceneCurrents;
using driftglow::scene::RandomSequence;
using driftglow::scene::SceneCurrents;
using driftglow::scene::SnowParticle;
using driftglow::scene::SnowVertex;
using driftglow::scene::Swimmer;
using driftglow::scene::SwimmerPopulation;
using driftglow::scene::Vector3;

namespace {

class StateHash {
public:
    void add(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash_ = (hash_ ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
        }
    }
    void add(Vector3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Runs the scene's frame sequence (currents, snow, swimmers) and hashes everything that moves.
std::uint64_t runScene(std::uint32_t seed, int frames) {
    RandomSequence random;
    random.seedRandom(seed);
    MarineSnow snow(2000, random);
    snow.setVolumeCentre({0, -50, 0});
    snow.setVolumeRadius(72);
    const SceneCurrents currents = addSceneCurrents(snow);
    SwimmerPopulation population(random);
    population.populate(8);
    float appTime = 0.0f;
    for (int frame = 0; frame < frames; ++frame) {
        const float elapsed = frame % 97 == 0 ? 1.5f : 1.0f / 60.0f;
        appTime += elapsed;
        moveSceneCurrents(currents, appTime);
        snow.advance(elapsed);
        population.swimAll(appTime, elapsed > 1.0f ? 1.0f : elapsed);
    }
    StateHash hash;
    for (const SnowVertex& vertex : snow.vertices()) {
        hash.add(vertex.x);
        hash.add(vertex.y);
        hash.add(vertex.z);
        hash.add(vertex.u);
    }
    for (const SnowParticle& particle : snow.particles()) {
        hash.add(particle.life);
    }
    for (std::int32_t i = 0; i < population.count(); ++i) {
        const Swimmer& swimmer = population.swimmer(i);
        hash.add(swimmer.position());
        hash.add(swimmer.forward());
        hash.add(swimmer.side());
        hash.add(swimmer.up());
        hash.add(swimmer.speed());
        hash.add(swimmer.filteredAcceleration());
    }
    hash.add(static_cast<float>(random.randomInteger()));
    return hash.value();
}

TEST(Determinism, SameSeedSameFramesSameState) {
    const std::uint64_t first = runScene(4242, 600);
    EXPECT_EQ(runScene(4242, 600), first);
    EXPECT_NE(runScene(4243, 600), first);
    EXPECT_NE(runScene(4242, 599), first);
}

// FNV-1a over the bits of every position, orientation, speed, phase and life after 600 frames of
// seed 4242. A change that moves this value changes what the saver shows: when the change to the
// simulation is deliberate, put the new value here and say why in the commit message. The value
// holds whichever SIMD target the vector code runs on.
TEST(Determinism, FixedRunMatchesTheGoldenHash) {
    constexpr std::uint64_t kGoldenHash = 0xab1e5f526c8024f2ull;
    onEverySimdTarget([&] {
        const std::uint64_t hash = runScene(4242, 600);
        EXPECT_EQ(hash, kGoldenHash) << std::hex << "the run now hashes to 0x" << hash;
    });
}

}  // namespace
