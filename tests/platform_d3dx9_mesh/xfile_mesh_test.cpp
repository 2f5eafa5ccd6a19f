// Mesh data objects: polygons split into triangles, normals that split vertices, texture
// coordinates, material lists and references, and meshes whose counts or indices lie.
#include "platform/d3dx9/d3dx9_errors.h"
#include "xfile/xfile_mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace driftglow::d3dx9 {
namespace {

HRESULT ReadFirstMesh(const std::string& text, XMeshData& data) {
    const std::string file = "xof 0303txt 0032" + text;
    XFileContent content;
    const HRESULT parsed = ParseXFile(file.data(), file.size(), content);
    if (FAILED(parsed)) return parsed;
    for (const XDataObject& object : content.objects) {
        if (object.templateName == "Mesh") return ReadXMesh(object, content, data);
    }
    return E_FAIL;
}

// A unit square as one quad plus a pentagon beside it.
const char* const kPolygons = R"(
Mesh Shapes {
  9;
  0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;,
  2;0;0;, 3;0;0;, 3.5;0.5;0;, 3;1;0;, 2;1;0;;
  2;
  4;0,1,2,3;,
  5;4,5,6,7,8;;
}
)";

TEST(XFileMeshTest, SplitsPolygonsIntoTriangleFans) {
    XMeshData data;
    ASSERT_EQ(ReadFirstMesh(kPolygons, data), S_OK);
    EXPECT_EQ(data.VertexCount(), 9u);
    ASSERT_EQ(data.FaceCount(), 5u);
    const std::vector<DWORD> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 4, 7, 8};
    EXPECT_EQ(data.indices, expected);
    EXPECT_TRUE(data.normals.empty());
    EXPECT_TRUE(data.texcoords.empty());
    EXPECT_TRUE(data.materials.empty());
    EXPECT_EQ(data.attributes, std::vector<DWORD>(5, 0));
}

TEST(XFileMeshTest, CornersWithOtherNormalsGetVertexCopiesAtTheEnd) {
    // Two triangles sharing the edge 1-2; the second uses a different normal at vertex 2.
    XMeshData data;
    ASSERT_EQ(ReadFirstMesh(R"(
Mesh {
  4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;;
  2; 3;0,1,2;, 3;2,1,3;;
  MeshNormals { 2; 0;0;1;, 0;1;0;; 2; 3;0,0,0;, 3;1,0,0;; }
  MeshTextureCoords { 4; 0;0;, 1;0;, 0;1;, 1;1;; }
})",
                            data),
              S_OK);
    ASSERT_EQ(data.VertexCount(), 5u);
    EXPECT_EQ(data.indices, (std::vector<DWORD>{0, 1, 2, 4, 1, 3}));
    // The copy of vertex 2 keeps its position and texture coordinates, with the other normal.
    EXPECT_EQ(std::vector<float>(data.positions.begin() + 12, data.positions.end()), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(std::vector<float>(data.texcoords.begin() + 8, data.texcoords.end()), (std::vector<float>{0, 1}));
    EXPECT_EQ(std::vector<float>(data.normals.begin() + 12, data.normals.end()), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(std::vector<float>(data.normals.begin() + 3, data.normals.begin() + 6), (std::vector<float>{0, 0, 1}));
    // Vertex 3 is only used with normal 0.
    EXPECT_EQ(std::vector<float>(data.normals.begin() + 9, data.normals.begin() + 12), (std::vector<float>{0, 0, 1}));
}

TEST(XFileMeshTest, OneNormalPerVertexKeepsTheVertexOrder) {
    XMeshData data;
    ASSERT_EQ(ReadFirstMesh(R"(
Mesh {
  4; 0;0;0;, 1;0;0;, 0;1;0;, 5;5;5;;
  1; 3;0,1,2;;
  MeshNormals { 4; 0;0;1;, 0;0;1;, 0;0;1;, 1;0;0;; 1; 3;0,1,2;; }
})",
                            data),
              S_OK);
    ASSERT_EQ(data.VertexCount(), 4u);  // the unused vertex stays, with its own normal
    EXPECT_EQ(std::vector<float>(data.normals.begin() + 9, data.normals.end()), (std::vector<float>{1, 0, 0}));
}

TEST(XFileMeshTest, ReadsMaterialListsWithChildrenAndReferences) {
    XMeshData data;
    ASSERT_EQ(ReadFirstMesh(R"(
Material Red { 1;0;0;1;; 5; 1;1;1;; 0;0;0;; }
Mesh {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
  3; 3;0,1,2;, 3;0,2,3;, 4;0,1,2,3;;
  MeshMaterialList { 2; 2; 1, 0;
    { Red }
    Material { 0;0;1;0.5;; 2; 0;0;0;; 0;0;0;; TextureFilename { "blue.bmp"; } }
  }
})",
                            data),
              S_OK);
    ASSERT_EQ(data.materials.size(), 2u);
    EXPECT_FLOAT_EQ(data.materials[0].diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(data.materials[0].power, 5.0f);
    EXPECT_FALSE(data.materials[0].hasTexture);
    EXPECT_FLOAT_EQ(data.materials[1].diffuse[3], 0.5f);
    EXPECT_EQ(data.materials[1].textureFilename, "blue.bmp");
    // Face 2 (a quad, two triangles) repeats the last listed material.
    EXPECT_EQ(data.attributes, (std::vector<DWORD>{1, 0, 0, 0}));
}

TEST(XFileMeshTest, RefusesMeshesThatDoNotAddUp) {
    const char* const meshes[] = {
        "Mesh { 3; 0;0;0;, 1;0;0;; 1; 3;0,1,2;; }",                   // fewer vertices than counted
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }",           // index out of range
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }",             // a face of two corners
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 3;0,1,2;; }",           // fewer faces than counted
        "Mesh { 4000000000; 0;0;0;; 1; 3;0,0,0;; }",                  // absurd vertex count
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 4000000000;0,1,2;; }",  // absurd corner count
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1; Material { 1;1;1;1;; 1; 0;0;0;; "
        "0;0;0;; } } }",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 2; 1; 0; Material { 1;1;1;1;; 1; 0;0;0;; "
        "0;0;0;; } } }",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 2; 0, 0; Material { 1;1;1;1;; 1; 0;0;0;; "
        "0;0;0;; } } }",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0; { Missing } } }",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0; Material { 1;1;1;; } } }",
        "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1.5,2;; }",  // a float where an index belongs
    };
    for (const char* mesh : meshes) {
        XMeshData data;
        EXPECT_EQ(ReadFirstMesh(mesh, data), D3DXERR_INVALIDDATA) << mesh;
    }
}

}  // namespace
}  // namespace driftglow::d3dx9
