// Vertex declarations: validation, GL attribute layout, and FVF codes as declarations.
#include "objects/vertex_declaration.h"

#include "device/device.h"
#include "platform/d3d9/program_binding.h"

namespace driftglow::d3d9 {
namespace {

// Translates vertex element arrays into GL attribute descriptions, and FVF codes into element
// arrays. Create walks the elements to the end marker, finds each GL format through LayoutOf, and
// gives up on the whole declaration at the first invalid one. The constructor derives the stream
// mask from the resulting attributes, while the full element list is kept for GetDeclaration.
// ElementsFromFvf ends its successful results with the marker Create looks for; an empty result
// has none, so it must be caught before being passed there.
struct TypeLayout {
    // Usually the component count, but GL_BGRA for colours, so the size in bytes can't be computed
    // from it and is stored separately.
    GLint size;
    GLenum type;
    GLboolean normalized;
    UINT byteSize;
};

// False for types the layer does not take.
bool LayoutOf(BYTE declType, TypeLayout& layout) {
    switch (declType) {
    case D3DDECLTYPE_FLOAT1: layout = {1, GL_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT2: layout = {2, GL_FLOAT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_FLOAT3: layout = {3, GL_FLOAT, GL_FALSE, 12}; return true;
    case D3DDECLTYPE_FLOAT4: layout = {4, GL_FLOAT, GL_FALSE, 16}; return true;
    // Bytes B, G, R, A in memory: GL's BGRA size swaps them into (r, g, b, a).
    case D3DDECLTYPE_D3DCOLOR: layout = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    // Unnormalized integers reach the program at face value, 255 as 255.0; the N types below map
    // 255 to 1.0 instead.
    case D3DDECLTYPE_UBYTE4: layout = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_UBYTE4N: layout = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_SHORT2: layout = {2, GL_SHORT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_SHORT4: layout = {4, GL_SHORT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_SHORT2N: layout = {2, GL_SHORT, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_SHORT4N: layout = {4, GL_SHORT, GL_TRUE, 8}; return true;
    case D3DDECLTYPE_USHORT2N: layout = {2, GL_UNSIGNED_SHORT, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_USHORT4N: layout = {4, GL_UNSIGNED_SHORT, GL_TRUE, 8}; return true;
    case D3DDECLTYPE_FLOAT16_2: layout = {2, GL_HALF_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT16_4: layout = {4, GL_HALF_FLOAT, GL_FALSE, 8}; return true;
    default: return false;
    }
}

bool IsEnd(const D3DVERTEXELEMENT9& element) { return element.Stream == 0xFF && element.Type == D3DDECLTYPE_UNUSED; }

}  // namespace

VertexDeclaration* VertexDeclaration::Create(Device& device, const D3DVERTEXELEMENT9* elements) {
    std::vector<D3DVERTEXELEMENT9> copied;
    std::vector<VertexAttribute> attributes;
    unsigned usedLocations = 0;
    for (int i = 0;; ++i) {
        // Tested before the element is read, so an array without an end marker stops the walk at
        // the limit instead of running on.
        if (i >= MAXD3DDECLLENGTH) return nullptr;
        const D3DVERTEXELEMENT9& element = elements[i];
        // Copied ahead of the checks so that the end marker and the elements that feed nothing
        // also come back from GetDeclaration.
        copied.push_back(element);
        // Has to precede the type check, because LayoutOf rejects the marker's unused type.
        if (IsEnd(element)) break;
        TypeLayout layout{};
        if (element.Stream >= kStreamCount || element.Offset % 4 != 0 || element.Method != D3DDECLMETHOD_DEFAULT ||
            !LayoutOf(element.Type, layout)) {
            return nullptr;
        }
        const int location = AttributeLocation(element.Usage, element.UsageIndex);
        // Usages without a program input (blend weights, tangents, ...) are carried but feed nothing.
        if (location < 0) continue;
        // Two elements can't feed one program input. Location 3 sets bit 0x8, and a second element
        // at location 3 finds it set and fails.
        if (usedLocations & (1u << location)) return nullptr;
        usedLocations |= 1u << location;
        attributes.push_back(VertexAttribute{element.Stream, element.Offset, static_cast<GLuint>(location), layout.size,
                                             layout.type, layout.normalized, layout.byteSize});
    }
    return new VertexDeclaration(device, std::move(copied), std::move(attributes));
}

VertexDeclaration::VertexDeclaration(Device& device, std::vector<D3DVERTEXELEMENT9> elements,
                                     std::vector<VertexAttribute> attributes)
    : DeviceChild(device, D3DPOOL_MANAGED, false), elements_(std::move(elements)), attributes_(std::move(attributes)) {
    // Attributes on streams 0 and 2 give mask 5. A stream whose elements all feed nothing gets no
    // bit.
    for (const VertexAttribute& attribute : attributes_) streamMask_ |= 1u << attribute.stream;
}

ULONG VertexDeclaration::AddPublic() {
    // Undoes the Detach made when the last public reference went. The test must run before the
    // count rises, or the zero would never be seen.
    if (PublicCount() == 0) Reattach();
    return RefCounted::AddPublic();
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) {
    if (pNumElements == nullptr) return D3DERR_INVALIDCALL;
    *pNumElements = static_cast<UINT>(elements_.size());
    // A caller can pass null to learn the count first, which includes the end marker. The incoming
    // count isn't read, so the array must have room for every element.
    if (pElement) std::copy(elements_.begin(), elements_.end(), pElement);
    return D3D_OK;
}

std::vector<D3DVERTEXELEMENT9> ElementsFromFvf(DWORD fvf) {
    constexpr DWORD kKnownBits = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE |
                                 D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK | 0xFFFF0000u;
    // The upper 16 bits count as known because they hold the texture coordinate formats.
    if ((fvf & ~kKnownBits) != 0) return {};
    std::vector<D3DVERTEXELEMENT9> elements;
    WORD offset = 0;
    // Packs elements into stream 0 without gaps, so the order of the calls below is the vertex
    // layout. Position, diffuse and one two-component coordinate set land at offsets 0, 12 and 16,
    // for a 24-byte vertex.
    auto add = [&](BYTE type, BYTE usage, BYTE index, WORD size) {
        elements.push_back(D3DVERTEXELEMENT9{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + size);
    };
    switch (fvf & D3DFVF_POSITION_MASK) {
    // A code without a position is accepted and simply starts with its next element at offset 0.
    case 0: break;
    case D3DFVF_XYZ: add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12); break;
    // Pre-transformed positions reach the program as a four-component position.
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16); break;
    default: return {};
    }
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    const DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field is four bits wide and can say up to 15, but the upper half of the code has
    // format bits for just eight sets.
    if (texCount > 8) return {};
    for (DWORD i = 0; i < texCount; ++i) {
        // Two bits per coordinate set: 0 two components, 1 three, 2 four, 3 one.
        static constexpr BYTE kTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                           D3DDECLTYPE_FLOAT1};
        static constexpr WORD kSizes[4] = {8, 12, 16, 4};
        // Set 1 reads bits 18 and 19, so 0x40000 gives 1, a three-component coordinate of 12
        // bytes. Format bits of sets beyond the count are ignored.
        const DWORD format = (fvf >> (16 + 2 * i)) & 3;
        add(kTypes[format], D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i), kSizes[format]);
    }
    elements.push_back(D3DDECL_END());
    return elements;
}

}  // namespace driftglow::d3d9
