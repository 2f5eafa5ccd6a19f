// The SIMD current kernels: their velocities against the formulas evaluated in double precision,
// added to what the velocities held, on every SIMD target.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "scene/current_field.h"
#include "scene/current_lanes.h"
#include "scene/marine_snow.h"
#include "scene/scene_currents.h"
#include "tests/scene/simd_targets.h"

using driftglow::scene::addRadialVelocities;
using driftglow::scene::addSceneCurrents;
using driftglow::scene::addSwirlVelocities;
using driftglow::scene::CurrentBlock;
using driftglow::scene::CurrentLanes;
using driftglow::scene::MarineSnow;
using driftglow::scene::moveSceneCurrents;
using driftglow::scene::RandomSequence;
using driftglow::scene::SceneCurrents;
using driftglow::scene::Vector3;

namespace {

// Holds the float current kernels to a scalar model written in doubles. reference() gives one
// current's velocity at one point; the first test passes arrays straight to the radial and swirl
// kernels, while the second goes through a snow's current list with a CurrentBlock. The second
// test copies strengths and points out of the scene's currents, so these must be moved to their
// time before they are read.
struct Dvec {
    double x, y, z;
};
Dvec operator-(Dvec a, Dvec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Dvec operator*(double s, Dvec v) { return {s * v.x, s * v.y, s * v.z}; }
double dot(Dvec a, Dvec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(Dvec v) { return std::sqrt(dot(v, v)); }
Dvec cross(Dvec a, Dvec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Dvec widen(Vector3 v) { return {v.x, v.y, v.z}; }

struct Case {
    const char* name;
    bool swirl;
    float strength;
    Vector3 point;  // the radial current's centre, a point on the swirl's axis
};

// Velocity that one current adds at p. The radial offset is not normalised, so the speed is
// strength × r × e^(−0.025 r): strength 0.1 at r = 40 gives 0.1 × 40 × e^−1 ≈ 1.47. A positive
// strength pushes away from the centre, a negative one pulls towards it.
Dvec reference(const Case& c, Dvec p) {
    if (!c.swirl) {
        const Dvec offset = p - widen(c.point);
        const double r = norm(offset);
        return r == 0 ? Dvec{0, 0, 0} : (c.strength * std::exp(-0.025 * r)) * offset;
    }
    const Dvec axis{0, 0, 1};
    // Takes out the part along the axis, leaving the perpendicular from the axis to p: an offset
    // of (3, 4, 9) gives d = (3, 4, 0) and r = 5.
    const Dvec d = p - widen(c.point) - (dot(p - widen(c.point), axis) / dot(axis, axis)) * axis;
    const double r = norm(d);
    const Dvec around = cross(axis, d);
    // Dividing by the norm leaves only the direction of around, so the speed is strength × r² ×
    // e^(−0.2 r). On the axis that would be 0 / 0, hence the zero case.
    return r == 0 ? Dvec{0, 0, 0} : (c.strength * r * r * std::exp(-0.2 * r) / norm(around)) * around;
}

TEST(CurrentLanes, AddTheFormulasVelocities) {
    const Case cases[] = {
        {"radial", false, 0.1f, {1, 2, 3}},
        {"inward radial", false, -0.3f, {-7, -50, 12}},
        {"swirl", true, 0.125f, {-20, -50, 0}},
        {"clockwise swirl", true, -0.3f, {4, -45, 10}},
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coordinate(-130.0f, 30.0f);
    constexpr std::size_t kCount = 1001;  // not a whole number of vectors
    std::vector<float> x(kCount), y(kCount), z(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        x[i] = coordinate(rng);
        y[i] = coordinate(rng);
        z[i] = coordinate(rng);
    }
    for (const Case& c : cases) {
        // Distinct non-zero starting values expose a kernel that overwrites instead of adding, or
        // that mixes up the components; fresh vectors keep one case's sums out of the next.
        std::vector<float> vx(kCount, 1.0f), vy(kCount, -2.0f), vz(kCount, 0.5f);
        const CurrentLanes lanes{x.data(), y.data(), z.data(), vx.data(), vy.data(), vz.data(), kCount};
        if (c.swirl) {
            addSwirlVelocities(lanes, c.strength, c.point);
        } else {
            addRadialVelocities(lanes, c.strength, c.point);
        }
        for (std::size_t i = 0; i < kCount; ++i) {
            const Dvec expected = reference(c, {x[i], y[i], z[i]});
            ASSERT_NEAR(vx[i], 1.0 + expected.x, 2e-5) << c.name << " point " << i;
            ASSERT_NEAR(vy[i], -2.0 + expected.y, 2e-5) << c.name << " point " << i;
            ASSERT_NEAR(vz[i], 0.5 + expected.z, 2e-5) << c.name << " point " << i;
        }
    }
}

// The scene's six currents on a full block and on a partial one, on every target the kernels are
// built for, against the same formulas summed in double precision.
TEST(CurrentLanes, EverySimdTargetGivesTheFormulasVelocities) {
    RandomSequence random;
    // No particles are needed: the snow only carries the current list, and the block supplies the
    // points.
    MarineSnow snow(0, random);
    const SceneCurrents currents = addSceneCurrents(snow);
    moveSceneCurrents(currents, 17.25f);
    const Case scene[] = {
        {"swirl 1", true, currents.swirl1->strength(), currents.swirl1->point()},
        {"swirl 2", true, currents.swirl2->strength(), currents.swirl2->point()},
        {"swirl 4", true, currents.swirl4->strength(), currents.swirl4->point()},
        {"swirl 5", true, currents.swirl5->strength(), currents.swirl5->point()},
        {"radial 6", false, currents.radial6->strength(), currents.radial6->centre()},
    };
    // The uniform current is the same everywhere, so it is the starting value of every expected
    // sum.
    const Dvec drift = static_cast<double>(currents.uniform3->magnitude()) * widen(currents.uniform3->direction());
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> coordinate(-130.0f, 30.0f);
    auto block = std::make_unique<CurrentBlock>();
    std::vector<Dvec> expected(CurrentBlock::capacity, drift);
    for (std::size_t i = 0; i < CurrentBlock::capacity; ++i) {
        block->x[i] = coordinate(rng);
        block->y[i] = coordinate(rng);
        block->z[i] = coordinate(rng);
        for (const Case& c : scene) {
            const Dvec v = reference(c, {block->x[i], block->y[i], block->z[i]});
            expected[i] = {expected[i].x + v.x, expected[i].y + v.y, expected[i].z + v.z};
        }
    }
    // The short run reuses the first 37 points and their expected sums; 37 leaves 1 over after
    // groups of 4, and 5 after groups of 8 or 16.
    for (std::size_t count : {CurrentBlock::capacity, std::size_t{37}}) {
        block->count = count;
        onEverySimdTarget([&] {
            // The block is reused for every target and count, so velocitiesAt has to set the
            // velocities afresh; adding to the previous run's would fail the checks.
            snow.currentList().velocitiesAt(*block);
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_NEAR(block->vx[i], expected[i].x, 2e-5) << count << " points, point " << i;
                ASSERT_NEAR(block->vy[i], expected[i].y, 2e-5) << count << " points, point " << i;
                ASSERT_NEAR(block->vz[i], expected[i].z, 2e-5) << count << " points, point " << i;
            }
        });
    }
}

}  // namespace
