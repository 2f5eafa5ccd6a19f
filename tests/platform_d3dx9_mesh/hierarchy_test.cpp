// The hierarchy loader with an allocator: frames, transformations, containers and materials in
// file order, undoing partial loads, and the table of hostile files, through the whole loader.
#include "platform/d3dx9/d3dx9_mesh.h"
#include "platform/d3dx9/xfile_writer.h"
#include "tests/platform_d3dx9_mesh/recording_allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace driftglow::d3dx9 {
namespace {

using testing::RecordingAllocator;

// The tests rely on this text in several ways. The header line takes 17 characters including its
// line feed, and the binary test cuts off exactly that many. Loading it makes six creations, five
// frames and one container, which sets the loop bound in the allocator failure test.
const char* const kScene = R"(xof 0303txt 0032
Frame Scene_Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Frame GroundPlane { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-20,0,1;; } }
  Frame Body {
    FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1.5,2.5,3.5,1;; }
    Mesh Square {
      4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
      1; 4;0,1,2,3;;
      MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }
      MeshMaterialList { 1; 1; 0; Material { 1;1;1;1;; 4; 0;0;0;; 0;0;0;; TextureFilename { "square.bmp"; } } }
    }
    Frame joint1 { }
  }
}
Frame Second { }
)";

// Loads with no device, no user data loader and no animation output. On success the caller owns
// the tree and must destroy it with the same allocator.
HRESULT Load(const std::string& file, RecordingAllocator& allocator, D3DXFRAME** root, DWORD options = 0) {
    return D3DXLoadMeshHierarchyFromXInMemory(file.data(), static_cast<DWORD>(file.size()), options, nullptr,
                                              &allocator, nullptr, root, nullptr);
}

TEST(HierarchyTest, BuildsFramesAndContainersInFileOrder) {
    RecordingAllocator allocator;
    D3DXFRAME* root = nullptr;
    ASSERT_EQ(Load(kScene, allocator, &root), S_OK);
    // A parent is created before its contents, and the contents follow in file order, so the
    // container comes between Body and joint1.
    EXPECT_EQ(allocator.calls, (std::vector<std::string>{"frame Scene_Root", "frame GroundPlane", "frame Body",
                                                         "container Square", "frame joint1", "frame Second"}));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name, "Scene_Root");
    // The second top-level frame becomes a sibling of the first, so the returned root is also the
    // head of a list.
    ASSERT_NE(root->pFrameSibling, nullptr);
    EXPECT_STREQ(root->pFrameSibling->Name, "Second");
    const D3DXFRAME* ground = root->pFrameFirstChild;
    ASSERT_NE(ground, nullptr);
    // Matrices are for row vectors, so the translation lies in the fourth row: _41, _42 and _43
    // hold x, y and z.
    EXPECT_FLOAT_EQ(ground->TransformationMatrix._42, -20.0f);
    const D3DXFRAME* body = ground->pFrameSibling;
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->TransformationMatrix._41, 1.5f);
    EXPECT_FLOAT_EQ(body->TransformationMatrix._43, 3.5f);
    EXPECT_STREQ(body->pFrameFirstChild->Name, "joint1");

    const D3DXMESHCONTAINER* container = body->pMeshContainer;
    ASSERT_NE(container, nullptr);
    ID3DXMesh* mesh = container->MeshData.pMesh;
    EXPECT_EQ(container->MeshData.Type, D3DXMESHTYPE_MESH);
    // The vertex layout follows from what the file contains: texture coordinates are present and
    // normals are not, so no normals are added.
    EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_TEX1);
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    // The four-cornered face is split as a fan from its first corner, giving 0,1,2 and 0,2,3.
    EXPECT_EQ(mesh->GetNumFaces(), 2u);
    EXPECT_EQ(mesh->GetOptions(), 0u);
    ASSERT_EQ(allocator.lastMaterials.size(), 1u);
    EXPECT_FLOAT_EQ(allocator.lastMaterials[0].MatD3D.Power, 4.0f);
    EXPECT_EQ(allocator.lastTextureNames, std::vector<std::string>{"square.bmp"});
    // The quad's two triangles share the diagonal 0-2.
    EXPECT_EQ(allocator.lastAdjacency, (std::vector<DWORD>{0xFFFFFFFF, 0xFFFFFFFF, 1, 0, 0xFFFFFFFF, 0xFFFFFFFF}));

    WORD* indices = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<LPVOID*>(&indices)), S_OK);
    EXPECT_EQ(std::vector<WORD>(indices, indices + 6), (std::vector<WORD>{0, 1, 2, 0, 2, 3}));
    mesh->UnlockIndexBuffer();

    // Destroying the root has to reach its siblings as well as its children, or the frame Second
    // would still be counted as live.
    EXPECT_EQ(D3DXFrameDestroy(root, &allocator), S_OK);
    EXPECT_EQ(allocator.live, 0);
}

