// The vector operations that need more than one expression: the cone limit of the low-speed
// steering and the rate-limited blend used for smoothing.
#include "scene/vector3.h"

#include <algorithm>

namespace driftglow::scene {

Vector3 clampToCone(Vector3 source, float cosLimit, Vector3 basis) {
    const float len = length(source);
    if (len == 0.0f) {
        return source;
    }
    const float cosSource = dot(source / len, basis);
    if (cosSource >= cosLimit) {
        return source;
    }
    const Vector3 perp = normalize(perpendicularPart(source, basis));
    return len * (cosLimit * basis + std::sqrt(1.0f - cosLimit * cosLimit) * perp);
}

void blendTowards(float rate, Vector3 target, Vector3& accumulator) {
    const float r = std::clamp(rate, 0.0f, 1.0f);
    accumulator += (target - accumulator) * r;
}

}  // namespace driftglow::scene
