// Fuzzes the X-file hierarchy loader end to end (header, MSZIP, tokens, objects, meshes,
// allocator calls): any bytes must load or be refused with D3DXERR_INVALIDDATA, never crash or
// read out of bounds, and a loaded tree must free every frame and container it was given.
#include "platform/d3dx9/d3dx9_mesh.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class CountingAllocator : public ID3DXAllocateHierarchy {
public:
    int live = 0;

    HRESULT CreateFrame(LPCSTR, LPD3DXFRAME* frame) override {
        *frame = new D3DXFRAME{};
        ++live;
        return S_OK;
    }
    HRESULT CreateMeshContainer(LPCSTR, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE*, DWORD materialCount, const DWORD* adjacency, LPD3DXSKININFO,
                                LPD3DXMESHCONTAINER* container) override {
        // Touch everything the loader hands over, so a bad pointer or length shows under ASan.
        ID3DXMesh* mesh = meshData->pMesh;
        volatile DWORD sum = 0;
        for (DWORD i = 0; i < 3 * mesh->GetNumFaces(); ++i) sum = sum + adjacency[i];
        for (DWORD i = 0; i < materialCount; ++i) {
            if (materials[i].pTextureFilename) sum = sum + static_cast<BYTE>(materials[i].pTextureFilename[0]);
        }
        *container = new D3DXMESHCONTAINER{};
        (*container)->MeshData = *meshData;
        mesh->AddRef();
        ++live;
        return S_OK;
    }
    HRESULT DestroyFrame(LPD3DXFRAME frame) override {
        delete frame;
        --live;
        return S_OK;
    }
    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER container) override {
        container->MeshData.pMesh->Release();
        delete container;
        --live;
        return S_OK;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CountingAllocator allocator;
    D3DXFRAME* root = nullptr;
    const HRESULT result = D3DXLoadMeshHierarchyFromXInMemory(data, static_cast<DWORD>(size), 0, nullptr, &allocator,
                                                              nullptr, &root, nullptr);
    if (result == S_OK) {
        if (root == nullptr) std::abort();
        D3DXFrameDestroy(root, &allocator);
    } else if (result != D3DXERR_INVALIDDATA || root != nullptr) {
        std::abort();
    }
    if (allocator.live != 0) std::abort();
    return 0;
}
