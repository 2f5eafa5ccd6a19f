// Render targets, the depth-stencil surface, the viewport, scenes and Clear.
#include <algorithm>

#include "device/device.h"
#include "objects/formats.h"
#include "gl/gl_check.h"

namespace driftglow::d3d9 {
namespace {

// Holds the bound surfaces, the viewport and the scene flag, and brings surfaces and viewport to
// GL through FlushFramebuffer. The set calls check and store, then raise bits in dirty_;
// FlushFramebuffer applies the marked parts to the device's framebuffer object and clears their
// bits. Clear runs that flush itself, overrides the write masks that glClear obeys, and marks
// their groups dirty so that the next render-state flush sends the stored values again.
bool IsColorTarget(const Surface& surface) {
    return surface.SurfaceKind() != Surface::Kind::Depth && surface.SurfaceKind() != Surface::Kind::SystemMemory &&
           (surface.Desc().Usage & D3DUSAGE_RENDERTARGET);
}

}  // namespace

HRESULT Device::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) {
    auto* surface = dynamic_cast<Surface*>(pRenderTarget);
    if (RenderTargetIndex != 0 || surface == nullptr || !IsColorTarget(*surface) || &surface->OwningDevice() != this) {
        return D3DERR_INVALIDCALL;
    }
    // Setting a target also makes the viewport cover it, as the runtime does.
    viewport_ = D3DVIEWPORT9{0, 0, surface->Desc().Width, surface->Desc().Height, 0.0f, 1.0f};
    dirty_ |= kDirtyViewport;
    // The viewport reset above comes before this early return, so setting the same target again
    // still resets the viewport but leaves the framebuffer alone.
    if (renderTarget_ == surface) return D3D_OK;
    renderTarget_ = Ref<Surface>(surface);
    dirty_ |= kDirtyFramebuffer;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) {
    if (ppRenderTarget == nullptr) return D3DERR_INVALIDCALL;
    *ppRenderTarget = nullptr;
    if (RenderTargetIndex != 0) return D3DERR_INVALIDCALL;
    if (!renderTarget_) return D3DERR_NOTFOUND;
    HandOut(ppRenderTarget, renderTarget_.Get());
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
    auto* surface = dynamic_cast<Surface*>(pNewZStencil);
    // Null is valid and unbinds depth; a non-null pointer has to be a depth surface of this
    // device.
    if (pNewZStencil != nullptr &&
        (surface == nullptr || surface->SurfaceKind() != Surface::Kind::Depth || &surface->OwningDevice() != this)) {
        return D3DERR_INVALIDCALL;
    }
    if (depthStencil_ == surface) return D3D_OK;
    depthStencil_ = Ref<Surface>(surface);
    // Depth and stencil tests follow whether there is a buffer to test against.
    dirty_ |= kDirtyFramebuffer | kDirtyDepth | kDirtyStencil;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) {
    if (ppZStencilSurface == nullptr) return D3DERR_INVALIDCALL;
    *ppZStencilSurface = nullptr;
    if (!depthStencil_) return D3DERR_NOTFOUND;
    HandOut(ppZStencilSurface, depthStencil_.Get());
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    // Scenes don't nest: a second BeginScene fails until EndScene has cleared the flag.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* pViewport) {
    if (pViewport == nullptr || !renderTarget_) return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& target = renderTarget_->Desc();
    const D3DVIEWPORT9& v = *pViewport;
    // X and Y are tested before the subtractions, which are unsigned and would wrap. On an
    // 800-wide target, X 600 allows a Width up to 200, and X 900 fails at once. The negated depth
    // tests also refuse NaN; MinZ above MaxZ is allowed.
    if (v.Width == 0 || v.Height == 0 || v.X > target.Width || v.Y > target.Height || v.Width > target.Width - v.X ||
        v.Height > target.Height - v.Y || !(v.MinZ >= 0.0f && v.MinZ <= 1.0f) || !(v.MaxZ >= 0.0f && v.MaxZ <= 1.0f)) {
        return D3DERR_INVALIDCALL;
    }
    viewport_ = v;
    dirty_ |= kDirtyViewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* pViewport) {
    if (pViewport == nullptr) return D3DERR_INVALIDCALL;
    *pViewport = viewport_;
    return D3D_OK;
}

