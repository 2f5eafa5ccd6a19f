// The embedded mesh pack read into the seven mesh sets: the walk, the refusal of a second pass,
// the buffers built from keyframe 0's vertices and faces, and the joints that follow the bell.
#include "render/mesh_pack.h"
#include "render/resource_data.h"
#include "tools/snapshot/mesh_set_array.h"
#include "tools/snapshot/snapshot_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using driftglow::render::buildMeshSets;
using driftglow::render::findFirstMeshContainer;
using driftglow::render::findFrameByName;
using driftglow::render::findResourceData;
using driftglow::render::KeyframeVertex;
using driftglow::render::kMeshPackTableSize;
using driftglow::render::kMeshSetCount;
using driftglow::render::MeshPackWalk;
using driftglow::render::MeshSet;
using driftglow::render::readMeshPack;
using driftglow::render::ResourceData;
using driftglow::scene::Vector3;

namespace {

// The snapshot renderer supplies a headless device; the mesh sets are destroyed before it.
class MeshPackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(device, nullptr); }

    MeshPackWalk Walk() { return readMeshPack(device, table.bytes, table.size, pack.bytes, pack.size, sets); }

    template <typename T>
    std::vector<T> Contents(IDirect3DVertexBuffer9* buffer) {
        D3DVERTEXBUFFER_DESC desc{};
        buffer->GetDesc(&desc);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        std::vector<T> out(desc.Size / sizeof(T));
        std::memcpy(out.data(), data, out.size() * sizeof(T));
        buffer->Unlock();
        return out;
    }

    driftglow::snapshot::SnapshotRenderer renderer{64, 48};
    IDirect3DDevice9* device = renderer.Device();
    driftglow::snapshot::MeshSetArray meshSets;
    MeshSet* const* sets = meshSets.sets;
    ResourceData table = findResourceData("RESM", 105);
    ResourceData pack = findResourceData("RESM", 106);
};

TEST_F(MeshPackTest, TheWalkVisitsNinetyFilesAndEndsAtThePacksLastByte) {
    ASSERT_NE(table.bytes, nullptr);
    ASSERT_EQ(table.size, kMeshPackTableSize);
    const MeshPackWalk walk = Walk();
    EXPECT_EQ(walk.filesVisited, 90u);
    EXPECT_EQ(walk.endOffset, pack.size);
    for (unsigned i = 0; i < kMeshSetCount; ++i) {
        EXPECT_EQ(sets[i]->loadedKeyframes, 10u) << i;
        EXPECT_EQ(sets[i]->loadedJointFrames, i < 2 ? 10u : 0u) << i;
    }
}

TEST_F(MeshPackTest, ASecondPassIntoTheSameMeshSetsLoadsNothing) {
    Walk();
    std::vector<D3DXFRAME*> roots = sets[0]->keyframeRoots;
    const MeshPackWalk again = Walk();
    EXPECT_EQ(again.filesVisited, 90u);
    for (unsigned i = 0; i < kMeshSetCount; ++i) {
        EXPECT_EQ(sets[i]->loadedKeyframes, 10u) << i;
        EXPECT_EQ(sets[i]->loadedJointFrames, i < 2 ? 10u : 0u) << i;
    }
    EXPECT_EQ(sets[0]->keyframeRoots, roots);
}

TEST_F(MeshPackTest, ATruncatedPackStopsTheWalkInsideThePack) {
    const MeshPackWalk walk = readMeshPack(device, table.bytes, table.size, pack.bytes, pack.size / 2, sets);
    EXPECT_LT(walk.filesVisited, 90u);
    EXPECT_LE(walk.endOffset, pack.size / 2);
    EXPECT_EQ(readMeshPack(device, table.bytes, 71, pack.bytes, pack.size, sets).filesVisited, 0u);
}

