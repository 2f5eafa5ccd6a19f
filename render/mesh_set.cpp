// MeshSet loading, buffer building and joint extraction. Hierarchies are loaded and destroyed
// through a MeshHierarchyAllocator, which holds no state: any one frees what another made.
#include "render/mesh_set.h"

#include "render/mesh_hierarchy_allocator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace driftglow::render {

namespace {

// Position, normal and one 2D texture coordinate: the layout keyframes are cloned to.
constexpr DWORD kCloneFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
// Vertex data locked from a clone is read through this struct, so the field order must follow the
// FVF order: position, normal, texture coordinate.
struct CloneVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(CloneVertex) == 32);

// Stores the loaded hierarchy in the next free slot. The counter moves only on success, so a
// refused file leaves no gap: if the second of three files fails, the third takes slot 1, and
// later keyframes move down with it.
bool loadInto(IDirect3DDevice9* device, const void* data, unsigned size, std::vector<D3DXFRAME*>& roots,
              unsigned& loaded, unsigned capacity) {
    // Files beyond the capacity are turned away before parsing, so no hierarchy is created that
    // nobody would own.
    if (loaded >= capacity) return false;
    D3DXFRAME* root = nullptr;
    MeshHierarchyAllocator allocator;
    if (FAILED(D3DXLoadMeshHierarchyFromXInMemory(data, size, 0, device, &allocator, nullptr, &root, nullptr))) {
        return false;
    }
    roots[loaded++] = root;
    return true;
}

// Keyframe mesh cloned to CloneVertex layout; null when there is no mesh or the clone fails.
ID3DXMesh* cloneForCopy(D3DXMESHCONTAINER* container, IDirect3DDevice9* device) {
    if (container == nullptr || container->MeshData.pMesh == nullptr) return nullptr;
    ID3DXMesh* mesh = container->MeshData.pMesh;
    ID3DXMesh* clone = nullptr;
    // The clone carries its own reference, which the caller must release; the container keeps its
    // original mesh.
    if (FAILED(mesh->CloneMeshFVF(mesh->GetOptions(), kCloneFvf, device, &clone))) return nullptr;
    return clone;
}

// Returns null for a buffer that was never created as well as for a failed lock, so callers need
// one test and must unlock only when they got a pointer.
template <typename Buffer>
void* lockWhole(Buffer* buffer) {
    void* data = nullptr;
    if (buffer == nullptr || FAILED(buffer->Lock(0, 0, &data, 0))) return nullptr;
    return data;
}

}  // namespace

MeshSet::MeshSet(unsigned keyframes, unsigned joints, unsigned anchors)
    : anchorDirections(anchors),
      jointPositions(joints),
      jointOffsets(static_cast<std::size_t>(keyframes) * joints),
      jointCount(joints),
      anchorCount(anchors),
      keyframeRoots(keyframes, nullptr),
      keyframeCount(keyframes),
      meshContainers(keyframes, nullptr),
      jointRoots(joints != 0 ? keyframes : 0, nullptr),
      jointMatrices(static_cast<std::size_t>(keyframes) * joints),
      keyframeBuffers(keyframes, nullptr) {
    // A joint that extractJoints cannot find keeps this identity matrix, along with its zero
    // offset.
    for (D3DXMATRIX& matrix : jointMatrices) D3DXMatrixIdentity(&matrix);
}

MeshSet::~MeshSet() {
    if (indexBuffer) indexBuffer->Release();
    if (texcoordBuffer) texcoordBuffer->Release();
    // Mesh containers are not released separately: meshContainers only points into the keyframe
    // hierarchies destroyed here.
    MeshHierarchyAllocator allocator;
    for (unsigned k = 0; k < keyframeCount; ++k) {
        if (keyframeRoots[k]) D3DXFrameDestroy(keyframeRoots[k], &allocator);
        // The jointCount test must come first, because jointRoots is empty for a set without
        // joints and indexing it would run out of bounds.
        if (jointCount != 0 && jointRoots[k]) D3DXFrameDestroy(jointRoots[k], &allocator);
        if (keyframeBuffers[k]) keyframeBuffers[k]->Release();
    }
}

