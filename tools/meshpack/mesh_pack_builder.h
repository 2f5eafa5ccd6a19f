// Assembles the mesh pack: nine groups of ten compressed X files (keyframes or joint frames of
// the body parts), each group followed by the list of its file sizes, and the table of group
// lengths that says where each group ends.
#pragma once

#include "tools/meshpack/jellyfish_shapes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace driftglow::meshpack {

using Bytes = std::vector<std::uint8_t>;

// One keyframe file: the root frame (identity) holding the exporter's ground-plane and camera
// frames and a frame with the mesh.
Bytes MeshFile(const Shape& shape, const std::string& partName);
// One joint file: the root frame holding the ground-plane and camera frames and frames
// "joint1", "joint2", ... each a pure translation to its joint.
Bytes JointFile(const std::vector<Point3>& joints);

struct MeshPack {
    Bytes pack;   // the groups back to back
    Bytes table;  // per group: data length, size-list length (little-endian 32-bit)
};
MeshPack BuildMeshPack();

}  // namespace driftglow::meshpack
