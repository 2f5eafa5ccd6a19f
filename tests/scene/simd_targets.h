// Runs a piece of test code once on every SIMD target that the build dispatches to and this CPU
// has, so that a test can show that results do not depend on the target.
#pragma once

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <vector>

// The SIMD targets this CPU has among those Highway can build on x86-64, best first.
inline std::vector<std::int64_t> simdTargets() {
    std::vector<std::int64_t> targets;
    for (std::int64_t target : {HWY_AVX3_DL, HWY_AVX3, HWY_AVX2, HWY_SSE4, HWY_SSSE3, HWY_EMU128}) {
        if ((hwy::SupportedTargets() & target) != 0) targets.push_back(target);
    }
    return targets;
}

// Calls run() with each target of simdTargets() made the only one the CPU reports.
template <typename Run>
void onEverySimdTarget(Run&& run) {
    const std::vector<std::int64_t> targets = simdTargets();
    for (std::int64_t target : targets) {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        run();
    }
    hwy::SetSupportedTargetsForTest(0);
}