bool MeshSet::loadKeyframe(IDirect3DDevice9* device, const void* data, unsigned size) {
    return loadInto(device, data, size, keyframeRoots, loadedKeyframes, keyframeCount);
}

bool MeshSet::loadJointFrame(IDirect3DDevice9* device, const void* data, unsigned size) {
    // The capacity is the size of jointRoots, which is 0 for a set without joints, so such a set
    // refuses every joint frame.
    return loadInto(device, data, size, jointRoots, loadedJointFrames, static_cast<unsigned>(jointRoots.size()));
}

// Call once, after the keyframes are loaded: creation writes straight into the buffer pointers.
// Keyframe 0 sets the vertex count, faces and texture coordinates for the whole set.
void MeshSet::buildBuffers(IDirect3DDevice9* device) {
    for (unsigned k = 0; k < keyframeCount; ++k) meshContainers[k] = findFirstMeshContainer(keyframeRoots[k]);
    // Without a mesh in keyframe 0 no buffers are made, and drawKeyframes then returns without
    // drawing.
    if (meshContainers[0] == nullptr || meshContainers[0]->MeshData.pMesh == nullptr) return;
    ID3DXMesh* base = meshContainers[0]->MeshData.pMesh;
    vertexCount = base->GetNumVertices();
    faceCount = base->GetNumFaces();

    for (unsigned k = 0; k < keyframeCount; ++k) {
        // All keyframe buffers get the same length, keyframe 0's vertex count, because one index
        // buffer addresses all three position streams at once. The managed pool lets Direct3D
        // restore the contents after a device reset.
        device->CreateVertexBuffer(vertexCount * sizeof(KeyframeVertex), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                   &keyframeBuffers[k], nullptr);
    }
    // Six bytes per face: three 16-bit indices.
    device->CreateIndexBuffer(faceCount * 6, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indexBuffer,
                              nullptr);
    if (auto* indices = static_cast<WORD*>(lockWhole(indexBuffer))) {
        void* source = nullptr;
        if (SUCCEEDED(base->LockIndexBuffer(D3DLOCK_READONLY, &source))) {
            for (std::size_t i = 0; i < static_cast<std::size_t>(faceCount) * 3; ++i) {
                // The source may hold 32-bit indices, which are narrowed here, so the mesh must
                // have no index above 65535.
                indices[i] = (base->GetOptions() & D3DXMESH_32BIT)
                                 ? static_cast<WORD>(static_cast<const DWORD*>(source)[i])
                                 : static_cast<const WORD*>(source)[i];
            }
            base->UnlockIndexBuffer();
        }
        indexBuffer->Unlock();
    }

    device->CreateVertexBuffer(vertexCount * 8, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &texcoordBuffer, nullptr);
    if (auto* uv = static_cast<float*>(lockWhole(texcoordBuffer))) {
        // Zeros are the fallback when the clone or its lock fails, so the buffer never holds
        // undefined coordinates.
        std::fill(uv, uv + 2 * static_cast<std::size_t>(vertexCount), 0.0f);
        if (ID3DXMesh* clone = cloneForCopy(meshContainers[0], device)) {
            CloneVertex* vertices = nullptr;
            if (SUCCEEDED(clone->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<LPVOID*>(&vertices)))) {
                // No minimum is needed, unlike in the keyframe loop below: this clone comes from
                // keyframe 0, whose vertex count sized the buffer.
                for (unsigned v = 0; v < vertexCount; ++v) std::memcpy(uv + 2 * v, vertices[v].uv, 8);
                clone->UnlockVertexBuffer();
            }
            clone->Release();
        }
        texcoordBuffer->Unlock();
    }

    // Only the first vertexCount vertices of each keyframe are copied: later keyframes may carry
    // more, and all are drawn with keyframe 0's faces. A keyframe with fewer leaves zeros.
    for (unsigned k = 0; k < keyframeCount; ++k) {
        auto* target = static_cast<KeyframeVertex*>(lockWhole(keyframeBuffers[k]));
        // A buffer that could not be created or locked is skipped; the other keyframes are still
        // filled.
        if (target == nullptr) continue;
        std::fill(target, target + vertexCount, KeyframeVertex{});
        if (ID3DXMesh* clone = cloneForCopy(meshContainers[k], device)) {
            CloneVertex* vertices = nullptr;
            if (SUCCEEDED(clone->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<LPVOID*>(&vertices)))) {
                const unsigned copied = std::min(vertexCount, static_cast<unsigned>(clone->GetNumVertices()));
                for (unsigned v = 0; v < copied; ++v) {
                    const CloneVertex& source = vertices[v];
                    target[v] = {source.position[0], source.position[1], source.position[2],
                                 source.normal[0],   source.normal[1],   source.normal[2]};
                }
                clone->UnlockVertexBuffer();
            }
            clone->Release();
        }
        keyframeBuffers[k]->Unlock();
    }
}

