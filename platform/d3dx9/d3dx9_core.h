// D3DX core objects: the data buffer (compiler messages) and the font.
//
// ID3DXFont draws 8-bit text with a face found through fontconfig and rasterised by FreeType.
// All glyphs of the face and size are rasterised once, when the font is made, into one texture
// (managed pool, so it survives a device reset); drawing copies rectangles out of it with the
// font's own small program. Text is drawn in the device's current render target, in pixels of
// its viewport, and the device's state is left as it was found.
#pragma once

#include "platform/d3d9/d3d9.h"

class ID3DXSprite;
using LPD3DXSPRITE = ID3DXSprite*;

class ID3DXBuffer : public IUnknown {
public:
    virtual LPVOID GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};
using LPD3DXBUFFER = ID3DXBuffer*;

// A zero-filled buffer of NumBytes bytes.
HRESULT D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer);

struct D3DXFONT_DESCA {
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    CHAR FaceName[32];
};

class ID3DXFont : public IUnknown {
public:
    virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
    virtual HRESULT GetDescA(D3DXFONT_DESCA* pDesc) = 0;
    // Draws Count characters (-1: up to the terminating zero) in pRect. Lines break at '\n'
    // (unless DT_SINGLELINE); DT_LEFT / DT_CENTER / DT_RIGHT and DT_TOP / DT_VCENTER / DT_BOTTOM
    // place the text; without DT_NOCLIP glyphs are cut at the rectangle; DT_CALCRECT only
    // measures, setting the rectangle's right and bottom. Returns the height of the text in
    // pixels, 0 on failure. Only a NULL sprite is supported.
    virtual INT DrawTextA(LPD3DXSPRITE pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format,
                          D3DCOLOR Color) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

protected:
    ~ID3DXFont() = default;
};
using LPD3DXFONT = ID3DXFont*;

// Height follows the GDI rule: negative for the character (em) height in pixels, positive for
// the cell height (ascent plus descent), 0 for a default. Width, mip levels, character set,
// precision, quality and pitch are accepted and do not change the result. A face that is not
// installed falls back to an installed sans face. D3DERR_INVALIDCALL for missing arguments,
// E_FAIL when no font can be found or rasterised.
HRESULT D3DXCreateFontA(LPDIRECT3DDEVICE9 pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic,
                        DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR pFaceName,
                        LPD3DXFONT* ppFont);
