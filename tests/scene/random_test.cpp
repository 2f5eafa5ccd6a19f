// The random sequence: range, reproducibility from a seed, the scaling of the helpers
// and the draw order of the unit-ball rejection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "scene/random.h"
#include "tests/scene/vector_assertions.h"

using driftglow::scene::length;
using driftglow::scene::randomMaximum;
using driftglow::scene::RandomSequence;
using driftglow::scene::Vector3;
using driftglow::scene::zeroVector;

namespace {

// Checks that the random sequence is a repeatable stream and that its helpers take draws from it
// in a fixed order. Where a helper is checked against raw draws, the test seeds, records them,
// seeds again with the same value and compares exactly. The remaining checks are statistical over
// fixed seeds, so their outcome repeats from run to run.
TEST(Random, SequenceCoversZeroTo32767AndRepeatsFromASeed) {
    RandomSequence random;
    random.seedRandom(12345);
    // Both extremes start at the wrong end, so the equalities after the loop hold only if 0 and
    // randomMaximum were really drawn.
    int lowest = randomMaximum;
    int highest = 0;
    // 200000 draws of up to 32767 can add up to about 6.6 billion, more than 32 bits hold.
    std::uint64_t sum = 0;
    for (int i = 0; i < 200000; ++i) {
        const int value = random.randomInteger();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, randomMaximum);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        sum += static_cast<std::uint64_t>(value);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, randomMaximum);
    // The mean of this many uniform draws has a standard error of about 21, so 100 leaves room for
    // chance but not for a skewed range.
    EXPECT_NEAR(static_cast<double>(sum) / 200000.0, randomMaximum / 2.0, 100.0);

    random.seedRandom(777);
    // A braced list evaluates its calls from left to right, so first[0] really is the first draw.
    const int first[3] = {random.randomInteger(), random.randomInteger(), random.randomInteger()};
    random.seedRandom(778);
    const int other = random.randomInteger();
    random.seedRandom(777);
    EXPECT_EQ(random.randomInteger(), first[0]);
    EXPECT_EQ(random.randomInteger(), first[1]);
    EXPECT_EQ(random.randomInteger(), first[2]);
    EXPECT_NE(other, first[0]);
}

TEST(Random, HelpersScaleOneDrawEach) {
    RandomSequence random;
    for (std::uint32_t seed : {1u, 99u, 4096u}) {
        random.seedRandom(seed);
        const int a = random.randomInteger();
        const int b = random.randomInteger();
        random.seedRandom(seed);
        // The comparison is exact, so the helper must multiply by the reciprocal; dividing by
        // 32767 can round differently.
        EXPECT_EQ(random.unitRandom(), static_cast<float>(a) * (1.0f / 32767.0f));
        EXPECT_EQ(random.signedRandom(), 2.0f * (static_cast<float>(b) * (1.0f / 32767.0f)) - 1.0f);
    }
    EXPECT_EQ(1.0f / 32767.0f, 3.0518509e-05f);
}

// The candidate is (2·r2 − 1, 2·r1 − 1, 2·r3 − 1) from draws r1, r2, r3 in that order, and a
// candidate on or beyond the unit sphere is drawn again.
TEST(Random, UnitBallUsesDrawOrderAndRejectsCandidatesOutside) {
    RandomSequence random;
    auto candidate = [&random] {
        const float r1 = random.unitRandom();
        const float r2 = random.unitRandom();
        const float r3 = random.unitRandom();
        return Vector3{2.0f * r2 - 1.0f, 2.0f * r1 - 1.0f, 2.0f * r3 - 1.0f};
    };
    bool sawAccepted = false;
    bool sawRejected = false;
    // A seed whose first two candidates both fall outside checks nothing. The loop stops once an
    // accepted and a redrawn first candidate have both been seen.
    for (std::uint32_t seed = 1; seed < 200 && !(sawAccepted && sawRejected); ++seed) {
        random.seedRandom(seed);
        const Vector3 first = candidate();
        const Vector3 second = candidate();
        random.seedRandom(seed);
        const Vector3 drawn = random.randomInUnitBall();
        if (length(first) < 1.0f) {
            sawAccepted = true;
            EXPECT_EQ(drawn, first);
        } else if (length(second) < 1.0f) {
            sawRejected = true;
            EXPECT_EQ(drawn, second);
        }
    }
    // Without these two checks the loop could pass with one of its branches never run.
    EXPECT_TRUE(sawAccepted);
    EXPECT_TRUE(sawRejected);
}

TEST(Random, UnitBallPointsLieStrictlyInsideAndFillTheBall) {
    RandomSequence random;
    random.seedRandom(2024);
    Vector3 mean{};
    int outerShell = 0;
    constexpr int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const Vector3 p = random.randomInUnitBall();
        ASSERT_LT(length(p), 1.0f);
        mean += p;
        if (length(p) > 0.5f) {
            ++outerShell;
        }
    }
    // Each component of the mean has a standard error of about 0.003, well under the 0.02 allowed.
    EXPECT_TRUE(vectorsNear(mean / static_cast<float>(draws), zeroVector, 0.02f));
    // Uniform in volume: 7/8 of the points lie beyond half the radius.
    EXPECT_NEAR(static_cast<double>(outerShell) / draws, 0.875, 0.01);
}

}  // namespace
