// D3DX textures: empty ones, and ones loaded from BMP files in memory or on disk.
//
// A loaded picture keeps its size (sides need not be powers of two) and gets the full mip chain,
// each level a 2 x 2 box filter of the one above. 8-, 24- and 32-bit pictures load as
// D3DFMT_X8R8G8B8 (alpha reads 1); 32-bit pictures whose header carries an alpha mask load as
// D3DFMT_A8R8G8B8. Truncated, oversized or malformed files give D3DXERR_INVALIDDATA.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9_errors.h"

// "Use the default" for sizes, levels and formats; D3DX_FROM_FILE keeps the file's value.
constexpr UINT D3DX_DEFAULT = static_cast<UINT>(-1);
constexpr UINT D3DX_DEFAULT_NONPOW2 = static_cast<UINT>(-2);
constexpr UINT D3DX_FROM_FILE = static_cast<UINT>(-3);

// Levels 0 asks for the full chain down to 1 x 1. Width or height 0 counts as 1.
HRESULT D3DXCreateTexture(LPDIRECT3DDEVICE9 pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, LPDIRECT3DTEXTURE9* ppTexture);

// Managed pool, full mip chain.
HRESULT D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                          LPDIRECT3DTEXTURE9* ppTexture);

// The same for a file on disk; D3DXERR_INVALIDDATA also when the file cannot be read.
HRESULT D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, LPDIRECT3DTEXTURE9* ppTexture);
