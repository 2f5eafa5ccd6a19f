// Vertex input (declarations, FVF codes, streams, indices) and the draw calls.
#include <algorithm>
#include <cstdint>
#include <new>

#include "device/device.h"
#include "gl/gl_check.h"

namespace driftglow::d3d9 {
namespace {

// The GL mode and vertex count of a primitive list; false for a bad type or count.
bool Primitives(D3DPRIMITIVETYPE type, UINT count, GLenum& mode, UINT& vertices) {
    // The upper limit keeps the arithmetic below in range: 0xFFFFFF triangles in a list need
    // 50331645 vertices, which fits both UINT and GLsizei. Refusing 0 means that callers can
    // subtract one from the vertex count.
    if (count == 0 || count > 0xFFFFFFu) return false;
    switch (type) {
    case D3DPT_POINTLIST:
        mode = GL_POINTS;
        vertices = count;
        return true;
    case D3DPT_LINELIST:
        mode = GL_LINES;
        vertices = count * 2;
        return true;
    case D3DPT_LINESTRIP:
        mode = GL_LINE_STRIP;
        // Strips and fans share vertices between neighbours: 4 lines in a strip take 5 vertices
        // where a list takes 8, and 4 triangles in a strip or fan take 6 where a list takes 12.
        vertices = count + 1;
        return true;
    case D3DPT_TRIANGLELIST:
        mode = GL_TRIANGLES;
        vertices = count * 3;
        return true;
    case D3DPT_TRIANGLESTRIP:
        mode = GL_TRIANGLE_STRIP;
        vertices = count + 2;
        return true;
    case D3DPT_TRIANGLEFAN:
        mode = GL_TRIANGLE_FAN;
        vertices = count + 2;
        return true;
    default: return false;
    }
}

// The smallest and largest index of a range of a 16- or 32-bit index buffer.
template <class Index>
void IndexRange(const BYTE* bytes, UINT first, UINT count, UINT& smallest, UINT& largest) {
    // The caller must have checked that first + count lies inside the buffer, and count must not
    // be 0, because both results are dereferenced.
    const auto* indices = reinterpret_cast<const Index*>(bytes) + first;
    const auto [low, high] = std::minmax_element(indices, indices + count);
    smallest = *low;
    largest = *high;
}

}  // namespace

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) {
    auto* declaration = dynamic_cast<VertexDeclaration*>(pDecl);
    // The cast gives null for an object of another implementation, which must not be mistaken for
    // a request to unbind. Declarations of another device are refused too.
    if ((pDecl != nullptr && declaration == nullptr) || (declaration && &declaration->OwningDevice() != this)) {
        return D3DERR_INVALIDCALL;
    }
    // Cleared even when the declaration is unchanged: SetFVF skips its work if the code equals
    // fvf_, so a stale code would leave this declaration bound in place of the FVF one.
    fvf_ = 0;
    if (declaration_ == declaration) return D3D_OK;
    declaration_ = Ref<VertexDeclaration>(declaration);
    dirty_ |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) {
    if (ppDecl == nullptr) return D3DERR_INVALIDCALL;
    HandOut(ppDecl, static_cast<IDirect3DVertexDeclaration9*>(declaration_.Get()));
    return D3D_OK;
}

