// Runs a piece of test code once on every SIMD target that the current kernels are built for and
// this CPU has, so that a test can show that results do not depend on the target.
#pragma once

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <vector>

#include "scene/current_lanes.h"

// The targets of the current kernels that this CPU has, best (lowest bit) first.
inline std::vector<std::int64_t> simdTargets() {
    std::vector<std::int64_t> targets;
    for (std::int64_t left = driftglow::scene::currentLaneTargets() & hwy::SupportedTargets(); left != 0;
         left &= left - 1) {
        targets.push_back(left & -left);
    }
    return targets;
}

// Calls run() with each target of simdTargets() made the only one the CPU reports.
template <typename Run>
void onEverySimdTarget(Run&& run) {
    const std::vector<std::int64_t> targets = simdTargets();
    ASSERT_FALSE(targets.empty()) << "the current kernels are built for no target this CPU has";
    for (std::int64_t target : targets) {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        run();
    }
    hwy::SetSupportedTargetsForTest(0);
}
