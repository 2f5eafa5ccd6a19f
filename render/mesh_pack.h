// Reading the mesh pack ("RESM" MeshPack, laid out by its table "RESM" MeshPackTable) into the
// seven mesh sets.
//
// The table holds one record per group: the length of the group's concatenated X files and the
// length of its size list that follows them. Groups 0 to 8 go, in order, to: keyframes of mesh
// set 0, joint frames of mesh set 0, keyframes of mesh set 1, joint frames of mesh set 1,
// keyframes of mesh sets 2 to 6. A file the loader refuses is skipped.
#pragma once

#include "render/mesh_set.h"

#include <cstddef>

namespace driftglow::render {

constexpr unsigned kMeshSetCount = 7;
constexpr unsigned kMeshPackGroupCount = 9;
constexpr std::size_t kMeshPackTableSize = kMeshPackGroupCount * 8;

// (keyframes, joints, anchors) of mesh sets 0 to 6, as the scene set-up constructs them.
struct MeshSetShape {
    unsigned keyframeCount, jointCount, anchorCount;
};
constexpr MeshSetShape kMeshSetShapes[kMeshSetCount] = {{10, 64, 32}, {10, 12, 12}, {10, 0, 0}, {10, 0, 0},
                                                        {10, 0, 0},   {10, 0, 0},   {10, 0, 0}};

// The pack table ("RESM" MeshPackTable) decoded: per group, the length of its concatenated X
// files and the length of the size list that follows them.
struct MeshPackTable {
    struct Group {
        DWORD dataLength;
        DWORD sizesLength;
    };
    Group groups[kMeshPackGroupCount];
};
static_assert(sizeof(MeshPackTable) == kMeshPackTableSize);

struct MeshPackWalk {
    unsigned filesVisited = 0;  // files handed to a loader
    std::size_t endOffset = 0;  // where the walk stopped in the pack
};

// Walks the groups and hands each file to its mesh set's loader. A table shorter than nine
// records, or a group or file that would reach past the pack, ends the walk there.
MeshPackWalk readMeshPack(IDirect3DDevice9* device, const BYTE* table, std::size_t tableSize, const BYTE* pack,
                          std::size_t packSize, MeshSet* const meshSets[kMeshSetCount]);

// Buffers and joints, in order: mesh set 0 (buffers, joints), mesh set 1 (buffers, joints),
// then the buffers of mesh sets 2 to 6.
void buildMeshSets(IDirect3DDevice9* device, MeshSet* const meshSets[kMeshSetCount]);

// Both steps from the executable's resources.
void loadMeshPack(IDirect3DDevice9* device, MeshSet* const meshSets[kMeshSetCount]);

}  // namespace driftglow::render