// Turns an FVF code into a declaration once and keeps it in fvfDeclarations_ for later calls. Code
// 0 clears only the code and leaves the bound declaration. On failure both the code and the
// declaration stay as they were.
HRESULT Device::SetFVF(DWORD FVF) {
    if (FVF == 0) {
        fvf_ = 0;
        return D3D_OK;
    }
    if (FVF == fvf_) return D3D_OK;
    try {
        auto found = fvfDeclarations_.find(FVF);
        if (found == fvfDeclarations_.end()) {
            const std::vector<D3DVERTEXELEMENT9> elements = ElementsFromFvf(FVF);
            VertexDeclaration* created = elements.empty() ? nullptr : VertexDeclaration::Create(*this, elements.data());
            if (created == nullptr) return D3DERR_INVALIDCALL;
            found = fvfDeclarations_.emplace(FVF, Ref<VertexDeclaration>(created)).first;
            // The cache holds only a binding: the caller's reference that creation made goes.
            created->Release();
        }
        declaration_ = found->second;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    fvf_ = FVF;
    dirty_ |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* pFVF) {
    if (pFVF == nullptr) return D3DERR_INVALIDCALL;
    *pFVF = fvf_;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                UINT Stride) {
    auto* buffer = dynamic_cast<VertexBuffer*>(pStreamData);
    // The stream number is tested here, before it indexes streams_. Offset and stride are stored
    // as given; whether they fit the buffer depends on the vertices drawn, so ValidateStreams
    // decides that at each draw.
    if (StreamNumber >= kStreamCount || (pStreamData != nullptr && buffer == nullptr) ||
        (buffer && &buffer->OwningDevice() != this)) {
        return D3DERR_INVALIDCALL;
    }
    Stream& stream = streams_[StreamNumber];
    if (stream.buffer == buffer && stream.offset == OffsetInBytes && stream.stride == Stride) return D3D_OK;
    stream.buffer = Ref<VertexBuffer>(buffer);
    stream.offset = OffsetInBytes;
    stream.stride = Stride;
    dirty_ |= kDirtyVertexInput;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                                UINT* pStride) {
    if (ppStreamData == nullptr || pOffsetInBytes == nullptr || pStride == nullptr) return D3DERR_INVALIDCALL;
    *ppStreamData = nullptr;
    if (StreamNumber >= kStreamCount) return D3DERR_INVALIDCALL;
    const Stream& stream = streams_[StreamNumber];
    HandOut(ppStreamData, static_cast<IDirect3DVertexBuffer9*>(stream.buffer.Get()));
    *pOffsetInBytes = stream.offset;
    *pStride = stream.stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
    auto* buffer = dynamic_cast<IndexBuffer*>(pIndexData);
    if ((pIndexData != nullptr && buffer == nullptr) || (buffer && &buffer->OwningDevice() != this)) {
        return D3DERR_INVALIDCALL;
    }
    // No dirty bit is needed, because DrawIndexedPrimitive binds the element buffer itself at
    // every call.
    indices_ = Ref<IndexBuffer>(buffer);
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** ppIndexData) {
    if (ppIndexData == nullptr) return D3DERR_INVALIDCALL;
    HandOut(ppIndexData, static_cast<IDirect3DIndexBuffer9*>(indices_.Get()));
    return D3D_OK;
}

// Checks that each attribute of the last vertex ends inside its buffer, which covers the earlier
// vertices as well. The declaration must not be null.
HRESULT Device::ValidateStreams(UINT lastVertex) const {
    for (const VertexAttribute& attribute : declaration_->Attributes()) {
        const Stream& stream = streams_[attribute.stream];
        const bool userPointer = attribute.stream == 0 && userPointerStride_ != 0;
        if (!stream.buffer && !userPointer) return D3DERR_INVALIDCALL;
        // The data from DrawPrimitiveUP is uploaded only after this check, so there is no buffer
        // length to compare with yet.
        if (userPointer) continue;
        // With offset 16, last vertex 3, stride 20 and an 8-byte attribute at 12, the end is 16 +
        // 60 + 12 + 8 = 96, so the buffer needs at least 96 bytes. The sum is made in 64 bits, as
        // a 32-bit one could wrap and pass.
        const std::uint64_t end = std::uint64_t{stream.offset} + std::uint64_t{lastVertex} * stream.stride +
                                  attribute.offset + attribute.byteSize;
        if (end > stream.buffer->Storage().Length()) return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// The shared gate of all draw calls. Bad calls are reported even on a lost device, since
// validation comes before the cooperation test; a valid call on such a device gives S_FALSE, which
// the callers turn into D3D_OK without drawing.
HRESULT Device::PrepareDraw(UINT lastVertex) {
    if (!inScene_ || !program_ || !declaration_) return D3DERR_INVALIDCALL;
    if (const HRESULT result = ValidateStreams(lastVertex); FAILED(result)) return result;
    if (cooperation_ != Cooperation::Operational) return S_FALSE;
    context_->MakeCurrent();
    // The depth-stencil surface is needed if either the depth or the stencil test is on.
    FlushFramebuffer(renderStates_[D3DRS_ZENABLE] != D3DZB_FALSE || renderStates_[D3DRS_STENCILENABLE] != FALSE);
    FlushRenderStates();
    FlushSamplers();
    FlushVertexInput();
    context_->UseProgram(program_->GlName());
    dirty_ &= ~kDirtyProgram;
    return D3D_OK;
}

void Device::FlushVertexInput() {
    if (!(dirty_ & kDirtyVertexInput)) return;
    unsigned enabled = 0;
    for (const VertexAttribute& attribute : declaration_->Attributes()) {
        const Stream& stream = streams_[attribute.stream];
        const bool userPointer = attribute.stream == 0 && userPointerStride_ != 0;
        // glVertexAttribPointer records the array buffer bound at that moment, so the right one
        // must be bound before each attribute.
        context_->BindArrayBuffer(userPointer ? streamingBuffer_ : stream.buffer->Storage().GlName());
        const UINT stride = userPointer ? userPointerStride_ : stream.stride;
        const UINT offset = (userPointer ? 0 : stream.offset) + attribute.offset;
        glVertexAttribPointer(attribute.location, attribute.size, attribute.type, attribute.normalized,
                              static_cast<GLsizei>(stride), reinterpret_cast<const void*>(std::uintptr_t{offset}));
        enabled |= 1u << attribute.location;
    }
    // Only locations whose enabled state differs are touched. Going from 0b0101 to 0b0111 leaves
    // 0b0010, so just location 1 is enabled. Each pass clears the lowest set bit, and the loop
    // ends before __builtin_ctz could see zero, for which it is undefined.
    for (unsigned changed = enabled ^ enabledAttributes_; changed != 0; changed &= changed - 1) {
        const unsigned location = static_cast<unsigned>(__builtin_ctz(changed));
        if (enabled & (1u << location)) {
            glEnableVertexAttribArray(location);
        } else {
            glDisableVertexAttribArray(location);
        }
    }
    enabledAttributes_ = enabled;
    dirty_ &= ~kDirtyVertexInput;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
    GLenum mode = 0;
    UINT vertices = 0;
    // The sum is made in 64 bits so that a large StartVertex cannot wrap around and pass the
    // stream check with a small last vertex.
    if (!Primitives(PrimitiveType, PrimitiveCount, mode, vertices) ||
        std::uint64_t{StartVertex} + vertices > 0xFFFFFFFFu) {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT prepared = PrepareDraw(StartVertex + vertices - 1);
    // S_FALSE counts as success but must not reach the GL call, hence the comparison with D3D_OK
    // rather than a test for failure.
    if (prepared != D3D_OK) return SUCCEEDED(prepared) ? D3D_OK : prepared;
    GL_CHECK(glDrawArrays(mode, static_cast<GLint>(StartVertex), static_cast<GLsizei>(vertices)));
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT, UINT, UINT startIndex,
                                     UINT primCount) {
    GLenum mode = 0;
    UINT count = 0;
    if (!Primitives(PrimitiveType, primCount, mode, count) || !indices_) return D3DERR_INVALIDCALL;
    const BufferStorage& storage = indices_->Storage();
    const bool wide = indices_->Format() == D3DFMT_INDEX32;
    const UINT indexSize = wide ? 4 : 2;
    // Counts in whole indices: a 100-byte buffer of 16-bit indices holds 50, so a start of 45 with
    // 6 indices gives 51 and is refused. IndexRange reads the range next and relies on this.
    if (std::uint64_t{startIndex} + count > storage.Length() / indexSize) return D3DERR_INVALIDCALL;
    // The indices themselves decide which vertices are read: check them all against the streams.
    UINT smallest = 0;
    UINT largest = 0;
    if (wide) {
        IndexRange<std::uint32_t>(storage.Bytes(), startIndex, count, smallest, largest);
    } else {
        IndexRange<std::uint16_t>(storage.Bytes(), startIndex, count, smallest, largest);
    }
    // The base may be negative as long as the sum is not: base -10 with smallest index 12 starts
    // at vertex 2, while smallest index 5 gives -5 and is refused. Signed 64-bit arithmetic keeps
    // both ends exact.
    const std::int64_t first = std::int64_t{BaseVertexIndex} + smallest;
    const std::int64_t last = std::int64_t{BaseVertexIndex} + largest;
    if (first < 0 || last > 0xFFFFFFFF) return D3DERR_INVALIDCALL;
    const HRESULT prepared = PrepareDraw(static_cast<UINT>(last));
    if (prepared != D3D_OK) return SUCCEEDED(prepared) ? D3D_OK : prepared;
    // Comes after PrepareDraw, which makes the context current. The GL offset is in bytes, so a
    // start index of 45 in a 16-bit buffer becomes 90.
    context_->BindElementBuffer(storage.GlName());
    GL_CHECK(glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(std::uintptr_t{startIndex} * indexSize),
                                      BaseVertexIndex));
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                                UINT VertexStreamZeroStride) {
    GLenum mode = 0;
    UINT vertices = 0;
    // The caller supplies data for stream 0 alone, so the declaration must use that stream and no
    // other.
    if (!Primitives(PrimitiveType, PrimitiveCount, mode, vertices) || pVertexStreamZeroData == nullptr ||
        VertexStreamZeroStride == 0 || !declaration_ || declaration_->StreamMask() != 1u) {
        return D3DERR_INVALIDCALL;
    }
    // As in the runtime, stream 0 is unset afterwards.
    streams_[0] = Stream{};
    // A nonzero stride is the signal for ValidateStreams and FlushVertexInput to take stream 0
    // from the streaming buffer, so it must be set before PrepareDraw.
    userPointerStride_ = VertexStreamZeroStride;
    dirty_ |= kDirtyVertexInput;
    HRESULT prepared = PrepareDraw(vertices - 1);
    if (prepared == D3D_OK) {
        context_->BindArrayBuffer(streamingBuffer_);
        // The attribute pointers already name this buffer, and they refer to the name rather than
        // its contents, so the upload may follow them. glBufferData gives it new storage, so
        // earlier draws still in progress keep their data.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{vertices} * VertexStreamZeroStride),
                     pVertexStreamZeroData, GL_STREAM_DRAW);
        GL_CHECK(glDrawArrays(mode, 0, static_cast<GLsizei>(vertices)));
    }
    // Restored after a failed or skipped draw as well. The attributes may still point at the
    // streaming buffer, so vertex input is marked dirty again for the next ordinary draw.
    userPointerStride_ = 0;
    dirty_ |= kDirtyVertexInput;
    return SUCCEEDED(prepared) ? D3D_OK : prepared;
}

}  // namespace driftglow::d3d9
