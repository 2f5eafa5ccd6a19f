// Scene update benchmarks: the per-frame scene work of the saver (move the six currents, advance
// the snow and copy it for upload, swim the swimmers) and its parts, at 60 frames a second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "scene/marine_snow.h"
#include "scene/random.h"
#include "scene/scene_currents.h"
#include "scene/swimmer_population.h"

using driftglow::scene::addSceneCurrents;
using driftglow::scene::MarineSnow;
using driftglow::scene::moveSceneCurrents;
using driftglow::scene::RandomSequence;
using driftglow::scene::SceneCurrents;
using driftglow::scene::SwimmerPopulation;
using driftglow::scene::Vector3;

namespace {

constexpr float frameTime = 1.0f / 60.0f;

// The saver's scene as set up at start: snow in its final volume with the six currents, and a
// population of swimmers.
struct Scene {
    Scene(std::uint32_t particles, std::int32_t swimmers) : snow(particles, random) {
        random.seedRandom(1);
        snow.setVolumeCentre({0, -50, 0});
        snow.setVolumeRadius(72);
        currents = addSceneCurrents(snow);
        population.populate(swimmers);
    }

    void advance() {
        appTime += frameTime;
        moveSceneCurrents(currents, appTime);
        if (snow.count() > 0) {
            snow.advance(frameTime);
        }
        population.swimAll(appTime, frameTime);
    }

    RandomSequence random;
    MarineSnow snow;
    SceneCurrents currents{};
    SwimmerPopulation population{random};
    float appTime = 0.0f;
};

void sceneUpdate(benchmark::State& state) {
    Scene scene(static_cast<std::uint32_t>(state.range(0)), 8);
    for (auto _ : state) {
        scene.advance();
        benchmark::DoNotOptimize(scene.snow.vertices().data());
    }
}
BENCHMARK(sceneUpdate)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void snowUpdatePerParticle(benchmark::State& state) {
    Scene scene(static_cast<std::uint32_t>(state.range(0)), 0);
    for (auto _ : state) {
        scene.snow.update(frameTime);
        benchmark::DoNotOptimize(scene.snow.particles().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(snowUpdatePerParticle)->Arg(10000)->Unit(benchmark::kMicrosecond);

void currentsAtOnePoint(benchmark::State& state) {
    Scene scene(0, 0);
    Vector3 p{3.0f, -41.0f, 7.5f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.snow.currentList().velocityAt(p));
        p.x += 1e-3f;
    }
}
BENCHMARK(currentsAtOnePoint);

void swimAll(benchmark::State& state) {
    Scene scene(0, static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        scene.appTime += frameTime;
        scene.population.swimAll(scene.appTime, frameTime);
    }
}
BENCHMARK(swimAll)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
