// RandomSequence: the scene's pseudo-random sequence of integers 0..32767 and its helpers.
//
// One sequence serves the swimmers, the snow and the jellyfish of a scene, like the C runtime's
// rand(); whoever owns the scene owns its sequence and hands it to what draws from it. The scene
// never seeds it itself: the callers that set up the scene or add jellyfish seed it from the
// millisecond tick count, and tests seed it with fixed values.
#pragma once

#include <cstdint>

#include "scene/vector3.h"

namespace driftglow::scene {

inline constexpr int randomMaximum = 32767;

class RandomSequence {
public:
    void seedRandom(std::uint32_t seed) { state_ = seed; }

    // The next integer of the sequence, in 0..randomMaximum.
    int randomInteger();

    // A draw scaled into [0, 1].
    float unitRandom();

    // A draw scaled into [−1, 1].
    float signedRandom();

    // A point drawn uniformly from the open unit ball by rejection; three draws per candidate.
    Vector3 randomInUnitBall();

private:
    std::uint32_t state_ = 1;
};

}  // namespace driftglow::scene
