// System-memory meshes: creation, cloning into another layout and the buffer locks.
#include "mesh/mesh.h"

#include "platform/d3d9/com_object.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace driftglow::d3dx9 {
namespace {

// Turns an FVF code into byte offsets and builds meshes whose vertices, indices and face
// attributes sit in vectors. CreateMesh and CloneMeshFVF both go through Mesh::Create, which
// checks the layout, allocates zeroed buffers and then fills in the fields. The locks hand out
// pointers straight into those vectors, so a write through one changes the mesh at once and the
// unlocks have nothing to do. The index width follows from the options, so ReadIndex and
// WriteIndex must get the options of the mesh that owns the buffer.
constexpr DWORD kMaxIndex16 = 0xFFFF;

// Copies element bytes present in both layouts (the shorter length), leaving the rest zero.
void CopyElement(const BYTE* from, int fromOffset, UINT fromSize, BYTE* to, int toOffset, UINT toSize) {
    // A negative offset marks an element that one layout lacks; the target then keeps the zeros
    // Create put there.
    if (fromOffset < 0 || toOffset < 0) return;
    // From XYZRHW (16 bytes) to XYZ (12) this copies 12 bytes and drops the rhw value.
    std::memcpy(to + toOffset, from + fromOffset, std::min(fromSize, toSize));
}

class Mesh final : public d3d9::ComObject<ID3DXMesh, IID_IUnknown> {
public:
    static HRESULT Create(DWORD faceCount, DWORD vertexCount, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          Mesh** mesh);

    DWORD GetNumFaces() override { return faceCount_; }
    DWORD GetNumVertices() override { return vertexCount_; }
    DWORD GetFVF() override { return fvf_; }
    DWORD GetNumBytesPerVertex() override { return layout_.size; }
    DWORD GetOptions() override { return options_; }
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) override;
    HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT UnlockVertexBuffer() override { return S_OK; }
    HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT UnlockIndexBuffer() override { return S_OK; }
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override;
    HRESULT UnlockAttributeBuffer() override { return S_OK; }

private:
    // Private, as is the destructor, so outside code has to go through Create and Release.
    Mesh() = default;
    ~Mesh() override;
    // Unchecked: index must be below vertexCount_.
    BYTE* Vertex(DWORD index) { return vertices_.data() + static_cast<std::size_t>(index) * layout_.size; }

    DWORD faceCount_ = 0;
    DWORD vertexCount_ = 0;
    DWORD options_ = 0;
    DWORD fvf_ = 0;
    // Derived from fvf_ in Create; the two must change together.
    FvfLayout layout_;
    // Holds a counted reference, or null when the mesh was made without a device.
    IDirect3DDevice9* device_ = nullptr;
    std::vector<BYTE> vertices_;
    // Three indices per face as raw bytes, each 4 bytes wide with D3DXMESH_32BIT in options_ and 2
    // bytes otherwise.
    std::vector<BYTE> indices_;
    std::vector<DWORD> attributes_;
};

}  // namespace

FvfLayout DescribeFvf(DWORD fvf) {
    FvfLayout layout;
    UINT at = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case 0: break;
    case D3DFVF_XYZ: layout.positionSize = 12; break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW: layout.positionSize = 16; break;
    default:  // XYZ with 1 to 5 blend weights
        // Each further weight raises the position code by 2, so XYZB3 gives 4 / 2 + 1 = 3 weights
        // and 12 + 12 = 24 bytes.
        layout.positionSize = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZB1) / 2 + 1);
        break;
    }
    if (layout.positionSize != 0) {
        layout.position = 0;
        at = layout.positionSize;
    }
    // Gives a present element the next free offset and moves on; an absent one keeps -1 and takes
    // no space.
    const auto place = [&](DWORD flag, int& offset, UINT size) {
        if ((fvf & flag) == 0) return;
        offset = static_cast<int>(at);
        at += size;
    };
    // The order of these calls is the order of the elements in memory. XYZ with a normal and one
    // 2-float texture set puts the normal at 12 and the texture at 24, for a size of 32.
    place(D3DFVF_NORMAL, layout.normal, 12);
    place(D3DFVF_PSIZE, layout.pointSize, 4);
    place(D3DFVF_DIFFUSE, layout.diffuse, 4);
    place(D3DFVF_SPECULAR, layout.specular, 4);
    layout.textureSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can hold more than the arrays have room for; leaving here keeps valid false.
    if (layout.textureSets > kMaxFvfTextureSets) return layout;
    static constexpr UINT kFloatsOfFormat[4] = {2, 3, 4, 1};  // D3DFVF_TEXTUREFORMAT2, 3, 4, 1
    for (UINT i = 0; i < layout.textureSets; ++i) {
        layout.texture[i] = static_cast<int>(at);
        // Each set has two size bits, starting at bit 16. Zero means two floats, so a code without
        // size bits gets 8 bytes per set.
        layout.textureSize[i] = 4 * kFloatsOfFormat[(fvf >> (16 + 2 * i)) & 3];
        at += layout.textureSize[i];
    }
    // Size bits of unused texture sets, the beta flags and reserved bits are not understood.
    const DWORD usedSizeBits = layout.textureSets == 0 ? 0 : (0xFFFFu >> (16 - 2 * layout.textureSets)) << 16;
    const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                        D3DFVF_TEXCOUNT_MASK | usedSizeBits;
    // With two texture sets the usable size bits are 0xF0000; any bit outside the known ones makes
    // the layout invalid, as does a code that describes no element.
    layout.valid = (fvf & ~known) == 0 && at > 0;
    layout.size = at;
    return layout;
}

