// The radial and swirl currents over runs of points, in SIMD (Google Highway, with its vector Exp
// for the exponentials). The current classes use these for blocks and for single points alike,
// so both give the same floats.
//
// The results are the same floats on every SIMD target the build dispatches to, so that a run of
// the scene does not depend on the CPU it runs on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/vector3.h"

namespace driftglow::scene {

// `count` points and the velocities to add to, as separate arrays.
struct CurrentLanes {
    const float* x;
    const float* y;
    const float* z;
    float* vx;
    float* vy;
    float* vz;
    std::size_t count;
};

// Adds strength × r × e^(−0.025 r) × normalize(p − centre), r = |p − centre|, at every point p.
void addRadialVelocities(const CurrentLanes& lanes, float strength, Vector3 centre);

// Adds strength × r² × e^(−0.2 r) × normalize((0, 0, 1) × d) at every point p: the swirl about
// the line through `point` along +z, d being p's offset from that line and r = |d|.
void addSwirlVelocities(const CurrentLanes& lanes, float strength, Vector3 point);

// The SIMD targets these kernels are built for, as Highway's target bits; at run time the best one
// the CPU has is used.
std::int64_t currentLaneTargets();

}  // namespace driftglow::scene
