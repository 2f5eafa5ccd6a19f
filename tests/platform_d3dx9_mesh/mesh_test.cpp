// ID3DXMesh: layouts, cloning between layouts and index widths, locks, reference counts and
// normal computation.
#include "platform/d3dx9/d3dx9_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

TEST(MeshTest, VertexSizesOfLayouts) {
    struct Case {
        DWORD fvf;
        UINT size;
    };
    // Sizes add up element by element: 12 bytes for a position, 12 for a normal, 4 for each colour
    // and 8 for a texture set unless its size bits say otherwise. Position, two colours and two
    // sets make 12 + 4 + 4 + 16 = 36. With the second set cut to one float, position and two sets
    // make 12 + 8 + 4 = 24. A size of 0 marks a layout that is refused.
    const Case cases[] = {
        {D3DFVF_XYZ, 12},
        {D3DFVF_XYZ | D3DFVF_NORMAL, 24},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2, 36},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 24},
        {D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE1(1), 24},
        {D3DFVF_XYZB2 | D3DFVF_NORMAL, 32},
        {D3DFVF_XYZ | D3DFVF_TEXCOORDSIZE3(0), 0},  // size bits for a set that is absent
        {D3DFVF_XYZ | D3DFVF_LASTBETA_UBYTE4, 0},
        {0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.size) << std::hex << c.fvf;
}

TEST(MeshTest, CreatesEmptyMeshesAndRefusesImpossibleOnes) {
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL, nullptr, &mesh), S_OK);
    EXPECT_EQ(mesh->GetNumFaces(), 2u);
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 24u);
    EXPECT_EQ(mesh->GetOptions(), D3DXMESH_MANAGED);
    // The mesh was created without a device. GetDevice still succeeds and must replace this
    // non-null marker, which is never dereferenced, with null.
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    EXPECT_EQ(mesh->GetDevice(&device), S_OK);
    EXPECT_EQ(device, nullptr);
    // AddRef and Release return the new count, and a new mesh starts at 1. After the Release that
    // returns 0 the pointer must not be used.
    EXPECT_EQ(mesh->AddRef(), 2u);
    EXPECT_EQ(mesh->Release(), 1u);
    EXPECT_EQ(mesh->Release(), 0u);

    EXPECT_EQ(D3DXCreateMeshFVF(0, 4, 0, D3DFVF_XYZ, nullptr, &mesh), D3DERR_INVALIDCALL);
    // mesh still held the address of the destroyed mesh, so this shows that a refused creation
    // clears the output.
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 0, 0, D3DFVF_XYZ, nullptr, &mesh), D3DERR_INVALIDCALL);
    // 16-bit indices can name vertices 0 to 65535, which makes 65536 the largest count. One more
    // is accepted below only with D3DXMESH_32BIT.
    EXPECT_EQ(D3DXCreateMeshFVF(1, 65537, 0, D3DFVF_XYZ, nullptr, &mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, 0, D3DFVF_XYZ | D3DFVF_LASTBETA_UBYTE4, nullptr, &mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 65537, D3DXMESH_32BIT, D3DFVF_XYZ, nullptr, &mesh), S_OK);
    mesh->Release();
}