TEST_F(MeshPackTest, BuffersHoldKeyframeZerosCountsAndFaces) {
    Walk();
    buildMeshSets(device, sets);
    const unsigned vertices[kMeshSetCount] = {273, 273, 256, 81, 81, 81, 81};
    const unsigned faces[kMeshSetCount] = {512, 512, 512, 128, 128, 128, 128};
    for (unsigned i = 0; i < kMeshSetCount; ++i) {
        EXPECT_EQ(sets[i]->vertexCount, vertices[i]) << i;
        EXPECT_EQ(sets[i]->faceCount, faces[i]) << i;
        ASSERT_NE(sets[i]->indexBuffer, nullptr);
        ASSERT_NE(sets[i]->texcoordBuffer, nullptr);
        for (IDirect3DVertexBuffer9* buffer : sets[i]->keyframeBuffers) {
            ASSERT_NE(buffer, nullptr);
            D3DVERTEXBUFFER_DESC desc{};
            buffer->GetDesc(&desc);
            EXPECT_EQ(desc.Size, vertices[i] * 24) << i;
            EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
            EXPECT_EQ(desc.Usage, static_cast<DWORD>(D3DUSAGE_WRITEONLY));
            EXPECT_EQ(desc.FVF, 0u);
        }
        D3DINDEXBUFFER_DESC indexDesc{};
        sets[i]->indexBuffer->GetDesc(&indexDesc);
        EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16) << i;
        EXPECT_EQ(indexDesc.Size, faces[i] * 6) << i;
        EXPECT_EQ(indexDesc.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(indexDesc.Usage, static_cast<DWORD>(D3DUSAGE_WRITEONLY));
        D3DVERTEXBUFFER_DESC texcoordDesc{};
        sets[i]->texcoordBuffer->GetDesc(&texcoordDesc);
        EXPECT_EQ(texcoordDesc.Size, vertices[i] * 8) << i;
        EXPECT_EQ(texcoordDesc.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(texcoordDesc.Usage, static_cast<DWORD>(D3DUSAGE_WRITEONLY));
    }
    // The index buffer is keyframe 0's face list.
    ID3DXMesh* base = sets[0]->meshContainers[0]->MeshData.pMesh;
    void* expected = nullptr;
    void* actual = nullptr;
    base->LockIndexBuffer(D3DLOCK_READONLY, &expected);
    sets[0]->indexBuffer->Lock(0, 0, &actual, D3DLOCK_READONLY);
    EXPECT_EQ(std::memcmp(expected, actual, 512 * 6), 0);
    sets[0]->indexBuffer->Unlock();
    base->UnlockIndexBuffer();
}

// Mesh set 1's later keyframes carry 907 vertices; exactly the first 273 reach the buffers.
TEST_F(MeshPackTest, LaterKeyframesContributeOnlyKeyframeZerosVertexCount) {
    Walk();
    buildMeshSets(device, sets);
    for (unsigned k = 2; k < 10; ++k) {
        ID3DXMesh* mesh = sets[1]->meshContainers[k]->MeshData.pMesh;
        ASSERT_EQ(mesh->GetNumVertices(), 907u) << k;
        const auto copied = Contents<KeyframeVertex>(sets[1]->keyframeBuffers[k]);
        ASSERT_EQ(copied.size(), 273u) << k;
        const BYTE* source = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<LPVOID*>(const_cast<BYTE**>(&source)));
        const DWORD stride = mesh->GetNumBytesPerVertex();
        for (unsigned v = 0; v < 273; ++v) {
            EXPECT_EQ(std::memcmp(source + v * stride, &copied[v], 24), 0) << k << ":" << v;
        }
        mesh->UnlockVertexBuffer();
    }
}

TEST_F(MeshPackTest, TheRimBandHasNoTextureCoordinates) {
    Walk();
    buildMeshSets(device, sets);
    const auto rim = Contents<float>(sets[2]->texcoordBuffer);
    ASSERT_EQ(rim.size(), 512u);
    for (float value : rim) ASSERT_EQ(value, 0.0f);
    // The other parts carry keyframe 0's own (u, v), vertex by vertex (after position and normal).
    for (unsigned i : {0u, 1u, 3u, 4u, 5u, 6u}) {
        ID3DXMesh* mesh = sets[i]->meshContainers[0]->MeshData.pMesh;
        const auto uv = Contents<float>(sets[i]->texcoordBuffer);
        ASSERT_EQ(uv.size(), 2 * mesh->GetNumVertices()) << i;
        const BYTE* source = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<LPVOID*>(const_cast<BYTE**>(&source)));
        const DWORD stride = mesh->GetNumBytesPerVertex();
        for (std::size_t v = 0; v < uv.size() / 2; ++v) {
            ASSERT_EQ(std::memcmp(source + v * stride + 24, &uv[2 * v], 8), 0) << i << ":" << v;
        }
        mesh->UnlockVertexBuffer();
    }
}

// What each group's files carry, file by file: one mesh with normals (texture coordinates on all
// but the rim band) and one material per keyframe file, the inner dome's later keyframes with
// their extra vertices, and joint files with no mesh and exactly the numbered joints.
TEST_F(MeshPackTest, EveryFileCarriesWhatItsGroupPromises) {
    Walk();
    buildMeshSets(device, sets);
    const unsigned faces[kMeshSetCount] = {512, 512, 512, 128, 128, 128, 128};
    for (unsigned i = 0; i < kMeshSetCount; ++i) {
        for (unsigned k = 0; k < 10; ++k) {
            const D3DXMESHCONTAINER* container = sets[i]->meshContainers[k];
            ASSERT_NE(container, nullptr) << i << ":" << k;
            ID3DXMesh* mesh = container->MeshData.pMesh;
            const unsigned vertices = i == 1 ? (k < 2 ? 273u : 907u) : i == 0 ? 273u : i == 2 ? 256u : 81u;
            EXPECT_EQ(mesh->GetNumVertices(), vertices) << i << ":" << k;
            EXPECT_EQ(mesh->GetNumFaces(), faces[i]) << i << ":" << k;
            const DWORD texcoords = i == 2 ? 0 : D3DFVF_TEX1;
            EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | texcoords) << i << ":" << k;
            EXPECT_EQ(container->NumMaterials, 1u) << i << ":" << k;
        }
        for (D3DXFRAME* root : sets[i]->jointRoots) {
            ASSERT_NE(root, nullptr) << i;
            EXPECT_EQ(findFirstMeshContainer(root), nullptr) << i;
            const std::string last = "joint" + std::to_string(sets[i]->jointCount);
            const std::string beyond = "joint" + std::to_string(sets[i]->jointCount + 1);
            EXPECT_NE(findFrameByName(root, last.c_str()), nullptr) << i;
            EXPECT_EQ(findFrameByName(root, beyond.c_str()), nullptr) << i;
        }
    }
}

