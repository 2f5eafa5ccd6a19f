// Vector3: the three-float value type of the scene, with the vector operations the movers,
// swimmers, currents and snow share.
//
// Every operation works in 32-bit floats in the order written here; the simulation's results
// (and the determinism of a seeded run) depend on that order, so keep expressions as they are.
#pragma once

#include <cmath>

namespace driftglow::scene {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// What the steering operations return when they exert no force.
inline constexpr Vector3 zeroVector{0.0f, 0.0f, 0.0f};

inline constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
inline constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline constexpr Vector3 operator*(float s, Vector3 v) { return {s * v.x, s * v.y, s * v.z}; }
inline constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
inline constexpr Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
inline constexpr Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
inline constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline float length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The zero vector stays zero: no division happens.
inline Vector3 normalize(Vector3 v) {
    const float len = length(v);
    return len > 0.0f ? v * (1.0f / len) : v;
}

inline constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The part of v perpendicular to the unit vector u.
inline constexpr Vector3 perpendicularPart(Vector3 v, Vector3 u) { return v - dot(v, u) * u; }

// A length of exactly max passes unchanged.
inline Vector3 clampLength(Vector3 v, float max) { return dot(v, v) <= max * max ? v : v * (max / length(v)); }

// Keeps source inside the cone of half-angle arccos(cosLimit) around the unit vector basis,
// preserving its length. A source pointing exactly against basis has no perpendicular part and
// comes out as len × cosLimit × basis.
Vector3 clampToCone(Vector3 source, float cosLimit, Vector3 basis);

// accumulator += (target − accumulator) × rate, with rate clamped to [0, 1].
void blendTowards(float rate, Vector3 target, Vector3& accumulator);

}  // namespace driftglow::scene
