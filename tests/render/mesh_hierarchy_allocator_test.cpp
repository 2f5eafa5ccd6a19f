// MeshHierarchyAllocator: frame records, containers that gain normals, default and copied
// materials, adjacency and skinning data, and what it refuses.
#include "render/mesh_hierarchy_allocator.h"
#include "render/resource_data.h"
#include "tools/snapshot/snapshot_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using driftglow::render::findResourceData;
using driftglow::render::MeshContainerRecord;
using driftglow::render::MeshHierarchyAllocator;
using driftglow::render::ResourceData;

namespace {

// Hands the allocator small hand-made inputs and checks the records it returns, then destroys them
// through the same allocator. Triangle builds a one-face mesh in a given vertex format, MeshData
// wraps it as the loader would, and FakeSkin stands in for skinning data. Reference counts tie the
// tests together: each test that makes a mesh ends by expecting its own Release to reach 0, so a
// reference still held by the allocator or a container shows up as a failure.
ID3DXMesh* Triangle(DWORD fvf, IDirect3DDevice9* device = nullptr) {
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, 0, fvf, device, &mesh), S_OK);
    BYTE* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<LPVOID*>(&vertices));
    const float positions[3][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    // The step is the mesh's own vertex size, 20 bytes for position and texture coordinates or 24
    // for position and normal. Only the 12 position bytes at the front are written.
    for (int v = 0; v < 3; ++v) std::memcpy(vertices + v * mesh->GetNumBytesPerVertex(), positions[v], 12);
    mesh->UnlockVertexBuffer();
    WORD* indices = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<LPVOID*>(&indices));
    indices[0] = 0;
    indices[1] = 1;
    indices[2] = 2;
    mesh->UnlockIndexBuffer();
    return mesh;
}

// The type can differ from what the mesh really is, which the refusal test uses. No reference is
// added for the pointer stored here.
D3DXMESHDATA MeshData(ID3DXMesh* mesh, D3DXMESHDATATYPE type = D3DXMESHTYPE_MESH) {
    D3DXMESHDATA data{};
    data.Type = type;
    data.pMesh = mesh;
    return data;
}

// Counts references without ever deleting itself, because the test keeps it on the stack. It
// reports two bones but has a matrix for bone 0 only, so bone 1 takes the path for a missing
// offset.
class FakeSkin : public ID3DXSkinInfo {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    DWORD GetNumBones() override { return 2; }
    LPD3DXMATRIX GetBoneOffsetMatrix(DWORD bone) override { return bone == 0 ? &offset : nullptr; }