// A position + texture mesh cloned to position + normal + texture: positions and texture
// coordinates carry over, the new normals are zero, 16-bit indices widen to 32 bits.
TEST(MeshTest, CloneCopiesSharedElementsAndZeroesNewOnes) {
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, 0, D3DFVF_XYZ | D3DFVF_TEX1, nullptr, &mesh), S_OK);
    float* vertices = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, reinterpret_cast<LPVOID*>(&vertices)), S_OK);
    // Five floats per vertex: three for the position and two for the texture coordinates.
    const float source[15] = {1, 2, 3, 0.25f, 0.5f, 4, 5, 6, 0.75f, 1, 7, 8, 9, 0, 0.125f};
    std::memcpy(vertices, source, sizeof source);
    mesh->UnlockVertexBuffer();
    WORD* indices = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<LPVOID*>(&indices)), S_OK);
    // The reversed order would expose a clone that numbered its vertices afresh instead of copying
    // the indices.
    indices[0] = 2;
    indices[1] = 1;
    indices[2] = 0;
    mesh->UnlockIndexBuffer();

    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_32BIT, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, nullptr, &clone), S_OK);
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 32u);
    float* copied = nullptr;
    ASSERT_EQ(clone->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<LPVOID*>(&copied)), S_OK);
    // Each vertex is now eight floats, and the texture coordinates move from float 3 to float 6 to
    // make room for the normal. A plain block copy would put them in the wrong place.
    const std::vector<float> expected = {1, 2, 3,     0, 0, 0, 0.25f, 0.5f, 4, 5, 6, 0,
                                         0, 0, 0.75f, 1, 7, 8, 9,     0,    0, 0, 0, 0.125f};
    EXPECT_EQ(std::vector<float>(copied, copied + 24), expected);
    clone->UnlockVertexBuffer();
    DWORD* wide = nullptr;
    ASSERT_EQ(clone->LockIndexBuffer(0, reinterpret_cast<LPVOID*>(&wide)), S_OK);
    EXPECT_EQ(std::vector<DWORD>(wide, wide + 3), (std::vector<DWORD>{2, 1, 0}));
    clone->UnlockIndexBuffer();

    // Back to a layout without texture coordinates: they are dropped.
    ID3DXMesh* narrow = nullptr;
    ASSERT_EQ(clone->CloneMeshFVF(0, D3DFVF_XYZ, nullptr, &narrow), S_OK);
    EXPECT_EQ(narrow->GetNumBytesPerVertex(), 12u);
    // Each clone carries its own reference, so all three meshes have to be released separately.
    narrow->Release();
    clone->Release();
    mesh->Release();
}

// Two triangles of a bent quad: the shared vertices get the normalised sum of both face normals.
TEST(MeshTest, ComputeNormalsSumsFaceNormalsPerVertex) {
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 4, 0, D3DFVF_XYZ | D3DFVF_NORMAL, nullptr, &mesh), S_OK);
    float* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<LPVOID*>(&vertices));
    const float positions[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    // A vertex is six floats, position then normal, so the step is 6. Only the 12 bytes of the
    // position are written, and the normals are left to D3DXComputeNormals.
    for (int v = 0; v < 4; ++v) std::memcpy(vertices + 6 * v, positions[v], 12);
    mesh->UnlockVertexBuffer();
    WORD* indices = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<LPVOID*>(&indices));
    const WORD faces[6] = {0, 1, 2, 0, 3, 1};  // face normals (0,0,-1) and (1,0,0)
    std::memcpy(indices, faces, sizeof faces);
    mesh->UnlockIndexBuffer();

    ASSERT_EQ(D3DXComputeNormals(mesh, nullptr), S_OK);
    mesh->LockVertexBuffer(0, reinterpret_cast<LPVOID*>(&vertices));
    const float half = std::sqrt(0.5f);
    // Vertices 0 and 1 belong to both faces: (0,0,-1) + (1,0,0) = (1,0,-1), which has length
    // sqrt(2), so each component becomes about 0.707 in size. Vertices 2 and 3 belong to one face
    // each and take its normal unchanged.
    const float expected[4][3] = {{half, 0, -half}, {half, 0, -half}, {0, 0, -1}, {1, 0, 0}};
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(vertices[6 * v + 3 + k], expected[v][k], 1e-6f) << v << "," << k;
    }
    mesh->UnlockVertexBuffer();

    // An index pointing past the vertices is refused rather than followed.
    mesh->LockIndexBuffer(0, reinterpret_cast<LPVOID*>(&indices));
    // With four vertices the valid indices are 0 to 3, so 4 is the smallest one that is out of
    // range.
    indices[5] = 4;
    mesh->UnlockIndexBuffer();
    EXPECT_EQ(D3DXComputeNormals(mesh, nullptr), D3DERR_INVALIDCALL);
    mesh->Release();

    ID3DXMesh* noNormals = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, 0, D3DFVF_XYZ, nullptr, &noNormals), S_OK);
    // This layout has no room for normals, and the call fails without adding them.
    EXPECT_EQ(D3DXComputeNormals(noNormals, nullptr), D3DERR_INVALIDCALL);
    noNormals->Release();
}

}  // namespace
