// The currents' vector exponential: close to libm over the range the currents use, the same
// floats for a single value as in a run, and the same floats on every SIMD target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scene/lane_exp.h"
#include "tests/scene/simd_targets.h"

namespace {

// Exponents from -40 to 4 in uneven steps, so that every lane position sees many values.
std::vector<float> exponents(std::size_t count) {
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = -40.0f + 44.0f * static_cast<float>(i) / static_cast<float>(count);
    return values;
}

TEST(LaneExp, StaysWithinTwoUnitsInTheLastPlaceOfLibm) {
    std::vector<float> values = exponents(100003);
    const std::vector<float> x = values;
    expInPlace(values.data(), values.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float expected = std::exp(x[i]);
        ASSERT_LE(std::fabs(values[i] - expected), 2.0f * (std::nextafter(expected, INFINITY) - expected))
            << "e^" << x[i];
    }
    float zero = 0.0f;
    expInPlace(&zero, 1);
    EXPECT_EQ(zero, 1.0f);
}

// Runs of every length up to a few vectors, including the partial last vector, and single values.
TEST(LaneExp, EveryValueComesOutAloneAsInARun) {
    for (std::size_t count = 1; count <= 40; ++count) {
        std::vector<float> values = exponents(count);
        const std::vector<float> x = values;
        expInPlace(values.data(), count);
        for (std::size_t i = 0; i < count; ++i) {
            const float alone = laneExp(x[i]);
            ASSERT_EQ(std::memcmp(&alone, &values[i], sizeof(float)), 0) << count << " values, e^" << x[i];
        }
    }
}

TEST(LaneExp, EverySimdTargetGivesTheSameFloats) {
    const std::vector<float> x = exponents(4099);
    std::vector<float> first;
    onEverySimdTarget([&] {
        std::vector<float> values = x;
        expInPlace(values.data(), values.size());
        if (first.empty()) first = values;
        EXPECT_EQ(std::memcmp(first.data(), values.data(), values.size() * sizeof(float)), 0);
    });
    EXPECT_FALSE(first.empty());
}

}  // namespace
