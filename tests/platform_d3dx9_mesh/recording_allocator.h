// A test allocator for hierarchy loads: it makes plain records, remembers every call in order,
// can be told to fail its n-th creation, and counts what is still alive so leaks show.
#pragma once

#include "platform/d3dx9/d3dx9_mesh.h"

#include <cstring>
#include <string>
#include <vector>

namespace driftglow::d3dx9::testing {

// Each Create call logs itself first, then may fail, then allocates and raises live. The matching
// Destroy call logs, frees and lowers it, so live is 0 once everything made has been destroyed.
class RecordingAllocator : public ID3DXAllocateHierarchy {
public:
    std::vector<std::string> calls;  // "frame NAME", "container NAME", "destroy frame NAME", ...
    // The count starts at 0 and only grows, so -1 never matches. A value of 1 fails the second
    // creation alone; later ones succeed again.
    int failOnCreation = -1;         // 0-based index among CreateFrame / CreateMeshContainer calls
    int live = 0;
    std::vector<D3DXMATERIAL> lastMaterials;
    std::vector<std::string> lastTextureNames;
    std::vector<DWORD> lastAdjacency;

    HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* frame) override {
        calls.push_back("frame " + Label(name));
        // The call is already logged here, so a failed creation still shows in calls, but live
        // stays unchanged.
        if (creations_++ == failOnCreation) return E_OUTOFMEMORY;
        auto* made = new D3DXFRAME{};
        made->Name = Copy(name);
        made->TransformationMatrix = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        *frame = made;
        ++live;
        return S_OK;
    }

    HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE*, DWORD materialCount, const DWORD* adjacency, LPD3DXSKININFO,
                                LPD3DXMESHCONTAINER* container) override {
        calls.push_back("container " + Label(name));
        if (creations_++ == failOnCreation) return E_OUTOFMEMORY;
        lastMaterials.assign(materials, materials + materialCount);
        // The copied materials still hold the caller's filename pointers, so the names are also
        // kept as strings that outlive the call.
        lastTextureNames.clear();
        for (const D3DXMATERIAL& material : lastMaterials) {
            lastTextureNames.push_back(Label(material.pTextureFilename));
        }
        // Three entries per face, one for each edge.
        lastAdjacency.assign(adjacency, adjacency + 3 * meshData->pMesh->GetNumFaces());
        auto* made = new D3DXMESHCONTAINER{};
        made->Name = Copy(name);
        made->MeshData = *meshData;
        // The container holds its own reference to the mesh, which DestroyMeshContainer releases.
        made->MeshData.pMesh->AddRef();
        *container = made;
        ++live;
        return S_OK;
    }

    HRESULT DestroyFrame(LPD3DXFRAME frame) override {
        // The label must be built before the name is freed. Only this frame goes; its children and
        // siblings are left to the caller.
        calls.push_back("destroy frame " + Label(frame->Name));
        delete[] frame->Name;
        delete frame;
        --live;
        return S_OK;
    }

    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER container) override {
        calls.push_back("destroy container " + Label(container->Name));
        container->MeshData.pMesh->Release();
        delete[] container->Name;
        delete container;
        --live;
        return S_OK;
    }

private:
    static std::string Label(LPCSTR name) { return name ? name : "(none)"; }
    // The copy is made with new[], so the Destroy methods free it with delete[]. A null name stays
    // null, and delete[] accepts that.
    static LPSTR Copy(LPCSTR name) {
        if (name == nullptr) return nullptr;
        auto* copy = new char[std::strlen(name) + 1];
        std::strcpy(copy, name);
        return copy;
    }
    int creations_ = 0;
};

}  // namespace driftglow::d3dx9::testing
