// The jellyfish's share of a scene update: for eight jellyfish, the currents on every strand
// node and updateBody (keyframes, world matrix, anchors, 44 strand updates), as the frame runs
// them; and a single strand's update. The domes carry rings of joints shaped like the shipped
// ones, so the strands hang and swing as in the saver.
#include "render/jellyfish.h"
#include "scene/marine_snow.h"
#include "scene/scene_currents.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using driftglow::render::Jellyfish;
using driftglow::render::MeshSet;
using driftglow::render::Strand;
using driftglow::scene::addSceneCurrents;
using driftglow::scene::MarineSnow;
using driftglow::scene::moveSceneCurrents;
using driftglow::scene::RandomSequence;
using driftglow::scene::SceneCurrents;
using driftglow::scene::Vector3;

namespace {

// Joint j < half on a ring of radius r0 at height h0, its partner j + half on (r1, h1); every
// keyframe pulses the rings a little.
void RingJoints(MeshSet& set, float r0, float h0, float r1, float h1) {
    const unsigned half = set.anchorCount == set.jointCount ? set.jointCount : set.jointCount / 2;
    for (unsigned k = 0; k < set.keyframeCount; ++k) {
        const float pulse = 1.0f + 0.08f * std::sin(0.6283185f * static_cast<float>(k));
        for (unsigned j = 0; j < set.jointCount; ++j) {
            const bool inner = j >= half;
            const float a = 6.2831855f * static_cast<float>(j % half) / static_cast<float>(half);
            const float r = (inner ? r1 : r0) * pulse;
            set.jointOffsets[k * set.jointCount + j] = {r * std::cos(a), inner ? h1 : h0, r * std::sin(a)};
        }
    }
}

struct School {
    School() : snow(0, random) {
        snow.setVolumeCentre({0, -50, 0});
        snow.setVolumeRadius(72);
        currents = addSceneCurrents(snow);
        sets.push_back(std::make_unique<MeshSet>(10, 64, 32));
        sets.push_back(std::make_unique<MeshSet>(10, 12, 12));
        for (int i = 0; i < 5; ++i) sets.push_back(std::make_unique<MeshSet>(10, 0, 0));
        RingJoints(*sets[0], 6.8f, 0.7f, 6.2f, 1.37f);
        RingJoints(*sets[1], 0.7f, 2.0f, 0.7f, 2.0f);
        for (int i = 0; i < 8; ++i) {
            jellyfish.push_back(std::make_unique<Jellyfish>(random));
            for (unsigned p = 0; p < sets.size(); ++p) jellyfish.back()->body->addPart(sets[p].get(), p >= 2 ? 1 : 0);
        }
    }

    // One frame at 60 Hz: each jellyfish swims along its own circle.
    void frame() {
        constexpr float dt = 1.0f / 60.0f;
        time += dt;
        moveSceneCurrents(currents, time);
        for (std::size_t i = 0; i < jellyfish.size(); ++i) {
            const float a = 0.3f * time + static_cast<float>(i);
            const Vector3 position{30 * std::cos(a), -50 + 5 * static_cast<float>(i), 30 * std::sin(a)};
            // Swimming along the circle, dome first: rows side, up, forward, after a quarter turn.
            const float c = std::cos(a), s = std::sin(a);
            const D3DXMATRIX frame(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
            D3DXMATRIX orientation;
            D3DXMatrixRotationX(&orientation, 1.5707964f);
            D3DXMatrixMultiply(&orientation, &orientation, &frame);
            Jellyfish& j = *jellyfish[i];
            j.body->applyCurrents(snow.currentList(), dt);
            j.body->updateBody(j.speed * dt, j.phase, position, orientation);
        }
    }

    RandomSequence random;
    MarineSnow snow;
    SceneCurrents currents{};
    std::vector<std::unique_ptr<MeshSet>> sets;
    std::vector<std::unique_ptr<Jellyfish>> jellyfish;
    float time = 0;
};

void EightJellyfishUpdate(benchmark::State& state) {
    School school;
    for (int i = 0; i < 120; ++i) school.frame();  // past the first frames' settling
    for (auto _ : state) {
        school.frame();
        benchmark::DoNotOptimize(school.jellyfish.front()->rimStrands[0]->nodes.data());
    }
}
BENCHMARK(EightJellyfishUpdate)->Unit(benchmark::kMicrosecond);

void OneStrandUpdate(benchmark::State& state) {
    RandomSequence random;
    Strand strand(256, 8, 3.0f, 5.0f, 170.0f, random);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (Vector3& v : strand.velocities) v = {0.01f * std::sin(t), 0.0f, 0.01f};
        strand.updateStrand({2 * std::cos(t), -50, 2 * std::sin(t)}, {0, 1, 0});
        benchmark::DoNotOptimize(strand.splineMatrices.data());
    }
}
BENCHMARK(OneStrandUpdate);

}  // namespace
