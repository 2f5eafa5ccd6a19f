// D3DX texture creation: empty textures, and BMP pictures decoded on the CPU and uploaded level by
// level through LockRect into a managed texture, each mip level box-filtered from the one above.
#include "texture/bmp_reader.h"
#include "platform/d3dx9/d3dx9_tex.h"
#include "texture/mip_chain.h"
#include "platform/win32/layer_extensions.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <vector>

namespace driftglow::d3dx9 {
namespace {

// Creates textures, either empty or from a BMP in a file or in memory. The file entry point reads
// all bytes and passes them to the memory one, which calls CreateFromBmp to decode, create the
// texture and fill its levels through FillLevel. The public functions clear the caller's pointer
// before anything else can fail, and the loading path sets it once every level is uploaded.
HRESULT FillLevel(IDirect3DTexture9* texture, UINT level, const std::vector<DWORD>& pixels, UINT width, UINT height) {
    D3DLOCKED_RECT locked{};
    const HRESULT result = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(result)) {
        return result;
    }
    // Goes row by row because the texture's pitch can be larger than width * 4.
    for (UINT row = 0; row < height; ++row) {
        std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<std::ptrdiff_t>(locked.Pitch) * row,
                    pixels.data() + static_cast<std::size_t>(row) * width, static_cast<std::size_t>(width) * 4);
    }
    return texture->UnlockRect(level);
}

// Returns the first failure from decoding, creation or upload; the caller's pointer is written on
// success alone. Running out of memory surfaces as an exception, which the public functions turn
// into E_OUTOFMEMORY.
HRESULT CreateFromBmp(IDirect3DDevice9* device, const void* data, UINT size, IDirect3DTexture9** texture) {
    BmpImage image;
    HRESULT result = DecodeBmp(data, size, image);
    if (FAILED(result)) {
        return result;
    }
    const UINT levels = FullMipLevelCount(image.width, image.height);
    IDirect3DTexture9* created = nullptr;
    // A picture without alpha gets the X8 format, so its alpha byte carries no meaning.
    result =
        device->CreateTexture(image.width, image.height, levels, 0, image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                              D3DPOOL_MANAGED, &created, nullptr);
    if (FAILED(result)) {
        return result;
    }
    std::vector<DWORD> pixels = std::move(image.pixels);
    UINT width = image.width;
    UINT height = image.height;
    for (UINT level = 0; level < levels && SUCCEEDED(result); ++level) {
        if (level > 0) {
            // Must run before the sizes are halved, as it takes those of the level above. The
            // halving below has to match the filter's own, or FillLevel would read rows at the
            // wrong places.
            pixels = DownsampleBox(pixels, width, height);
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
        result = FillLevel(created, level, pixels, width, height);
    }
    if (FAILED(result)) {
        // Gives back the partly filled texture, which the caller has not seen.
        created->Release();
        return result;
    }
    *texture = created;
    return D3D_OK;
}

}  // namespace
}  // namespace driftglow::d3dx9

HRESULT D3DXCreateTexture(LPDIRECT3DDEVICE9 pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, LPDIRECT3DTEXTURE9* ppTexture) {
    if (ppTexture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = nullptr;
    if (pDevice == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const UINT levels = MipLevels == D3DX_DEFAULT ? 0 : MipLevels;  // the device makes 0 the full chain
    // Fills in defaults before asking the device: a zero side becomes 1 and an unknown format
    // becomes A8R8G8B8.
    return pDevice->CreateTexture(Width == 0 ? 1 : Width, Height == 0 ? 1 : Height, levels, Usage,
                                  Format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : Format, Pool, ppTexture, nullptr);
}

HRESULT D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                          LPDIRECT3DTEXTURE9* ppTexture) {
    if (ppTexture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = nullptr;
    if (pDevice == nullptr || pSrcData == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Keeps an allocation failure in the decoder or the filter from leaving the function as a C++
    // exception.
    try {
        return driftglow::d3dx9::CreateFromBmp(pDevice, pSrcData, SrcDataSize, ppTexture);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, LPDIRECT3DTEXTURE9* ppTexture) {
    if (ppTexture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = nullptr;
    if (pDevice == nullptr || pSrcFile == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    try {
        std::ifstream file(driftglow::win32::ToHostPath(pSrcFile), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A file that could not be opened has its fail bit set without the end-of-file bit, and is
        // turned away here.
        if (!file.good() && !file.eof()) {
            return D3DXERR_INVALIDDATA;
        }
        // The size is passed on as a UINT, so anything larger has to be refused before the cast
        // cuts it short.
        if (bytes.empty() || bytes.size() > std::numeric_limits<UINT>::max()) {
            return D3DXERR_INVALIDDATA;
        }
        return D3DXCreateTextureFromFileInMemory(pDevice, bytes.data(), static_cast<UINT>(bytes.size()), ppTexture);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
