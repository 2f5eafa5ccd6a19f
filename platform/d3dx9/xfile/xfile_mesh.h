// Turns a "Mesh" data object into triangle lists: positions, faces (quadrilaterals and larger
// polygons split into fans), MeshNormals, MeshTextureCoords and MeshMaterialList with its
// Materials and TextureFilenames. Every count and index is checked against what the object holds.
#pragma once

#include "xfile/xfile_parser.h"

#include <string>
#include <vector>

namespace driftglow::d3dx9 {

struct XMaterial {
    float diffuse[4] = {};
    float power = 0.0f;
    float specular[3] = {};
    float emissive[3] = {};
    bool hasTexture = false;
    std::string textureFilename;
};

// The mesh as the loader hands it on. Vertices come in file order; a vertex whose face corners
// use different normals is duplicated once per extra normal, the copies appended at the end.
struct XMeshData {
    std::vector<float> positions;   // 3 per vertex
    std::vector<float> normals;     // 3 per vertex; empty when the mesh has no MeshNormals
    std::vector<float> texcoords;   // 2 per vertex; empty when the mesh has no MeshTextureCoords
    std::vector<DWORD> indices;     // 3 per triangle
    std::vector<DWORD> attributes;  // material index per triangle
    std::vector<XMaterial> materials;

    std::size_t VertexCount() const { return positions.size() / 3; }
    std::size_t FaceCount() const { return attributes.size(); }
};

// file resolves references to materials declared at the top level. S_OK or D3DXERR_INVALIDDATA.
HRESULT ReadXMesh(const XDataObject& mesh, const XFileContent& file, XMeshData& data);

}  // namespace driftglow::d3dx9
