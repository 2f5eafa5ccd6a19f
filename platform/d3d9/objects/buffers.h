// Vertex and index buffers: a GL buffer object with a CPU copy that Lock hands out and Unlock
// uploads (only the bytes locked), so managed contents survive anything and reads are cheap.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "objects/device_child.h"
#include "gl/gl_context.h"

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

// The COM face both buffer kinds share: locking through the storage and the description.
template <class I, D3DRESOURCETYPE Type, const IID& Id, class Desc>
class Buffer : public Resource<I, Type, IID_IUnknown, IID_IDirect3DResource9, Id> {
public:
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
        return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
    }
    HRESULT Unlock() override { return storage_.Unlock(); }
    HRESULT GetDesc(Desc* pDesc) override {
        if (pDesc == nullptr) return D3DERR_INVALIDCALL;
        *pDesc = desc_;
        return D3D_OK;
    }
    BufferStorage& Storage() { return storage_; }

protected:
    Buffer(Device& device, D3DPOOL pool, std::shared_ptr<GlContext> context, const Desc& desc)
        : Resource<I, Type, IID_IUnknown, IID_IDirect3DResource9, Id>(device, pool),
          storage_(std::move(context), desc.Size, desc.Usage),
          desc_(desc) {}

    BufferStorage storage_;
    Desc desc_;
};

class VertexBuffer final
    : public Buffer<IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER, IID_IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC> {
public:
    VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
};

class IndexBuffer final
    : public Buffer<IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER, IID_IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC> {
public:
    IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    D3DFORMAT Format() const { return desc_.Format; }
};

}  // namespace driftglow::d3d9
