// The allocator the mesh pack's X files are loaded with: plain frame and mesh-container records,
// names copied, meshes given normals when they lack them, materials copied (a default one when
// there are none) with one texture per material, adjacency and skinning data kept.
#pragma once

#include "platform/d3dx9/d3dx9.h"

namespace driftglow::render {

// The platform frame layout as this allocator makes it.
struct FrameRecord : D3DXFRAME {};

// The platform mesh-container layout plus the textures of its materials (one entry per material,
// null where a material has no texture or it failed to load) and the bone offsets of its skin.
struct MeshContainerRecord : D3DXMESHCONTAINER {
    IDirect3DTexture9** textures;
    DWORD boneCount;
    D3DXMATRIX* boneOffsets;
};

class MeshHierarchyAllocator : public ID3DXAllocateHierarchy {
public:
    HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) override;
    HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE* effectInstances, DWORD materialCount, const DWORD* adjacency,
                                LPD3DXSKININFO skinInfo, LPD3DXMESHCONTAINER* newMeshContainer) override;
    HRESULT DestroyFrame(LPD3DXFRAME frame) override;
    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER container) override;
};

}  // namespace driftglow::render
