// Vertex and index buffers.
#include "objects/buffers.h"

#include <algorithm>

#include "device/device.h"
#include "gl/gl_check.h"

namespace driftglow::d3d9 {

// Keeps each buffer's bytes in main memory and mirrors them in a GL buffer object. Lock checks the
// range, widens a single dirty span unless the lock is read-only, and returns a pointer into that
// memory. The Unlock that ends the last open lock uploads the span and empties it. The vertex and
// index classes add just their descriptions and leave storage to the shared base.
BufferStorage::BufferStorage(std::shared_ptr<GlContext> context, UINT length, DWORD usage)
    : context_(std::move(context)), memory_(length, 0) {
    context_->MakeCurrent();
    glGenBuffers(1, &name_);
    context_->BindArrayBuffer(name_);
    glBufferData(GL_ARRAY_BUFFER, length, memory_.data(),
                 (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

BufferStorage::~BufferStorage() {
    context_->MakeCurrent();
    context_->ForgetBuffer(name_);
    glDeleteBuffers(1, &name_);
}

HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = nullptr;
    const UINT length = Length();
    // Size 0 locks from the offset to the end.
    if (offset > length) return D3DERR_INVALIDCALL;
    const UINT end = size == 0 ? length : offset + size;
    // The first test catches 32-bit wrap: offset 16 with size 0xFFFFFFF8 gives end 8. Size 0 at
    // the very end is refused, except in an empty buffer.
    if (end < offset || end > length || (size == 0 && offset == length && length != 0)) return D3DERR_INVALIDCALL;
    if (!(flags & D3DLOCK_READONLY)) {
        if (dirtyBegin_ == dirtyEnd_) {
            dirtyBegin_ = offset;
            dirtyEnd_ = end;
        } else {
            // One span covers all writing locks: 0 to 16 and 64 to 80 merge into 0 to 80.
            dirtyBegin_ = std::min(dirtyBegin_, offset);
            dirtyEnd_ = std::max(dirtyEnd_, end);
        }
    }
    ++lockCount_;
    *data = memory_.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock() {
    if (lockCount_ == 0) return D3DERR_INVALIDCALL;
    // Nested locks upload once, at the outermost Unlock; read-only locks leave the span empty.
    if (--lockCount_ > 0 || dirtyBegin_ == dirtyEnd_) return D3D_OK;
    context_->MakeCurrent();
    context_->BindArrayBuffer(name_);
    GL_CHECK(glBufferSubData(GL_ARRAY_BUFFER, dirtyBegin_, dirtyEnd_ - dirtyBegin_, memory_.data() + dirtyBegin_));
    dirtyBegin_ = dirtyEnd_ = 0;
    return D3D_OK;
}

VertexBuffer::VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Buffer(device, pool, device.Context(),
             D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}) {}

IndexBuffer::IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Buffer(device, pool, device.Context(), D3DINDEXBUFFER_DESC{format, D3DRTYPE_INDEXBUFFER, usage, pool, length}) {}

}  // namespace driftglow::d3d9