// Copies each named joint's own matrix and translation out of the joint hierarchies, so blending
// needs no name searches per frame. Parent transforms are not multiplied in.
void MeshSet::extractJoints() {
    for (unsigned k = 0; k < keyframeCount && k < jointRoots.size(); ++k) {
        for (unsigned j = 0; j < jointCount; ++j) {
            // Exactly enough for the longest name: five letters, ten digits of a 32-bit number and
            // the terminator.
            char name[16];
            std::snprintf(name, sizeof name, "joint%u", j + 1);
            const D3DXFRAME* joint = findFrameByName(jointRoots[k], name);
            if (joint == nullptr) continue;
            // Entries run joint by joint within each keyframe. With 64 joints, "joint5" (j = 4) of
            // keyframe 2 lands at 2 * 64 + 4 = 132; blendedJoint uses the same formula.
            const std::size_t entry = static_cast<std::size_t>(k) * jointCount + j;
            jointMatrices[entry] = joint->TransformationMatrix;
            // Direct3D's row-vector matrices keep the translation in the fourth row.
            jointOffsets[entry] = {joint->TransformationMatrix._41, joint->TransformationMatrix._42,
                                   joint->TransformationMatrix._43};
        }
    }
}

// Both searches walk a sibling chain in a loop and recurse only into children, whose depth the
// loader bounds.
D3DXMESHCONTAINER* findFirstMeshContainer(D3DXFRAME* frame) {
    // Depth first: a frame's own container wins, then its children's, and only then the next
    // sibling's.
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        if (frame->pMeshContainer != nullptr) return frame->pMeshContainer;
        if (D3DXMESHCONTAINER* found = findFirstMeshContainer(frame->pFrameFirstChild)) return found;
    }
    return nullptr;
}

D3DXFRAME* findFrameByName(D3DXFRAME* frame, const char* name) {
    // Every frame of the chain is tried before any child; children then from the last one back,
    // as "the frame, then its sibling's subtree, then its child's subtree" orders them.
    std::vector<D3DXFRAME*> chain;
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        // Frames may be unnamed, as the allocator keeps a null name null, and strcmp must not see
        // one.
        if (frame->Name != nullptr && std::strcmp(frame->Name, name) == 0) return frame;
        chain.push_back(frame);
    }
    // For siblings A and B the order is A, B, below B, below A. It decides which frame is returned
    // when a name occurs twice.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (D3DXFRAME* found = findFrameByName((*it)->pFrameFirstChild, name)) return found;
    }
    return nullptr;
}

namespace {

D3DXVECTOR3 toD3DX(scene::Vector3 v) { return {v.x, v.y, v.z}; }
scene::Vector3 toVector3(const D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }

// The joint offset of keyframe keys[0..2] blended with the weights, in model space.
scene::Vector3 blendedJoint(const MeshSet& set, unsigned joint, const std::array<unsigned, 3>& keys,
                            const std::array<float, 3>& weights) {
    // Does no range check; both blend methods reject bad keys before calling.
    const auto offset = [&](unsigned key) { return set.jointOffsets[key * set.jointCount + joint]; };
    // The middle keyframe is a Bezier control point, which pulls the curve without being reached:
    // heights 0, 2, 0 with weights 0.25, 0.5, 0.25 give 1, not 2.
    return weights[0] * offset(keys[0]) + weights[1] * offset(keys[1]) + weights[2] * offset(keys[2]);
}

scene::Vector3 transformCoord(scene::Vector3 point, const D3DXMATRIX& world) {
    const D3DXVECTOR3 in = toD3DX(point);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &world);
    return toVector3(out);
}

}  // namespace