// The depth-stencil surface is attached only once a draw or clear uses it: a frame that never
// tests depth leaves it out of the framebuffer, and its storage is never made.
void Device::FlushFramebuffer(bool depthUsed) {
    // Binds first, because the attachment calls below act on whatever is bound as
    // GL_DRAW_FRAMEBUFFER.
    context_->BindDrawFramebuffer(framebuffer_);
    if (dirty_ & kDirtyFramebuffer) {
        renderTarget_->AttachAsColor();
        // Drops the old depth and stencil buffers on a change of either surface, so one from the
        // previous setup can't stay attached beside the new target.
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        depthAttached_ = false;
        dirty_ &= ~kDirtyFramebuffer;
    }
    // Stands outside the block above, since the first depth use may come long after the
    // framebuffer bit was cleared.
    if (depthUsed && depthStencil_ && !depthAttached_) {
        depthStencil_->AttachAsDepth();
        depthAttached_ = true;
    }
    // Clip control puts the first row at window y = 0, so the viewport's top is its GL y as is.
    if (dirty_ & kDirtyViewport) {
        glViewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y),
                   static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
        glDepthRange(viewport_.MinZ, viewport_.MaxZ);
        dirty_ &= ~kDirtyViewport;
    }
}

HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
    constexpr DWORD kKnownFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    if (Flags == 0 || (Flags & ~kKnownFlags) || (Count > 0 && pRects == nullptr)) return D3DERR_INVALIDCALL;
    if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) return D3DERR_INVALIDCALL;
    if ((Flags & D3DCLEAR_STENCIL) && !FindFormat(depthStencil_->Desc().Format)->stencil) return D3DERR_INVALIDCALL;
    if ((Flags & D3DCLEAR_ZBUFFER) && !(Z >= 0.0f && Z <= 1.0f)) return D3DERR_INVALIDCALL;
    // Bad arguments have failed by now; a valid clear on a device that isn't operational reports
    // success and draws nothing.
    if (cooperation_ != Cooperation::Operational) return D3D_OK;
    context_->MakeCurrent();
    FlushFramebuffer((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0);
    GLbitfield mask = 0;
    if (Flags & D3DCLEAR_TARGET) {
        // glClear honours the colour mask, so all channels are opened first; the dirty bit brings
        // the application's mask back at the next state flush.
        context_->ColorMask({true, true, true, true});
        // D3DCOLOR is ARGB: 0xFF336699 gives red 0.2, green 0.4, blue 0.6, alpha 1.0.
        glClearColor(((Color >> 16) & 0xFF) / 255.0f, ((Color >> 8) & 0xFF) / 255.0f, (Color & 0xFF) / 255.0f,
                     ((Color >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
        dirty_ |= kDirtyColorMask;
    }
    if (Flags & D3DCLEAR_ZBUFFER) {
        context_->DepthMask(true);
        glClearDepth(Z);
        mask |= GL_DEPTH_BUFFER_BIT;
        dirty_ |= kDirtyDepth;
    }
    if (Flags & D3DCLEAR_STENCIL) {
        glStencilMask(0xFF);
        glClearStencil(static_cast<GLint>(Stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
        dirty_ |= kDirtyStencil;
    }
    // Clears reach only the viewport, and within it only the given rectangles.
    const LONG left = static_cast<LONG>(viewport_.X);
    const LONG top = static_cast<LONG>(viewport_.Y);
    const LONG right = left + static_cast<LONG>(viewport_.Width);
    const LONG bottom = top + static_cast<LONG>(viewport_.Height);
    // glClear ignores the viewport but obeys the scissor box, so the scissor does the limiting.
    context_->Enable(GL_SCISSOR_TEST, true);
    auto clearArea = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        // Intersects with the viewport: for x from 0 to 640, a rectangle from 600 to 700 shrinks
        // to 600 to 640, width 40.
        x1 = std::max(x1, left);
        y1 = std::max(y1, top);
        x2 = std::min(x2, right);
        y2 = std::min(y2, bottom);
        // Skips rectangles that are empty, inverted or outside the viewport; glScissor rejects a
        // negative size, and the old box would then be cleared.
        if (x1 >= x2 || y1 >= y2) return;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        GL_CHECK(glClear(mask));
    };
    if (Count == 0) {
        clearArea(left, top, right, bottom);
    } else {
        for (DWORD i = 0; i < Count; ++i) clearArea(pRects[i].x1, pRects[i].y1, pRects[i].x2, pRects[i].y2);
    }
    // Left on, the last rectangle would clip later draws.
    context_->Enable(GL_SCISSOR_TEST, false);
    return D3D_OK;
}

}  // namespace driftglow::d3d9
