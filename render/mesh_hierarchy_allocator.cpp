// MeshHierarchyAllocator. Allocation failures are answered with E_OUTOFMEMORY, never thrown;
// a half-built container is freed through DestroyMeshContainer, which copes with every field
// still empty.
#include "render/mesh_hierarchy_allocator.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace driftglow::render {

namespace {

// Longest texture file name handed to the texture loader.
constexpr std::size_t kMaxTextureName = 260;

// A private copy of a name; null stays null. False only when memory ran out.
bool copyName(LPCSTR name, LPSTR& copy) {
    // Cleared before anything can return, so a null name and a failed allocation both leave a
    // pointer that `delete[]` accepts.
    copy = nullptr;
    if (name == nullptr) return true;
    const std::size_t length = std::strlen(name);
    copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr) return false;
    std::memcpy(copy, name, length + 1);
    return true;
}

// The mesh the container keeps: the given one, or a copy with normals computed when it has none.
HRESULT meshWithNormals(ID3DXMesh* mesh, ID3DXMesh** kept) {
    const DWORD fvf = mesh->GetFVF();
    if (fvf & D3DFVF_NORMAL) {
        // Takes a reference of its own, because DestroyMeshContainer releases the kept mesh once
        // whether it is the given mesh or a clone.
        mesh->AddRef();
        *kept = mesh;
        return S_OK;
    }
    IDirect3DDevice9* device = nullptr;
    mesh->GetDevice(&device);
    const HRESULT result = mesh->CloneMeshFVF(mesh->GetOptions(), fvf | D3DFVF_NORMAL, device, kept);
    // GetDevice added a reference; it is given back before the clone's result is tested, so both
    // outcomes return it.
    if (device) device->Release();
    if (FAILED(result)) return result;
    D3DXComputeNormals(*kept, nullptr);
    return S_OK;
}

HRESULT copyMaterials(const D3DXMATERIAL* materials, DWORD materialCount, IDirect3DDevice9* device,
                      MeshContainerRecord& container) {
    // At least one material is kept, so a mesh without materials ends up with NumMaterials 1 and
    // the default entry filled in below.
    const DWORD count = std::max<DWORD>(materialCount, 1);
    // The trailing parentheses zero both arrays. Null texture entries matter most:
    // DestroyMeshContainer releases those that are not null, even when filling stopped halfway.
    container.pMaterials = new (std::nothrow) D3DXMATERIAL[count]();
    container.textures = new (std::nothrow) IDirect3DTexture9*[count]();
    if (container.pMaterials == nullptr || container.textures == nullptr) return E_OUTOFMEMORY;
    // Set only once both arrays exist, since DestroyMeshContainer uses this count to walk the
    // textures. If just one allocation succeeded, the count is still 0 and that array is simply
    // deleted.
    container.NumMaterials = count;
    if (materialCount == 0) {
        D3DMATERIAL9& material = container.pMaterials[0].MatD3D;
        material.Diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
        material.Ambient = material.Diffuse;
        return S_OK;
    }
    for (DWORD i = 0; i < count; ++i) {
        container.pMaterials[i] = materials[i];
        const LPCSTR fileName = materials[i].pTextureFilename;
        if (fileName != nullptr) {
            // The buffer is one byte longer than the copy limit and starts zeroed, because strncpy
            // adds no terminator when it fills its limit: a 300-character name is cut to 260 and
            // still ends in 0.
            char bounded[kMaxTextureName + 1] = {};
            std::strncpy(bounded, fileName, kMaxTextureName);
            // A texture that can't be loaded doesn't fail the container; its entry stays null and
            // the material is kept.
            if (FAILED(D3DXCreateTextureFromFileA(device, bounded, &container.textures[i]))) {
                container.textures[i] = nullptr;
            }
        }
        // The struct copy above also copied a pointer to a string the container does not own, and
        // DestroyMeshContainer frees no file names, so the pointer is dropped once the texture has
        // been tried.
        container.pMaterials[i].pTextureFilename = nullptr;
    }
    return S_OK;
}

HRESULT keepSkin(LPD3DXSKININFO skinInfo, MeshContainerRecord& container) {
    if (skinInfo == nullptr) return S_OK;
    container.pSkinInfo = skinInfo;
    // Pointer and reference are both in place before the allocation below can fail, so the release
    // on the failure path matches this AddRef.
    skinInfo->AddRef();
    const DWORD bones = skinInfo->GetNumBones();
    container.boneOffsets = new (std::nothrow) D3DXMATRIX[bones];
    if (container.boneOffsets == nullptr) return E_OUTOFMEMORY;
    container.boneCount = bones;
    for (DWORD bone = 0; bone < bones; ++bone) {
        const D3DXMATRIX* offset = skinInfo->GetBoneOffsetMatrix(bone);
        // The new matrices are not initialised, so each must be written: a bone without an offset
        // gets the identity.
        if (offset != nullptr)
            container.boneOffsets[bone] = *offset;
        else
            D3DXMatrixIdentity(&container.boneOffsets[bone]);
    }
    return S_OK;
}

}  // namespace

