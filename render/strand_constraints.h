// The two constraints of the strand simulation: a node put back at its link length from the one
// before, and a link turned out of the cone its bend limit forbids. They are inline so that the
// passes keep their points in registers rather than passing them through memory on every call.
#pragma once

#include "scene/vector3.h"

namespace driftglow::render {

// The point at distance length from a in the direction of b. When b coincides with a the
// direction is the reversed fallback, or straight up when the fallback is zero too.
inline scene::Vector3 placeAtDistance(scene::Vector3 a, scene::Vector3 b, float length, scene::Vector3 fallback) {
    const scene::Vector3 d = b - a;
    const float len = scene::length(d);
    // b + (d / len)(length - len), with one division.
    if (len != 0.0f) return b + d * ((length - len) / len);
    const scene::Vector3 u =
        scene::length(fallback) != 0.0f ? -scene::normalize(fallback) : scene::Vector3{0.0f, 1.0f, 0.0f};
    return b + u * length;
}

// d turned away from back, in the plane of the two, to the angle whose cosine is cosLimit; d
// itself when it is parallel to back.
scene::Vector3 openBend(scene::Vector3 d, scene::Vector3 back, float cosLimit);

// q turned about p, in the plane of (q - p) and back, until the angle between them is at least
// the limit, given by its cosine. A link parallel to back is left as it is.
inline scene::Vector3 limitBendAngle(scene::Vector3 p, scene::Vector3 q, scene::Vector3 back, float cosLimit) {
    const scene::Vector3 d = q - p;
    // Most links are wide enough already: the angle is at least limit when
    // dot(d, back) <= cosLimit |d| |back|, which squared needs neither a root nor a division.
    const float along = scene::dot(d, back);
    const float bound = cosLimit * cosLimit * (scene::dot(d, d) * scene::dot(back, back));
    if (cosLimit < 0.0f ? along < 0.0f && along * along >= bound : along <= 0.0f || along * along <= bound) {
        return p + d;
    }
    return p + openBend(d, back, cosLimit);
}

}  // namespace driftglow::render