// Keyframe 0 of each part has the listed size: the bell out to radius 6.8 and up to 4.5, the inner
// dome up to 3, the rim band at radius 6.8, the four organs within radius 1 at height 1.7.
TEST_F(MeshPackTest, TheRelaxedPartsHaveTheirListedSizes) {
    Walk();
    buildMeshSets(device, sets);
    struct Extent {
        float radius = 0, low = 1e9f, high = -1e9f;
    };
    Extent extents[kMeshSetCount];
    for (unsigned i = 0; i < kMeshSetCount; ++i) {
        for (const KeyframeVertex& v : Contents<KeyframeVertex>(sets[i]->keyframeBuffers[0])) {
            extents[i].radius = std::max(extents[i].radius, std::hypot(v.x, v.z));
            extents[i].low = std::min(extents[i].low, v.y);
            extents[i].high = std::max(extents[i].high, v.y);
        }
    }
    EXPECT_NEAR(extents[0].radius, 6.8f, 0.3f);
    EXPECT_NEAR(extents[0].high, 4.5f, 0.2f);
    EXPECT_NEAR(extents[1].high, 3.0f, 0.2f);
    EXPECT_LT(extents[1].radius, extents[0].radius);
    EXPECT_NEAR(extents[2].radius, 6.8f, 0.5f);
    for (unsigned i = 3; i < kMeshSetCount; ++i) {
        EXPECT_LT(extents[i].radius, 1.0f) << i;
        EXPECT_NEAR((extents[i].low + extents[i].high) / 2, 1.7f, 0.15f) << i;
    }
}

// Joints 1 to 32 sit on the bell's rim in every keyframe (the last 32 vertices of the mesh are
// the rim ring), joints 33 to 64 above and inside them; joint 64 exists.
TEST_F(MeshPackTest, RimJointsMoveWithTheBellsEdge) {
    Walk();
    buildMeshSets(device, sets);
    const MeshSet& bell = *sets[0];
    for (unsigned k = 0; k < 10; ++k) {
        const auto vertices = Contents<KeyframeVertex>(bell.keyframeBuffers[k]);
        for (unsigned j = 0; j < 32; ++j) {
            const Vector3 rim = bell.jointOffsets[k * 64 + j];
            const KeyframeVertex& vertex = vertices[273 - 32 + j];
            EXPECT_NEAR(rim.x, vertex.x, 1e-4f) << k << ":" << j;
            EXPECT_NEAR(rim.y, vertex.y, 1e-4f) << k << ":" << j;
            EXPECT_NEAR(rim.z, vertex.z, 1e-4f) << k << ":" << j;
            const Vector3 inner = bell.jointOffsets[k * 64 + 32 + j];
            EXPECT_GT(inner.y, rim.y) << k << ":" << j;
            EXPECT_LT(std::hypot(inner.x, inner.z), std::hypot(rim.x, rim.z)) << k << ":" << j;
        }
        EXPECT_NE(bell.jointMatrices[k * 64 + 63]._41, 0.0f);
        EXPECT_EQ(bell.jointMatrices[k * 64 + 63]._44, 1.0f);
    }
    // Relaxed in keyframe 0: rim radius about 6.8 at height about 0.7; inner ring about 6.2 and 1.37.
    EXPECT_NEAR(std::hypot(bell.jointOffsets[0].x, bell.jointOffsets[0].z), 6.8f, 0.2f);
    EXPECT_NEAR(bell.jointOffsets[0].y, 0.7f, 0.1f);
    EXPECT_NEAR(std::hypot(bell.jointOffsets[32].x, bell.jointOffsets[32].z), 6.2f, 0.2f);
    EXPECT_NEAR(bell.jointOffsets[32].y, 1.37f, 0.1f);
    // Contracted in keyframe 3: the rim has drawn in.
    EXPECT_LT(std::hypot(bell.jointOffsets[3 * 64].x, bell.jointOffsets[3 * 64].z), 5.5f);

    const MeshSet& inner = *sets[1];
    for (unsigned j = 0; j < 12; ++j) {
        EXPECT_NEAR(std::hypot(inner.jointOffsets[j].x, inner.jointOffsets[j].z), 0.7f, 0.05f) << j;
        EXPECT_NEAR(inner.jointOffsets[j].y, 2.0f, 0.05f) << j;
    }
}

}  // namespace
