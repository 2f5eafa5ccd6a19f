// ID3DXBuffer: bytes with a COM reference count.
#include "core/data_buffer.h"

#include "platform/d3d9/com_object.h"

#include <algorithm>
#include <new>
#include <vector>

namespace driftglow::d3dx9 {
namespace {

class DataBuffer final : public d3d9::ComObject<ID3DXBuffer, IID_IUnknown> {
public:
    // The vector is never resized afterwards, so the pointer handed out stays valid as long as the
    // object lives.
    explicit DataBuffer(std::size_t size) : bytes_(size, 0) {}
    LPVOID GetBufferPointer() override { return bytes_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

private:
    std::vector<BYTE> bytes_;
};

// Turns an allocation failure, of the object or of its bytes, into null so that no bad_alloc
// reaches the callers.
DataBuffer* MakeBuffer(std::size_t size) {
    try {
        return new DataBuffer(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

LPD3DXBUFFER CreateTextBuffer(std::string_view text) {
    // The extra byte stays zero from the fill and ends the text: "abc" gives a buffer of size 4,
    // empty text one of size 1.
    DataBuffer* buffer = MakeBuffer(text.size() + 1);
    if (buffer != nullptr) {
        std::copy(text.begin(), text.end(), static_cast<char*>(buffer->GetBufferPointer()));
    }
    return buffer;
}

}  // namespace driftglow::d3dx9

HRESULT D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer) {
    if (ppBuffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppBuffer = driftglow::d3dx9::MakeBuffer(NumBytes);
    return *ppBuffer != nullptr ? D3D_OK : E_OUTOFMEMORY;
}
