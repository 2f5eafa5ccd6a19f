// Test helpers shared by the scene suite: a tolerance comparison for vectors that prints both.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "scene/vector3.h"

inline ::testing::AssertionResult vectorsNear(driftglow::scene::Vector3 actual, driftglow::scene::Vector3 expected,
                                              float tolerance) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not within " << tolerance << " of (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

// Found by GoogleTest through the vector's namespace.
namespace driftglow::scene {

inline void PrintTo(Vector3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

}  // namespace driftglow::scene
