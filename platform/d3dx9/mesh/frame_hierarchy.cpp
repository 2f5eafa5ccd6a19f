// The X-file hierarchy loader and D3DXFrameDestroy. Every frame and container comes from the
// caller's allocator and is linked into the tree as soon as it exists, so one D3DXFrameDestroy
// of the partial tree undoes a load that fails halfway.
#include "mesh/mesh.h"
#include "xfile/xfile_mesh.h"
#include "xfile/xfile_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace driftglow::d3dx9 {
namespace {

// Loads an X file from memory into a tree of frames with meshes attached, and takes such trees
// down again. The file is parsed first; then the builder walks the top-level objects, recursing
// into child frames and turning each Mesh into a mesh container with materials and adjacency.
// Links are made through pointers to the next empty slot, which keeps siblings in file order. This
// relies on the caller's allocator returning frames and containers whose link pointers are null,
// since both the loader and the destroyer follow them.
constexpr DWORD kNoNeighbour = 0xFFFFFFFF;

// Three neighbours per face, across edges 0-1, 1-2 and 2-0; vertices at the same position
// count as one point, as the face list would meet there once split vertices are merged.
std::vector<DWORD> Adjacency(const XMeshData& data) {
    const std::size_t faceCount = data.FaceCount();
    std::map<std::array<float, 3>, DWORD> points;
    std::vector<DWORD> point(data.VertexCount());
    for (std::size_t v = 0; v < point.size(); ++v) {
        const std::array<float, 3> key = {data.positions[3 * v], data.positions[3 * v + 1], data.positions[3 * v + 2]};
        // try_emplace keeps the first entry, so all vertices at one position get the index of the
        // first of them. Positions must match exactly.
        point[v] = points.try_emplace(key, static_cast<DWORD>(v)).first->second;
    }
    std::vector<DWORD> adjacency(faceCount * 3, kNoNeighbour);
    std::map<std::pair<DWORD, DWORD>, std::size_t> open;  // edge -> face * 3 + edge waiting for a partner
    for (std::size_t f = 0; f < faceCount; ++f) {
        for (std::size_t e = 0; e < 3; ++e) {
            const DWORD a = point[data.indices[3 * f + e]], b = point[data.indices[3 * f + (e + 1) % 3]];
            // Sorting the two ends makes the edge independent of direction, as neighbouring faces
            // usually run along a shared edge in opposite ways.
            const auto key = std::minmax(a, b);
            auto [entry, added] = open.try_emplace(key, 3 * f + e);
            if (added) continue;
            // Faces (0,1,2) and (2,1,3) share edge 1-2. The first stores 0 * 3 + 1 = 1; when the
            // second arrives with its edge 0, entry 3 becomes face 1 / 3 = 0 and entry 1 becomes
            // face 1.
            const std::size_t other = entry->second;
            adjacency[3 * f + e] = static_cast<DWORD>(other / 3);
            adjacency[other] = static_cast<DWORD>(f);
            // A matched edge is closed, so an edge has at most two partners; a third face on it
            // waits for a fourth instead of replacing an earlier neighbour.
            open.erase(entry);
        }
    }
    return adjacency;
}

// On success the caller holds one reference to the new mesh and has to release it.
HRESULT BuildMesh(const XMeshData& data, DWORD options, IDirect3DDevice9* device, ID3DXMesh** mesh) {
    const bool hasNormals = !data.normals.empty();
    const bool hasTexcoords = !data.texcoords.empty();
    // Normals and texture coordinates are optional, and the vertex format contains them only if
    // the file supplied them; the copy loop below tests the same two flags.
    const DWORD fvf = D3DFVF_XYZ | (hasNormals ? D3DFVF_NORMAL : 0) | (hasTexcoords ? D3DFVF_TEX1 : 0);
    const HRESULT result = CreateMesh(static_cast<DWORD>(data.FaceCount()), static_cast<DWORD>(data.VertexCount()),
                                      options, fvf, device, mesh);
    // Running out of memory is passed on as such; other creation failures are reported as bad file
    // data.
    if (FAILED(result)) return result == E_OUTOFMEMORY ? result : D3DXERR_INVALIDDATA;
    const FvfLayout layout = DescribeFvf(fvf);
    BYTE* vertices = nullptr;
    void* indices = nullptr;
    DWORD* attributes = nullptr;
    (*mesh)->LockVertexBuffer(0, reinterpret_cast<LPVOID*>(&vertices));
    for (std::size_t v = 0; v < data.VertexCount(); ++v) {
        BYTE* vertex = vertices + v * layout.size;
        // Offsets come from the format description rather than fixed numbers, because leaving out
        // the normals moves the texture coordinates. A position or normal is 3 floats (12 bytes),
        // a texture coordinate pair 2 floats (8 bytes).
        std::memcpy(vertex + layout.position, &data.positions[3 * v], 12);
        if (hasNormals) std::memcpy(vertex + layout.normal, &data.normals[3 * v], 12);
        if (hasTexcoords) std::memcpy(vertex + layout.texture[0], &data.texcoords[2 * v], 8);
    }
    (*mesh)->UnlockVertexBuffer();
    (*mesh)->LockIndexBuffer(0, &indices);
    for (std::size_t i = 0; i < data.indices.size(); ++i) WriteIndex(indices, options, i, data.indices[i]);
    (*mesh)->UnlockIndexBuffer();
    (*mesh)->LockAttributeBuffer(0, &attributes);
    std::copy(data.attributes.begin(), data.attributes.end(), attributes);
    (*mesh)->UnlockAttributeBuffer();
    return S_OK;
}

D3DCOLORVALUE Colour(const float* rgb, float alpha) { return {rgb[0], rgb[1], rgb[2], alpha}; }

class HierarchyBuilder {
public:
    HierarchyBuilder(const XFileContent& file, DWORD options, IDirect3DDevice9* device,
                     ID3DXAllocateHierarchy* allocator)
        : file_(file), options_(options), device_(device), allocator_(allocator) {}

