// The sequence is the classic linear congruential generator of the C runtimes (multiplier 214013,
// increment 2531011, bits 16..30 of the state): small, fast and the same on every platform.
#include "scene/random.h"

namespace driftglow::scene {

int RandomSequence::randomInteger() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7fffu);
}

float RandomSequence::unitRandom() {
    return static_cast<float>(randomInteger()) * (1.0f / static_cast<float>(randomMaximum));
}

float RandomSequence::signedRandom() { return 2.0f * unitRandom() - 1.0f; }

Vector3 RandomSequence::randomInUnitBall() {
    for (;;) {
        const float r1 = unitRandom();
        const float r2 = unitRandom();
        const float r3 = unitRandom();
        const Vector3 candidate{2.0f * r2 - 1.0f, 2.0f * r1 - 1.0f, 2.0f * r3 - 1.0f};
        if (length(candidate) < 1.0f) {
            return candidate;
        }
    }
}

}  // namespace driftglow::scene
