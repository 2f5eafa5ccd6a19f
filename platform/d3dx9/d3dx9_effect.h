// D3DX effects in our own text format (README.md in this folder): typed parameters, samplers tied
// to texture parameters, techniques whose passes hold fixed render states and a GLSL 330 vertex
// and fragment program.
//
// Parameters and techniques are named by strings (a D3DXHANDLE is the name). Values live in the
// effect; Pass(i) applies the pass's render states, binds its program and sampler stages and
// uploads every value, and a value set while a pass is applied reaches the program at once, so it
// holds for the next draw. Setting an unknown name, or a value of the wrong type, returns
// D3DERR_INVALIDCALL and changes nothing.
//
// Matrices are row-vector, row-major (v x M) as the D3DX helpers make them; programs compute
// `v * M` on them. Sampler i of the file uses stage i of the device.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9_core.h"
#include "platform/d3dx9/d3dx9_math.h"

using D3DXHANDLE = LPCSTR;

// A name/definition pair; an array of them ends with a {NULL, NULL} entry. Each becomes a
// "#define Name Definition" line in every program of the effect.
struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

enum D3DXINCLUDE_TYPE : DWORD {
    D3DXINC_LOCAL = 0,
    D3DXINC_SYSTEM = 1,
};

// Accepted for the published signature; our format has no includes, so it is never called.
class ID3DXInclude {
public:
    virtual HRESULT Open(D3DXINCLUDE_TYPE IncludeType, LPCSTR pFileName, LPCVOID pParentData, LPCVOID* ppData,
                         UINT* pBytes) = 0;
    virtual HRESULT Close(LPCVOID pData) = 0;

protected:
    ~ID3DXInclude() = default;
};
using LPD3DXINCLUDE = ID3DXInclude*;

// Parameter sharing between effects is not supported: a pool is accepted and ignored.
class ID3DXEffectPool : public IUnknown {
protected:
    ~ID3DXEffectPool() = default;
};
using LPD3DXEFFECTPOOL = ID3DXEffectPool*;

// Begin flags. Without D3DXFX_DONOTSAVESTATE, End restores the render states the technique's
// passes set and the program that was bound before Begin.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1u << 0;
constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 1u << 1;
constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 1u << 2;

class ID3DXEffect : public IUnknown {
public:
    virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;

    virtual HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) = 0;
    virtual HRESULT GetFloat(D3DXHANDLE hParameter, FLOAT* pf) = 0;
    // float, float2, float3 and float4 parameters take as many components as they hold.
    virtual HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) = 0;
    virtual HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;
    // Sets the first Count elements of a float4x4 array (no more than it has).
    virtual HRESULT SetMatrixArray(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix, UINT Count) = 0;
    // The effect keeps a reference to the texture until another is set or the device is lost.
    virtual HRESULT SetTexture(D3DXHANDLE hParameter, LPDIRECT3DBASETEXTURE9 pTexture) = 0;

    virtual HRESULT SetTechnique(D3DXHANDLE hTechnique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;

    virtual HRESULT Begin(UINT* pPasses, DWORD Flags) = 0;
    virtual HRESULT Pass(UINT Pass) = 0;
    virtual HRESULT End() = 0;

    // Lost device: the references to default-pool textures are dropped (the parameters read
    // NULL), so that the device can be reset. Programs survive a reset.
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

protected:
    ~ID3DXEffect() = default;
};
using LPD3DXEFFECT = ID3DXEffect*;

// Parses and links an effect. A malformed file or a GLSL compile or link error gives E_FAIL: the
// message with its file line and the compiler's log goes to stderr and, when ppCompilationErrors
// is given, into a buffer of text; no effect is made. Flags are ignored.
HRESULT D3DXCreateEffect(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                         LPD3DXINCLUDE pInclude, DWORD Flags, LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                         LPD3DXBUFFER* ppCompilationErrors);