    // Builds the frame of `object` (a Frame, or a Mesh wrapped in an unnamed frame) into *slot.
    HRESULT Frame(const XDataObject& object, D3DXFRAME** slot) {
        const bool isFrame = object.templateName == "Frame";
        D3DXFRAME* frame = nullptr;
        HRESULT result =
            allocator_->CreateFrame(isFrame && !object.name.empty() ? object.name.c_str() : nullptr, &frame);
        if (FAILED(result)) return result;
        // An allocator that reports success without giving a frame is treated as a failure, as
        // there would be nothing to link or fill.
        if (frame == nullptr) return E_FAIL;
        *slot = frame;
        // A bare Mesh has no frame children of its own to walk, so its wrapper frame just receives
        // the container.
        if (!isFrame) return MeshContainer(object, frame);

        D3DXFRAME** nextChild = &frame->pFrameFirstChild;
        for (const XDataObject& child : object.children) {
            if (child.isReference) continue;
            if (child.templateName == "FrameTransformMatrix") {
                // Fewer than 16 numbers fail the load; numbers beyond the sixteenth are ignored.
                if (child.values.size() < 16) return D3DXERR_INVALIDDATA;
                for (int i = 0; i < 16; ++i) {
                    const XScalar& value = child.values[i];
                    // The values are in row order, so number 6 goes to m[1][2]. Integers are held
                    // unsigned and must pass through a signed type first: 4294967295 stands for -1
                    // and would otherwise become about 4.29e9.
                    frame->TransformationMatrix.m[i / 4][i % 4] =
                        value.isFloat ? value.real : static_cast<float>(static_cast<std::int32_t>(value.integer));
                }
            } else if (child.templateName == "Frame") {
                result = Frame(child, nextChild);
                if (FAILED(result)) return result;
                // Moves on only after success, when *nextChild is known to hold the new frame.
                nextChild = &(*nextChild)->pFrameSibling;
            } else if (child.templateName == "Mesh") {
                result = MeshContainer(child, frame);
                if (FAILED(result)) return result;
            }
        }
        return S_OK;
    }

private:
    HRESULT MeshContainer(const XDataObject& object, D3DXFRAME* frame) {
        XMeshData data;
        HRESULT result = ReadXMesh(object, file_, data);
        if (FAILED(result)) return result;
        ID3DXMesh* mesh = nullptr;
        result = BuildMesh(data, options_, device_, &mesh);
        if (FAILED(result)) return result;

        std::vector<D3DXMATERIAL> materials(data.materials.size());
        for (std::size_t i = 0; i < materials.size(); ++i) {
            const XMaterial& source = data.materials[i];
            // The file gives no ambient colour, so it is set to black; diffuse brings its own
            // alpha, while specular and emissive get 1.
            D3DMATERIAL9& target = materials[i].MatD3D;
            target.Diffuse = {source.diffuse[0], source.diffuse[1], source.diffuse[2], source.diffuse[3]};
            target.Ambient = {0, 0, 0, 0};
            target.Specular = Colour(source.specular, 1);
            target.Emissive = Colour(source.emissive, 1);
            target.Power = source.power;
            materials[i].pTextureFilename =
                source.hasTexture ? const_cast<LPSTR>(source.textureFilename.c_str()) : nullptr;
        }
        // One empty effect per material, so that the effect array has the same length as the
        // material array described by the shared count.
        const std::vector<D3DXEFFECTINSTANCE> effects(materials.size(), D3DXEFFECTINSTANCE{nullptr, 0, nullptr});
        const std::vector<DWORD> adjacency = Adjacency(data);
        D3DXMESHDATA meshData{};
        meshData.Type = D3DXMESHTYPE_MESH;
        meshData.pMesh = mesh;

        D3DXMESHCONTAINER* container = nullptr;
        // The names, materials and adjacency passed here belong to this function or the parsed
        // file, so the allocator has to copy what it wants to keep beyond the call.
        result = allocator_->CreateMeshContainer(
            object.name.empty() ? nullptr : object.name.c_str(), &meshData,
            materials.empty() ? nullptr : materials.data(), effects.empty() ? nullptr : effects.data(),
            static_cast<DWORD>(materials.size()), adjacency.data(), nullptr, &container);
        // Gives up the loader's own reference on success and failure alike, hence its place before
        // the result check. A container that keeps the mesh must have added a reference.
        mesh->Release();
        if (FAILED(result)) return result;
        if (container != nullptr) {
            // A frame may hold several meshes; the new container goes to the end of the chain to
            // keep file order.
            D3DXMESHCONTAINER** slot = &frame->pMeshContainer;
            while (*slot != nullptr) slot = &(*slot)->pNextMeshContainer;
            *slot = container;
        }
        return S_OK;
    }

