// The layer's ID3DXMesh (vertices, indices and face attributes in system memory, laid out by an
// FVF code) and the FVF description that cloning and normal computation read.
#pragma once

#include "platform/d3dx9/d3dx9_mesh.h"

#include <cstddef>

namespace driftglow::d3dx9 {

constexpr UINT kMaxFvfTextureSets = 8;

// Where each element of an FVF vertex lies; -1 for an element the layout lacks.
struct FvfLayout {
    bool valid = false;
    UINT size = 0;
    UINT positionSize = 0;
    int position = -1;
    int normal = -1;
    int pointSize = -1;
    int diffuse = -1;
    int specular = -1;
    UINT textureSets = 0;
    int texture[kMaxFvfTextureSets] = {};
    UINT textureSize[kMaxFvfTextureSets] = {};  // bytes
};
FvfLayout DescribeFvf(DWORD fvf);

// D3DXCreateMeshFVF's work: D3DERR_INVALIDCALL for an unknown layout, no faces or vertices, or
// more vertices than 16-bit indices can name without D3DXMESH_32BIT; E_OUTOFMEMORY when the data
// cannot be had.
HRESULT CreateMesh(DWORD faceCount, DWORD vertexCount, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                   ID3DXMesh** mesh);

// Reads and writes entry i of a locked index buffer of the given options' width.
DWORD ReadIndex(const void* indices, DWORD options, std::size_t i);
void WriteIndex(void* indices, DWORD options, std::size_t i, DWORD value);

}  // namespace driftglow::d3dx9