HRESULT MeshHierarchyAllocator::CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) {
    *newFrame = nullptr;
    FrameRecord* frame = new (std::nothrow) FrameRecord{};
    if (frame == nullptr) return E_OUTOFMEMORY;
    if (!copyName(name, frame->Name)) {
        delete frame;
        return E_OUTOFMEMORY;
    }
    // The braces above null the links but do not make a usable transform; a frame given no matrix
    // of its own then leaves its children where they are.
    D3DXMatrixIdentity(&frame->TransformationMatrix);
    *newFrame = frame;
    return S_OK;
}

HRESULT MeshHierarchyAllocator::CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData,
                                                    const D3DXMATERIAL* materials, const D3DXEFFECTINSTANCE*,
                                                    DWORD materialCount, const DWORD* adjacency,
                                                    LPD3DXSKININFO skinInfo, LPD3DXMESHCONTAINER* newMeshContainer) {
    *newMeshContainer = nullptr;
    // A vertex layout that has no FVF equivalent reports 0 and is refused here, because the normal
    // test and the cloning both work on FVF codes.
    if (meshData == nullptr || meshData->Type != D3DXMESHTYPE_MESH || meshData->pMesh == nullptr ||
        meshData->pMesh->GetFVF() == 0) {
        return E_FAIL;
    }
    ID3DXMesh* mesh = meshData->pMesh;
    MeshContainerRecord* container = new (std::nothrow) MeshContainerRecord{};
    if (container == nullptr) return E_OUTOFMEMORY;
    // From here on each failure goes through this lambda. The container was created zeroed, so
    // DestroyMeshContainer can tell the fields already filled from those still empty.
    const auto fail = [&](HRESULT result) {
        DestroyMeshContainer(container);
        return result;
    };
    if (!copyName(name, container->Name)) return fail(E_OUTOFMEMORY);
    container->MeshData.Type = D3DXMESHTYPE_MESH;
    HRESULT result = meshWithNormals(mesh, &container->MeshData.pMesh);
    if (FAILED(result)) return fail(result);

    IDirect3DDevice9* device = nullptr;
    mesh->GetDevice(&device);
    result = copyMaterials(materials, materialCount, device, *container);
    if (device) device->Release();
    if (FAILED(result)) return fail(result);

    if (adjacency != nullptr) {
        // Adjacency holds three neighbour entries per face, one per edge: 100 faces need 300
        // DWORDs. Cloning for normals keeps the faces, so the count from the given mesh fits the
        // kept one.
        const std::size_t entries = 3 * static_cast<std::size_t>(mesh->GetNumFaces());
        container->pAdjacency = new (std::nothrow) DWORD[entries];
        if (container->pAdjacency == nullptr) return fail(E_OUTOFMEMORY);
        std::copy(adjacency, adjacency + entries, container->pAdjacency);
    }
    result = keepSkin(skinInfo, *container);
    if (FAILED(result)) return fail(result);
    *newMeshContainer = container;
    return S_OK;
}

// Frees this one record only; D3DXFrameDestroy walks the hierarchy and calls in here for each
// frame. The cast matters because the base has no virtual destructor, so the record must be
// deleted as the type CreateFrame made.
HRESULT MeshHierarchyAllocator::DestroyFrame(LPD3DXFRAME frame) {
    delete[] frame->Name;
    delete static_cast<FrameRecord*>(frame);
    return S_OK;
}

HRESULT MeshHierarchyAllocator::DestroyMeshContainer(LPD3DXMESHCONTAINER base) {
    MeshContainerRecord* container = static_cast<MeshContainerRecord*>(base);
    delete[] container->Name;
    delete[] container->pMaterials;
    delete[] container->pAdjacency;
    delete[] container->boneOffsets;
    if (container->textures != nullptr) {
        for (DWORD i = 0; i < container->NumMaterials; ++i) {
            if (container->textures[i] != nullptr) container->textures[i]->Release();
        }
        delete[] container->textures;
    }
    if (container->MeshData.pMesh != nullptr) container->MeshData.pMesh->Release();
    if (container->pSkinInfo != nullptr) container->pSkinInfo->Release();
    delete container;
    return S_OK;
}

}  // namespace driftglow::render