HRESULT Mesh::Create(DWORD faceCount, DWORD vertexCount, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                     Mesh** mesh) {
    if (mesh == nullptr) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    const FvfLayout layout = DescribeFvf(fvf);
    const bool wide = (options & D3DXMESH_32BIT) != 0;
    // 16-bit indices reach 65535, so 65536 vertices are still accepted without D3DXMESH_32BIT.
    if (!layout.valid || faceCount == 0 || vertexCount == 0 || (!wide && vertexCount > kMaxIndex16 + 1)) {
        return D3DERR_INVALIDCALL;
    }
    Mesh* created = new (std::nothrow) Mesh;
    if (created == nullptr) return E_OUTOFMEMORY;
    try {
        created->vertices_.assign(static_cast<std::size_t>(vertexCount) * layout.size, 0);
        created->indices_.assign(static_cast<std::size_t>(faceCount) * 3 * (wide ? 4 : 2), 0);
        created->attributes_.assign(faceCount, 0);
    } catch (const std::bad_alloc&) {
        // device_ is still null at this point, so the destructor does not give back a reference
        // that was not taken.
        created->Release();
        return E_OUTOFMEMORY;
    }
    created->faceCount_ = faceCount;
    created->vertexCount_ = vertexCount;
    created->options_ = options;
    created->fvf_ = fvf;
    created->layout_ = layout;
    created->device_ = device;
    if (device) device->AddRef();
    *mesh = created;
    return S_OK;
}

Mesh::~Mesh() {
    if (device_) device_->Release();
}

HRESULT Mesh::GetDevice(IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    d3d9::HandOut(device, device_);
    return S_OK;
}

DWORD ReadIndex(const void* indices, DWORD options, std::size_t i) {
    const BYTE* bytes = static_cast<const BYTE*>(indices);
    if (options & D3DXMESH_32BIT) {
        DWORD value;
        std::memcpy(&value, bytes + 4 * i, 4);
        return value;
    }
    WORD value;
    std::memcpy(&value, bytes + 2 * i, 2);
    return value;
}

void WriteIndex(void* indices, DWORD options, std::size_t i, DWORD value) {
    BYTE* bytes = static_cast<BYTE*>(indices);
    if (options & D3DXMESH_32BIT) {
        std::memcpy(bytes + 4 * i, &value, 4);
    } else {
        const WORD narrow = static_cast<WORD>(value);
        std::memcpy(bytes + 2 * i, &narrow, 2);
    }
}

HRESULT CreateMesh(DWORD faceCount, DWORD vertexCount, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                   ID3DXMesh** mesh) {
    if (mesh == nullptr) return D3DERR_INVALIDCALL;
    Mesh* created = nullptr;
    // Create clears its output before it can fail, so the caller's pointer becomes null on every
    // failure.
    const HRESULT result = Mesh::Create(faceCount, vertexCount, options, fvf, device, &created);
    *mesh = created;
    return result;
}

HRESULT Mesh::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) {
    if (clone == nullptr) return D3DERR_INVALIDCALL;
    *clone = nullptr;
    Mesh* copy = nullptr;
    // The clone gets its own layout, index width and device; Create applies the same checks to
    // them as for a new mesh.
    const HRESULT result = Create(faceCount_, vertexCount_, options, fvf, device, &copy);
    if (FAILED(result)) return result;
    const FvfLayout& to = copy->layout_;
    for (DWORD v = 0; v < vertexCount_; ++v) {
        const BYTE* source = Vertex(v);
        BYTE* target = copy->Vertex(v);
        CopyElement(source, layout_.position, layout_.positionSize, target, to.position, to.positionSize);
        CopyElement(source, layout_.normal, 12, target, to.normal, 12);
        CopyElement(source, layout_.pointSize, 4, target, to.pointSize, 4);
        CopyElement(source, layout_.diffuse, 4, target, to.diffuse, 4);
        CopyElement(source, layout_.specular, 4, target, to.specular, 4);
        // Only sets that both layouts have are copied; further sets in the clone stay zero.
        for (UINT t = 0; t < std::min(layout_.textureSets, to.textureSets); ++t) {
            CopyElement(source, layout_.texture[t], layout_.textureSize[t], target, to.texture[t], to.textureSize[t]);
        }
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(faceCount_) * 3; ++i) {
        // Reads with this mesh's width and writes with the clone's. Narrowing keeps just the low
        // 16 bits, and Create's vertex limit ensures that an index naming an existing vertex fits.
        WriteIndex(copy->indices_.data(), options, i, ReadIndex(indices_.data(), options_, i));
    }
    copy->attributes_ = attributes_;
    *clone = copy;
    return S_OK;
}

// Flags are ignored and locks are not counted. The pointer stays good while the mesh lives,
// because the vectors are not resized once the mesh has been handed out.
HRESULT Mesh::LockVertexBuffer(DWORD, LPVOID* data) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = vertices_.data();
    return S_OK;
}

HRESULT Mesh::LockIndexBuffer(DWORD, LPVOID* data) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = indices_.data();
    return S_OK;
}

HRESULT Mesh::LockAttributeBuffer(DWORD, DWORD** data) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = attributes_.data();
    return S_OK;
}

}  // namespace driftglow::d3dx9
