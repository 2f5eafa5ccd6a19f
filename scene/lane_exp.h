// e^x over runs of floats in SIMD (Google Highway's vector Exp), for the currents.
//
// The results are the same floats on every SIMD target the build dispatches to, so that a run of
// the scene does not depend on the CPU it runs on. They are not libm's: they may differ from
// std::exp in the last bit.
#pragma once

#include <cstddef>

// Replaces each of the `count` values by e^value.
void expInPlace(float* values, std::size_t count);

// e^x, the same float that expInPlace gives for x.
float laneExp(float x);
