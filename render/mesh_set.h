// MeshSet: one shared body part of the jellyfish, loaded from the mesh pack. It holds the ten
// keyframe hierarchies (and, for the domes, the ten joint-frame hierarchies), the keyframe
// vertex buffers (position and normal per vertex) drawn with keyframe 0's indices and texture
// coordinates, and the joint positions per keyframe from which the strand anchors are blended.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "scene/vector3.h"

#include <array>
#include <vector>

namespace driftglow::render {

// One vertex of a keyframe buffer: position then normal.
struct KeyframeVertex {
    float x, y, z;
    float nx, ny, nz;
};
static_assert(sizeof(KeyframeVertex) == 24);

class MeshSet {
public:
    MeshSet(unsigned keyframeCount, unsigned jointCount, unsigned anchorCount);
    // Releases the buffers and destroys every loaded hierarchy.
    ~MeshSet();
    MeshSet(const MeshSet&) = delete;
    MeshSet& operator=(const MeshSet&) = delete;

    // Load the next keyframe (or joint) file; false once all keyframeCount are loaded or when the
    // loader refuses the file, and the counter then stays put.
    bool loadKeyframe(IDirect3DDevice9* device, const void* data, unsigned size);
    bool loadJointFrame(IDirect3DDevice9* device, const void* data, unsigned size);
    // Finds each keyframe's mesh and fills the keyframe, index and texture-coordinate buffers
    // from keyframe 0's vertex count and faces. Without a loaded keyframe 0 nothing is built.
    void buildBuffers(IDirect3DDevice9* device);
    // Reads each joint "joint1" ... of each loaded joint file into jointMatrices and jointOffsets.
    void extractJoints();

    // Per frame. Joint positions blended from three keyframes' joint offsets and placed by world;
    // each anchor direction points from rim joint a to its partner anchorCount numbers higher.
    void blendAnchorsByPairs(const D3DXMATRIX& world, const std::array<unsigned, 3>& keys,
                             const std::array<float, 3>& weights);
    // The same joint positions; each anchor direction is the blended joint's direction from
    // (0, 0.1, 0), turned (and scaled) by world.
    void blendAnchorsRadial(const D3DXMATRIX& world, const std::array<unsigned, 3>& keys,
                            const std::array<float, 3>& weights);
    // One indexed draw of keyframes k0, k1, k2 on streams 0 to 2 and the texture coordinates on
    // stream 3. Nothing is drawn while the buffers are missing.
    void drawKeyframes(IDirect3DDevice9* device, unsigned k0, unsigned k1, unsigned k2) const;

    MeshSet* next = nullptr;
    std::vector<scene::Vector3> anchorDirections;
    std::vector<scene::Vector3> jointPositions;
    std::vector<scene::Vector3> jointOffsets;  // keyframe k, joint j at k * jointCount + j
    unsigned jointCount;
    unsigned anchorCount;
    std::vector<D3DXFRAME*> keyframeRoots;
    unsigned keyframeCount;
    unsigned loadedKeyframes = 0;
    std::vector<D3DXMESHCONTAINER*> meshContainers;
    std::vector<D3DXFRAME*> jointRoots;
    std::vector<D3DXMATRIX> jointMatrices;  // keyframe k, joint j at k * jointCount + j
    unsigned loadedJointFrames = 0;
    unsigned vertexCount = 0;
    unsigned faceCount = 0;
    std::vector<IDirect3DVertexBuffer9*> keyframeBuffers;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    IDirect3DVertexBuffer9* texcoordBuffer = nullptr;
};

// The first mesh container of a hierarchy: a frame's own container, else the first one in its
// first child's subtree, else in its next sibling's subtree. Null when there is none.
D3DXMESHCONTAINER* findFirstMeshContainer(D3DXFRAME* frame);

// The frame named exactly `name` (frames without a name never match): the frame itself, then
// its next sibling's subtree, then its first child's subtree. Null when there is none.
D3DXFRAME* findFrameByName(D3DXFRAME* frame, const char* name);

}  // namespace driftglow::render
