// Resource creation on the device, with the argument checks the runtime makes.
#include <new>

#include "device/device.h"
#include "direct3d/direct3d.h"
#include "objects/formats.h"

namespace driftglow::d3d9 {
namespace {

// Checks the arguments of each creation or copy call, then does the work inside Guarded. Calls
// with an out-pointer refuse a null one first and then null its target, so a later failure leaves
// the caller with a null pointer, not a stale one. Guarded runs the lambda it is given and turns
// std::bad_alloc into E_OUTOFMEMORY, while other exceptions pass through. The usage, pool and kind
// recorded at creation are what GetRenderTargetData and UpdateSurface later test before moving
// pixels between surfaces.
template <class Make>
HRESULT Guarded(Make make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool ValidPool(D3DPOOL pool) { return pool <= D3DPOOL_SCRATCH; }

// Both limits are inclusive: with a maximum of 8192, 8192 x 1 passes, while 8193 x 1 and 0 x 1
// fail. The GL texture limit is applied to plain surfaces too, even those kept in system memory.
bool SizeFits(UINT width, UINT height, const GlContext& context) {
    const UINT maxSize = static_cast<UINT>(context.Info().maxTextureSize);
    return width > 0 && height > 0 && width <= maxSize && height <= maxSize;
}

}  // namespace

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) {
    if (ppTexture == nullptr) return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    const FormatInfo* format = FindFormat(Format);
    // FindFormat's result is tested for null before its fields are read, so the order of these
    // conditions matters. Depth formats are refused as textures.
    if (pSharedHandle != nullptr || format == nullptr || format->depth || !ValidPool(Pool) ||
        !SizeFits(Width, Height, *context_)) {
        return D3DERR_INVALIDCALL;
    }
    // Runs after SizeFits, so neither dimension is zero here. With a full chain of 9 levels,
    // Levels 10 fails, 1 to 9 are kept and 0 becomes 9 below.
    const UINT fullChain = Texture::FullChainLength(Width, Height);
    if (Levels > fullChain) return D3DERR_INVALIDCALL;
    if (Usage & D3DUSAGE_RENDERTARGET) {
        if (Pool != D3DPOOL_DEFAULT || !format->renderTarget) return D3DERR_INVALIDCALL;
    }
    if ((Usage & D3DUSAGE_DYNAMIC) && Pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    if (Levels == 0) Levels = fullChain;
    return Guarded([&] {
        // Made current before the constructor runs, so that any GL call in it reaches this
        // device's context.
        context_->MakeCurrent();
        *ppTexture = new Texture(*this, Width, Height, Levels, Usage, *format, Pool);
        return D3D_OK;
    });
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) {
    if (ppVertexBuffer == nullptr) return D3DERR_INVALIDCALL;
    *ppVertexBuffer = nullptr;
    if (pSharedHandle != nullptr || Length == 0 || !ValidPool(Pool) || (Usage & D3DUSAGE_RENDERTARGET)) {
        return D3DERR_INVALIDCALL;
    }
    // If new throws, the assignment has not happened, so the caller's pointer is still null when
    // E_OUTOFMEMORY comes back.
    return Guarded([&] {
        *ppVertexBuffer = new VertexBuffer(*this, Length, Usage, FVF, Pool);
        return D3D_OK;
    });
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) {
    if (ppIndexBuffer == nullptr) return D3DERR_INVALIDCALL;
    *ppIndexBuffer = nullptr;
    if (pSharedHandle != nullptr || Length == 0 || !ValidPool(Pool) || (Usage & D3DUSAGE_RENDERTARGET) ||
        (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    return Guarded([&] {
        *ppIndexBuffer = new IndexBuffer(*this, Length, Usage, Format, Pool);
        return D3D_OK;
    });
}

// The unnamed DWORD and BOOL are the multisample quality and the lockable flag of the D3D9
// interface; they are ignored, and multisampling itself is limited to D3DMULTISAMPLE_NONE.
HRESULT Device::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample, DWORD,
                                   BOOL, IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
    if (ppSurface == nullptr) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    const FormatInfo* format = FindFormat(Format);
    if (pSharedHandle != nullptr || format == nullptr || !format->renderTarget || MultiSample != D3DMULTISAMPLE_NONE ||
        !SizeFits(Width, Height, *context_)) {
        return D3DERR_INVALIDCALL;
    }
    return Guarded([&] {
        // The usage flag set here is what lets the surface pass as a source in GetRenderTargetData
        // and as a target in SetRenderTarget.
        const D3DSURFACE_DESC desc{
            Format, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, MultiSample, 0, Width, Height};
        *ppSurface = new Surface(*this, Surface::Kind::Color, desc, false);
        return D3D_OK;
    });
}

HRESULT Device::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                          DWORD, BOOL, IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
    if (ppSurface == nullptr) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    if (pSharedHandle != nullptr || !direct3d_->SupportsDepthFormat(Format) || MultiSample != D3DMULTISAMPLE_NONE ||
        !SizeFits(Width, Height, *context_)) {
        return D3DERR_INVALIDCALL;
    }
    return Guarded([&] {
        const D3DSURFACE_DESC desc{
            Format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, MultiSample, 0, Width, Height};
        *ppSurface = new Surface(*this, Surface::Kind::Depth, desc, false);
        return D3D_OK;
    });
}

HRESULT Device::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
    if (ppSurface == nullptr) return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    const FormatInfo* format = FindFormat(Format);
    // Only CPU-side surfaces: the read-back target of GetRenderTargetData.
    if (pSharedHandle != nullptr || format == nullptr || format->depth || !SizeFits(Width, Height, *context_) ||
        (Pool != D3DPOOL_SYSTEMMEM && Pool != D3DPOOL_SCRATCH)) {
        return D3DERR_INVALIDCALL;
    }
    return Guarded([&] {
        // Usage stays 0, so such a surface can't be the source of GetRenderTargetData; its
        // SystemMemory kind makes it a valid destination there and the only kind of source
        // UpdateSurface takes.
        const D3DSURFACE_DESC desc{Format, D3DRTYPE_SURFACE, 0, Pool, D3DMULTISAMPLE_NONE, 0, Width, Height};
        *ppSurface = new Surface(*this, Surface::Kind::SystemMemory, desc, false);
        return D3D_OK;
    });
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
    // dynamic_cast yields null both for a null argument and for a surface of another class, so one
    // null test below covers the two cases.
    auto* source = dynamic_cast<Surface*>(pRenderTarget);
    auto* destination = dynamic_cast<Surface*>(pDestSurface);
    // Nothing is scaled or converted: 640 x 480 into 640 x 480 of the same format passes, 640 x
    // 480 into 320 x 240 fails.
    if (source == nullptr || destination == nullptr || destination->SurfaceKind() != Surface::Kind::SystemMemory ||
        !(source->Desc().Usage & D3DUSAGE_RENDERTARGET) || source->Desc().Width != destination->Desc().Width ||
        source->Desc().Height != destination->Desc().Height || source->Desc().Format != destination->Desc().Format) {
        return D3DERR_INVALIDCALL;
    }
    return Guarded([&] { return destination->ReadFrom(*source) ? D3D_OK : D3DERR_INVALIDCALL; });
}

HRESULT Device::UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                              IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint) {
    auto* source = dynamic_cast<Surface*>(pSourceSurface);
    auto* destination = dynamic_cast<Surface*>(pDestinationSurface);
    // Only whole-surface copies are taken, so a source rectangle or destination point is refused
    // even if it would cover everything.
    if (source == nullptr || destination == nullptr || pSourceRect != nullptr || pDestPoint != nullptr ||
        source->SurfaceKind() != Surface::Kind::SystemMemory || destination->Desc().Pool != D3DPOOL_DEFAULT ||
        destination->SurfaceKind() == Surface::Kind::Depth ||
        destination->SurfaceKind() == Surface::Kind::SystemMemory || source->Desc().Width != destination->Desc().Width ||
        source->Desc().Height != destination->Desc().Height || source->Desc().Format != destination->Desc().Format) {
        return D3DERR_INVALIDCALL;
    }
    return Guarded([&] {
        destination->WriteFrom(*source);
        // A bound buffer takes its pixels when it is next attached, before anything draws on it.
        if (destination == renderTarget_.Get()) dirty_ |= kDirtyFramebuffer;
        return D3D_OK;
    });
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                        IDirect3DVertexDeclaration9** ppDecl) {
    if (ppDecl == nullptr) return D3DERR_INVALIDCALL;
    *ppDecl = nullptr;
    if (pVertexElements == nullptr) return D3DERR_INVALIDCALL;
    return Guarded([&] {
        VertexDeclaration* declaration = VertexDeclaration::Create(*this, pVertexElements);
        // A null declaration means the elements were refused; *ppDecl still holds the null stored
        // above.
        if (declaration == nullptr) return D3DERR_INVALIDCALL;
        *ppDecl = declaration;
        return D3D_OK;
    });
}

}  // namespace driftglow::d3d9