TEST(HierarchyTest, ReadsCompressedBinaryFilesAndHonoursThirtyTwoBitIndices) {
    XFileWriter writer;
    writer.StandardTemplates();
    // The text header is cut off because only the objects are handed to the writer, which produces
    // the header of the binary file itself.
    ASSERT_TRUE(writer.Text(std::string(kScene).substr(17)));
    const std::vector<BYTE> file = writer.File(true, 64);
    RecordingAllocator allocator;
    D3DXFRAME* root = nullptr;
    ASSERT_EQ(D3DXLoadMeshHierarchyFromXInMemory(file.data(), static_cast<DWORD>(file.size()), D3DXMESH_32BIT, nullptr,
                                                 &allocator, nullptr, &root, nullptr),
              S_OK);
    // GroundPlane is the first child of the root, and Body, which holds the mesh, is its sibling.
    ID3DXMesh* mesh = root->pFrameFirstChild->pFrameSibling->pMeshContainer->MeshData.pMesh;
    EXPECT_EQ(mesh->GetOptions(), D3DXMESH_32BIT);
    // With D3DXMESH_32BIT the buffer must be read as DWORDs. Read as WORDs, the same indices would
    // show a zero after each value.
    DWORD* indices = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(0, reinterpret_cast<LPVOID*>(&indices)), S_OK);
    EXPECT_EQ(std::vector<DWORD>(indices, indices + 6), (std::vector<DWORD>{0, 1, 2, 0, 2, 3}));
    mesh->UnlockIndexBuffer();
    D3DXFrameDestroy(root, &allocator);
    EXPECT_EQ(allocator.live, 0);
}

TEST(HierarchyTest, AMeshOutsideAFrameGetsAnUnnamedFrame) {
    RecordingAllocator allocator;
    D3DXFRAME* root = nullptr;
    ASSERT_EQ(Load("xof 0303txt 0032 Mesh Loose { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }", allocator, &root), S_OK);
    // The frame made up for the loose mesh has a null name, not an empty one, so code that reads
    // names must allow for null.
    EXPECT_EQ(root->Name, nullptr);
    ASSERT_NE(root->pMeshContainer, nullptr);
    EXPECT_STREQ(root->pMeshContainer->Name, "Loose");
    D3DXFrameDestroy(root, &allocator);
    EXPECT_EQ(allocator.live, 0);
}

// An allocator failure at any point stops the load with that failure and frees what was built.
TEST(HierarchyTest, AnAllocatorFailureUndoesThePartialTree) {
    // The scene makes six creations, so 0 to 5 fails each of them once, including the container at
    // 3. A scene with more objects needs a higher bound.
    for (int failing = 0; failing < 6; ++failing) {
        RecordingAllocator allocator;
        allocator.failOnCreation = failing;
        D3DXFRAME* root = reinterpret_cast<D3DXFRAME*>(&allocator);
        EXPECT_EQ(Load(kScene, allocator, &root), E_OUTOFMEMORY) << failing;
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(allocator.live, 0) << failing;
    }
}

TEST(HierarchyTest, RefusesBadArguments) {
    RecordingAllocator allocator;
    D3DXFRAME* root = nullptr;
    // The file is valid, so the missing allocator is the only reason for the first refusal.
    const std::string file = kScene;
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXInMemory(file.data(), static_cast<DWORD>(file.size()), 0, nullptr, nullptr,
                                                 nullptr, &root, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadMeshHierarchyFromXInMemory(nullptr, 10, 0, nullptr, &allocator, nullptr, &root, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXFrameDestroy(nullptr, &allocator), D3DERR_INVALIDCALL);
    // Arguments are checked before anything is built, so the allocator has not been called at all.
    EXPECT_TRUE(allocator.calls.empty());
}

// Whole files that must fail without a crash, a leak or a half-built tree.
TEST(HierarchyTest, RefusesHostileFiles) {
    // Frame A is left open on purpose, and each ending has to supply its closing brace. The first
    // ending lacks it and the second has one too many.
    const std::string frame =
        "xof 0303txt 0032 Frame A { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; } ";
    const char* const endings[] = {
        "Frame B { }",  // unbalanced braces
        "Frame B { } } }",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,9;; } }",  // index out of range
        "Mesh { 99999999; 0;0;0;; 1; 3;0,0,0;; } }",           // huge count
        "Mesh { 0; ; 0; ; } }",                                // an empty mesh
        "Frame B { FrameTransformMatrix { 1, 2, 3; } } }",     // short matrix
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 3; 0;0;1;; 1; 3;0,1,2;; } } }",
    };
    for (const char* ending : endings) {
        RecordingAllocator allocator;
        D3DXFRAME* root = nullptr;
        // Frame A comes before the bad part, so it may already exist when the error is found. The
        // null root and the zero count show that it was undone.
        EXPECT_EQ(Load(frame + ending, allocator, &root), D3DXERR_INVALIDDATA) << ending;
        EXPECT_EQ(root, nullptr) << ending;
        EXPECT_EQ(allocator.live, 0) << ending;
    }
    RecordingAllocator allocator;
    D3DXFRAME* root = nullptr;
    // A file that holds only a template describes no frame or mesh, and that counts as invalid
    // data, not as an empty tree.
    EXPECT_EQ(Load("xof 0303txt 0032 template T { DWORD x; }", allocator, &root), D3DXERR_INVALIDDATA);
}

TEST(HierarchyTest, SixteenBitIndicesCannotNameMoreThan65536Vertices) {
    std::string file = "xof 0303txt 0032 Mesh { 65537; ";
    for (int i = 0; i < 65537; ++i) file += "0;0;0;,";
    // The last index, 65536, is valid for 65537 vertices but is one more than a WORD can hold.
    file += "; 1; 3;0,1,65536;; }";
    RecordingAllocator allocator;
    D3DXFRAME* root = nullptr;
    EXPECT_EQ(Load(file, allocator, &root), D3DXERR_INVALIDDATA);
    // The same file loads once 32-bit indices are asked for, so the index width alone caused the
    // refusal above.
    ASSERT_EQ(Load(file, allocator, &root, D3DXMESH_32BIT), S_OK);
    EXPECT_EQ(root->pMeshContainer->MeshData.pMesh->GetNumVertices(), 65537u);
    D3DXFrameDestroy(root, &allocator);
    EXPECT_EQ(allocator.live, 0);
}

}  // namespace
}  // namespace driftglow::d3dx9