void MeshSet::blendAnchorsByPairs(const D3DXMATRIX& world, const std::array<unsigned, 3>& keys,
                                  const std::array<float, 3>& weights) {
    // Out-of-range keys leave the anchors of the previous blend in place.
    if (keys[0] >= keyframeCount || keys[1] >= keyframeCount || keys[2] >= keyframeCount) return;
    // All positions must be finished before the directions are taken, because each direction reads
    // a joint further along the array.
    for (unsigned j = 0; j < jointCount; ++j)
        jointPositions[j] = transformCoord(blendedJoint(*this, j, keys, weights), world);
    // Joint anchorCount + a is the far end of anchor a: with 64 joints and 32 anchors, direction 3
    // is joint 35 minus joint 3. The differences are taken in world space and not normalised, so
    // they keep the distance between the joints. The second condition stops before a missing
    // partner; with 12 joints and 12 anchors no direction is written.
    for (unsigned a = 0; a < anchorCount && anchorCount + a < jointCount; ++a) {
        anchorDirections[a] = jointPositions[anchorCount + a] - jointPositions[a];
    }
}

void MeshSet::blendAnchorsRadial(const D3DXMATRIX& world, const std::array<unsigned, 3>& keys,
                                 const std::array<float, 3>& weights) {
    if (keys[0] >= keyframeCount || keys[1] >= keyframeCount || keys[2] >= keyframeCount) return;
    for (unsigned j = 0; j < jointCount; ++j) {
        const scene::Vector3 p = blendedJoint(*this, j, keys, weights);
        // anchorDirections has only anchorCount entries; joints beyond them get a position and no
        // direction.
        if (j < anchorCount) {
            // The direction points from a fixed model-space point on the axis through the joint:
            // (3, 4.1, 0) less (0, 0.1, 0) is (3, 4, 0), normalised to (0.6, 0.8, 0).
            const D3DXVECTOR3 d = toD3DX(scene::normalize(p - scene::Vector3{0.0f, 0.1f, 0.0f}));
            D3DXVECTOR3 turned;
            // Transformed as a normal, so the translation of the world matrix is left out. Its
            // scale is not: a matrix that shrinks to 0.85 leaves a direction of length 0.85.
            D3DXVec3TransformNormal(&turned, &d, &world);
            anchorDirections[j] = toVector3(turned);
        }
        jointPositions[j] = transformCoord(p, world);
    }
}

// Binds only streams and indices; the vertex declaration and the effect pass must already be set
// by the caller.
void MeshSet::drawKeyframes(IDirect3DDevice9* device, unsigned k0, unsigned k1, unsigned k2) const {
    if (k0 >= keyframeCount || k1 >= keyframeCount || k2 >= keyframeCount) return;
    if (keyframeBuffers[k0] == nullptr || keyframeBuffers[k1] == nullptr || keyframeBuffers[k2] == nullptr ||
        indexBuffer == nullptr || texcoordBuffer == nullptr) {
        return;
    }
    // The stream order carries the blend: k0, k1 and k2 must arrive in the order of the weights
    // given to the vertex stage, or each keyframe gets another's weight.
    device->SetStreamSource(0, keyframeBuffers[k0], 0, sizeof(KeyframeVertex));
    device->SetStreamSource(1, keyframeBuffers[k1], 0, sizeof(KeyframeVertex));
    device->SetStreamSource(2, keyframeBuffers[k2], 0, sizeof(KeyframeVertex));
    device->SetStreamSource(3, texcoordBuffer, 0, 8);
    device->SetIndices(indexBuffer);
    // Keyframe 0's counts fit whichever keyframes are bound, because buildBuffers sized every
    // buffer by them.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, 0, faceCount);
}

}  // namespace driftglow::render