    ULONG references = 1;
    D3DXMATRIX offset{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
};

TEST(MeshHierarchyAllocatorTest, FramesCopyTheirNameAndStartAsIdentity) {
    MeshHierarchyAllocator allocator;
    const char name[] = "joint7";
    D3DXFRAME* frame = nullptr;
    ASSERT_EQ(allocator.CreateFrame(name, &frame), S_OK);
    EXPECT_STREQ(frame->Name, "joint7");
    // Equal text at a different address shows that the name was copied.
    EXPECT_NE(frame->Name, name);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(frame->TransformationMatrix, identity);
    EXPECT_EQ(frame->pMeshContainer, nullptr);
    EXPECT_EQ(frame->pFrameSibling, nullptr);
    EXPECT_EQ(frame->pFrameFirstChild, nullptr);
    EXPECT_EQ(allocator.DestroyFrame(frame), S_OK);

    ASSERT_EQ(allocator.CreateFrame(nullptr, &frame), S_OK);
    EXPECT_EQ(frame->Name, nullptr);
    allocator.DestroyFrame(frame);
}

TEST(MeshHierarchyAllocatorTest, AMeshWithoutNormalsIsClonedWithComputedNormals) {
    MeshHierarchyAllocator allocator;
    ID3DXMesh* mesh = Triangle(D3DFVF_XYZ | D3DFVF_TEX1);
    const D3DXMESHDATA data = MeshData(mesh);
    // One entry for each edge of the single face; 0xFFFFFFFF marks an edge with no neighbour.
    const DWORD adjacency[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    D3DXMESHCONTAINER* container = nullptr;
    ASSERT_EQ(allocator.CreateMeshContainer("Bell", &data, nullptr, nullptr, 0, adjacency, nullptr, &container), S_OK);
    ID3DXMesh* kept = container->MeshData.pMesh;
    EXPECT_NE(kept, mesh);
    EXPECT_EQ(kept->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    float* vertices = nullptr;
    kept->LockVertexBuffer(0, reinterpret_cast<LPVOID*>(&vertices));
    // Floats 0 to 2 are the position and 3 to 5 the normal, so index 5 is the z of the first
    // vertex's normal.
    EXPECT_EQ(vertices[5], -1.0f);  // (0,1,0) x (1,0,0) = (0,0,-1)
    kept->UnlockVertexBuffer();
    EXPECT_STREQ(container->Name, "Bell");
    EXPECT_EQ(std::memcmp(container->pAdjacency, adjacency, sizeof adjacency), 0);
    // No materials: one default grey one, with no texture.
    ASSERT_EQ(container->NumMaterials, 1u);
    EXPECT_EQ(container->pMaterials[0].MatD3D.Diffuse.r, 0.5f);
    EXPECT_EQ(container->pMaterials[0].MatD3D.Ambient.g, 0.5f);
    EXPECT_EQ(static_cast<MeshContainerRecord*>(container)->textures[0], nullptr);
    EXPECT_EQ(container->pEffects, nullptr);
    EXPECT_EQ(allocator.DestroyMeshContainer(container), S_OK);
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST(MeshHierarchyAllocatorTest, AMeshWithNormalsIsKeptAndMaterialsAreCopied) {
    MeshHierarchyAllocator allocator;
    ID3DXMesh* mesh = Triangle(D3DFVF_XYZ | D3DFVF_NORMAL);
    const D3DXMESHDATA data = MeshData(mesh);
    char texture[] = "no-such-texture.bmp";
    // Zeroed, so material 0 has no texture name while material 1 gets one that cannot be found; a
    // failed load must not fail the container.
    D3DXMATERIAL materials[2] = {};
    materials[0].MatD3D.Power = 7;
    materials[1].MatD3D.Diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
    materials[1].pTextureFilename = texture;
    FakeSkin skin;
    D3DXMESHCONTAINER* container = nullptr;
    ASSERT_EQ(allocator.CreateMeshContainer(nullptr, &data, materials, nullptr, 2, nullptr, &skin, &container), S_OK);
    // The format already has normals, so the same mesh is kept and not a clone.
    EXPECT_EQ(container->MeshData.pMesh, mesh);
    EXPECT_EQ(container->Name, nullptr);
    ASSERT_EQ(container->NumMaterials, 2u);
    EXPECT_EQ(container->pMaterials[0].MatD3D.Power, 7.0f);
    EXPECT_EQ(container->pMaterials[1].MatD3D.Diffuse.b, 0.3f);
    EXPECT_EQ(container->pMaterials[1].pTextureFilename, nullptr);                  // the name went to the loader
    EXPECT_EQ(static_cast<MeshContainerRecord*>(container)->textures[1], nullptr);  // and failed
    EXPECT_EQ(container->pAdjacency, nullptr);
    const auto* record = static_cast<MeshContainerRecord*>(container);
    ASSERT_EQ(record->boneCount, 2u);
    EXPECT_EQ(record->boneOffsets[0], skin.offset);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // FakeSkin returns null for bone 1, and identity takes its place.
    EXPECT_EQ(record->boneOffsets[1], identity);
    // The count starts at 1 and the container adds one; destroying the container below must bring
    // it back to 1.
    EXPECT_EQ(skin.references, 2u);
    allocator.DestroyMeshContainer(container);
    EXPECT_EQ(skin.references, 1u);
    EXPECT_EQ(mesh->Release(), 0u);
}

// A material's texture file is loaded from the first 260 characters of its name: the file sits at
// exactly that path, and the name given carries more after it.
TEST(MeshHierarchyAllocatorTest, TexturesLoadFromTheFirst260CharactersOfTheirName) {
    // The allocator is given no device, so the mesh made on this one is what leads it to a device
    // for the texture.
    driftglow::snapshot::SnapshotRenderer renderer(16, 16);
    ASSERT_NE(renderer.Device(), nullptr);
    // The process id keeps test runs that share a temporary folder apart.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("allocator_texture_" + std::to_string(::getpid()));
    // The long folder name takes up most of the length, so the file name stays short enough for
    // the file system. The empty last part adds the closing separator.
    std::string path = (folder / std::string(120, 'd') / "").string();
    // Keeps the unsigned subtraction below from wrapping: a folder path of 200 characters gets 56
    // letters and ".bmp", 260 in all.
    ASSERT_LT(path.size(), 250u);
    std::filesystem::create_directories(path);
    path += std::string(260 - path.size() - 4, 't') + ".bmp";
    ASSERT_EQ(path.size(), 260u);
    const ResourceData bitmap = findResourceData("RESJ", 111);
    ASSERT_NE(bitmap.bytes, nullptr);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // allocator looks for it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bitmap.bytes), bitmap.size);

    MeshHierarchyAllocator allocator;
    ID3DXMesh* mesh = Triangle(D3DFVF_XYZ | D3DFVF_NORMAL, renderer.Device());
    const D3DXMESHDATA data = MeshData(mesh);
    // 271 characters long. No file has this full name, so a texture can load only if the name is
    // cut at 260.
    std::string longer = path + "-beyond.bmp";
    D3DXMATERIAL material{};
    material.pTextureFilename = longer.data();
    D3DXMESHCONTAINER* container = nullptr;
    ASSERT_EQ(allocator.CreateMeshContainer("Bell", &data, &material, nullptr, 1, nullptr, nullptr, &container), S_OK);
    IDirect3DTexture9* texture = static_cast<MeshContainerRecord*>(container)->textures[0];
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    // Resource 111 is 128 texels wide, so this ties the texture to the file written above.
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(container->pMaterials[0].pTextureFilename, nullptr);
    allocator.DestroyMeshContainer(container);
    EXPECT_EQ(mesh->Release(), 0u);
    std::filesystem::remove_all(folder);
}

TEST(MeshHierarchyAllocatorTest, RefusesAnythingButAPlainMesh) {
    MeshHierarchyAllocator allocator;
    ID3DXMesh* mesh = Triangle(D3DFVF_XYZ);
    // The mesh itself is an ordinary one; only the type says progressive, so the refusal must come
    // from the type.
    const D3DXMESHDATA data = MeshData(mesh, D3DXMESHTYPE_PMESH);
    // Starts as a non-null pointer that is never followed, so the null below proves that the
    // allocator cleared it on failure.
    D3DXMESHCONTAINER* container = reinterpret_cast<D3DXMESHCONTAINER*>(mesh);
    EXPECT_EQ(allocator.CreateMeshContainer("x", &data, nullptr, nullptr, 0, nullptr, nullptr, &container), E_FAIL);
    EXPECT_EQ(container, nullptr);
    EXPECT_EQ(mesh->Release(), 0u);
}

}  // namespace
