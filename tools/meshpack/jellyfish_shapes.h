// The jellyfish's body parts as geometry, one function per part and keyframe. Keyframes 0 to 9
// are one pulse: the bell contracts quickly (fully at keyframe 3) and relaxes slowly, and every
// part follows the same contraction so the pieces stay together.
#pragma once

#include <cstdint>
#include <vector>

namespace driftglow::meshpack {

constexpr int kKeyframeCount = 10;

struct Point3 {
    float x = 0, y = 0, z = 0;
};

// A mesh as written to an X file: one normal per vertex (the normal list mirrors the faces),
// texture coordinates optional, faces of three or four corners.
struct Shape {
    std::vector<Point3> positions;
    std::vector<Point3> normals;
    std::vector<float> texcoords;  // 2 per vertex, or empty
    std::vector<std::vector<std::uint32_t>> faces;
};

// Contraction of the bell in keyframe k: 0 relaxed, 1 fully contracted.
float Contraction(int keyframe);

// Large dome (the bell): 273 vertices, 512 triangles, texture coordinates.
Shape BellShape(int keyframe);
// The 64 joints of the bell: 1 to 32 on its rim, 33 to 64 above and inside each of them.
std::vector<Point3> BellJoints(int keyframe);
// Small inner dome: 273 vertices and 512 triangles; from keyframe 2 on the vertex list carries
// 634 extra copies after the base vertices, which no face uses.
Shape InnerDomeShape(int keyframe);
// The 12 joints under the inner dome where the core strands hang.
std::vector<Point3> InnerDomeJoints(int keyframe);
// The band around the bell margin: 256 vertices, 256 quadrilaterals, no texture coordinates.
Shape RimBandShape(int keyframe);
// Organ piece 0 to 3 (a gonad): 81 vertices, 64 quadrilaterals, texture coordinates.
Shape OrganShape(int piece, int keyframe);

}  // namespace driftglow::meshpack