    const XFileContent& file_;
    DWORD options_;
    IDirect3DDevice9* device_;
    ID3DXAllocateHierarchy* allocator_;
};

}  // namespace
}  // namespace driftglow::d3dx9

HRESULT WINAPI D3DXLoadMeshHierarchyFromXInMemory(LPCVOID Memory, DWORD SizeOfMemory, DWORD MeshOptions,
                                                  IDirect3DDevice9* pDevice, LPD3DXALLOCATEHIERARCHY pAlloc,
                                                  LPD3DXLOADUSERDATA pUserDataLoader, LPD3DXFRAME* ppFrameHierarchy,
                                                  LPD3DXANIMATIONCONTROLLER* ppAnimController) {
    using namespace driftglow::d3dx9;
    // The outputs are cleared before the arguments are checked, so a failed call leaves null in
    // them. No animation controller is created, so that output stays null on success too.
    if (ppFrameHierarchy) *ppFrameHierarchy = nullptr;
    if (ppAnimController) *ppAnimController = nullptr;
    if (Memory == nullptr || pAlloc == nullptr || ppFrameHierarchy == nullptr || pUserDataLoader != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    XFileContent file;
    if (FAILED(ParseXFile(Memory, SizeOfMemory, file))) return D3DXERR_INVALIDDATA;

    HierarchyBuilder builder(file, MeshOptions, pDevice, pAlloc);
    D3DXFRAME* root = nullptr;
    D3DXFRAME** slot = &root;
    HRESULT result = S_OK;
    for (const XDataObject& object : file.objects) {
        // Other top-level objects do not become frames here and are passed over.
        if (object.templateName != "Frame" && object.templateName != "Mesh") continue;
        result = builder.Frame(object, slot);
        if (FAILED(result)) break;
        slot = &(*slot)->pFrameSibling;
    }
    // A file that parses but holds neither a frame nor a mesh counts as invalid rather than as an
    // empty tree.
    if (SUCCEEDED(result) && root == nullptr) result = D3DXERR_INVALIDDATA;
    if (FAILED(result)) {
        // Root can still be null if the very first frame could not be created.
        if (root != nullptr) D3DXFrameDestroy(root, pAlloc);
        return result;
    }
    *ppFrameHierarchy = root;
    return S_OK;
}

// Destroys the given frame together with the siblings that follow it, not just its own subtree.
// Pointers to it held by a parent or an earlier sibling are not cleared, so the caller must not
// follow them afterwards.
HRESULT WINAPI D3DXFrameDestroy(LPD3DXFRAME pFrameRoot, LPD3DXALLOCATEHIERARCHY pAlloc) {
    if (pFrameRoot == nullptr || pAlloc == nullptr) return D3DERR_INVALIDCALL;
    // Siblings iteratively, children recursively: the depth of a loaded tree is bounded by the
    // parser, the length of a sibling chain is not.
    HRESULT result = S_OK;
    for (D3DXFRAME* frame = pFrameRoot; frame != nullptr;) {
        // Read before DestroyFrame, after which the frame may no longer be touched; the container
        // loop saves its next pointer for the same reason.
        D3DXFRAME* sibling = frame->pFrameSibling;
        if (frame->pFrameFirstChild != nullptr) {
            const HRESULT child = D3DXFrameDestroy(frame->pFrameFirstChild, pAlloc);
            // A failure does not stop the walk, so the rest is still released; the last failure
            // seen is what the caller gets.
            if (FAILED(child)) result = child;
        }
        for (D3DXMESHCONTAINER* container = frame->pMeshContainer; container != nullptr;) {
            D3DXMESHCONTAINER* next = container->pNextMeshContainer;
            const HRESULT destroyed = pAlloc->DestroyMeshContainer(container);
            if (FAILED(destroyed)) result = destroyed;
            container = next;
        }
        const HRESULT destroyed = pAlloc->DestroyFrame(frame);
        if (FAILED(destroyed)) result = destroyed;
        frame = sibling;
    }
    return result;
}
