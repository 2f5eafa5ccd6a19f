// The capability record the layer reports: what an OpenGL 3.3 core renderer does with the
// programs that effects bind.
#include <cstring>

#include "direct3d/direct3d.h"

namespace driftglow::d3d9 {

// Fills one capability record from the adapter number, the device type and the limits probed from
// the OpenGL context. Only the texture and point size limits come from the probe; the other values
// are constants, apart from the echoed adapter and type and the extra bits for HAL. GetDeviceCaps
// calls it after checking adapter and type, so nothing is validated here.
D3DCAPS9 BuildCaps(UINT adapter, D3DDEVTYPE type, const GlInfo& info) {
    D3DCAPS9 caps;
    // A field or bit not assigned below reads as unsupported, so each new capability needs its own
    // line.
    std::memset(&caps, 0, sizeof caps);
    caps.DeviceType = type;
    caps.AdapterOrdinal = adapter;
    caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                   D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX |
                   D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX;
    // On a software renderer these three bits stay clear, so an application that looks for
    // hardware transform or a pure device finds neither.
    if (type == D3DDEVTYPE_HAL) {
        caps.DevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_PUREDEVICE;
    }
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                             D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
    caps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST;
    caps.ZCmpCaps = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                    D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL | D3DPCMPCAPS_ALWAYS;
    caps.SrcBlendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR | D3DPBLENDCAPS_INVSRCCOLOR |
                        D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
                        D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR | D3DPBLENDCAPS_INVDESTCOLOR |
                        D3DPBLENDCAPS_SRCALPHASAT;
    // Copied, so a factor added to the source list is offered as a destination factor too. The
    // source list must be complete by this point.
    caps.DestBlendCaps = caps.SrcBlendCaps;
    caps.AlphaCmpCaps = caps.ZCmpCaps;
    // No power-of-two or square-only bit is set, which tells applications that texture sizes are
    // unrestricted. The cube and volume bits are absent too, in step with CheckDeviceFormat, which
    // accepts only surfaces and plain textures.
    caps.TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                             D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                              D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV;
    // One probed limit serves width, height and aspect ratio: with a limit of 16384, even a 16384
    // by 1 texture is within the reported range.
    caps.MaxTextureWidth = static_cast<DWORD>(info.maxTextureSize);
    caps.MaxTextureHeight = static_cast<DWORD>(info.maxTextureSize);
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = static_cast<DWORD>(info.maxTextureSize);
    // One means no anisotropic filtering, which is why the filter bits above name only point and
    // linear.
    caps.MaxAnisotropy = 1;
    caps.MaxVertexW = 1e10f;
    caps.GuardBandLeft = -32768.0f;
    caps.GuardBandTop = -32768.0f;
    caps.GuardBandRight = 32768.0f;
    caps.GuardBandBottom = 32768.0f;
    // The low bits of this field hold a count, here eight texture coordinate sets, and the flag is
    // added on top.
    caps.FVFCaps = 8 | D3DFVFCAPS_PSIZE;
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    caps.MaxPointSize = info.maxPointSize;
    caps.MaxPrimitiveCount = 0xFFFFF;
    // A value above 0xFFFF tells applications that 32-bit indices are accepted.
    caps.MaxVertexIndex = 0xFFFFF;
    caps.MaxStreams = 16;
    caps.MaxStreamStride = 255;
    // OpenGL 3.3 programs can do everything shader model 3 asks.
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.PixelShader1xMaxValue = 65504.0f;
    caps.MasterAdapterOrdinal = adapter;
    caps.NumberOfAdaptersInGroup = 1;
    caps.NumSimultaneousRTs = 1;
    caps.MaxVShaderInstructionsExecuted = 65535;
    caps.MaxPShaderInstructionsExecuted = 65535;
    caps.MaxVertexShader30InstructionSlots = 512;
    caps.MaxPixelShader30InstructionSlots = 512;
    return caps;
}

}  // namespace driftglow::d3d9
