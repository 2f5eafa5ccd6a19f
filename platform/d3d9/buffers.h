// Vertex and index buffers: a GL buffer object with a CPU copy that Lock hands out and Unlock
// uploads (only the bytes locked), so managed contents survive anything and reads are cheap.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/d3d9/device_child.h"
#include "platform/d3d9/gl_context.h"

namespace driftglow::d3d9 {

// The storage and locking rules both buffer kinds share.
class BufferStorage {
public:
    BufferStorage(std::shared_ptr<GlContext> context, UINT length, DWORD usage);
    ~BufferStorage();
    BufferStorage(const BufferStorage&) = delete;
    BufferStorage& operator=(const BufferStorage&) = delete;

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    GLuint GlName() const { return name_; }
    UINT Length() const { return static_cast<UINT>(memory_.size()); }
    const BYTE* Bytes() const { return memory_.data(); }

private:
    std::shared_ptr<GlContext> context_;
    GLuint name_ = 0;
    std::vector<BYTE> memory_;
    unsigned lockCount_ = 0;
    UINT dirtyBegin_ = 0;
    UINT dirtyEnd_ = 0;
};

class VertexBuffer final : public Resource<IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER, IID_IUnknown,
                                           IID_IDirect3DResource9, IID_IDirect3DVertexBuffer9> {
public:
    VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

    BufferStorage& Storage() { return storage_; }

private:
    BufferStorage storage_;
    D3DVERTEXBUFFER_DESC desc_;
};

class IndexBuffer final : public Resource<IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER, IID_IUnknown,
                                          IID_IDirect3DResource9, IID_IDirect3DIndexBuffer9> {
public:
    IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

    BufferStorage& Storage() { return storage_; }
    D3DFORMAT Format() const { return desc_.Format; }

private:
    BufferStorage storage_;
    D3DINDEXBUFFER_DESC desc_;
};

}  // namespace driftglow::d3d9
