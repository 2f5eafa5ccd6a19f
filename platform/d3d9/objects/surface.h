// Surfaces: a level of a texture, a colour or depth buffer of the device's own (the back buffer,
// the automatic depth-stencil buffer, CreateRenderTarget, CreateDepthStencilSurface), or a
// system-memory copy that GetRenderTargetData fills. A texture level and the device's implicit
// buffers count their references on their container; the others count their own.
//
// A colour buffer written from a system-memory surface (UpdateSurface) keeps that surface's pixels
// where they are until something needs them in its texture: a software renderer's finished frame
// then goes to the screen from main memory, without a round trip through the renderer. Drawing,
// reading or locking the source for writing uploads them first.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "objects/device_child.h"
#include "platform/d3d9/plane_allocator.h"
#include "gl/gl_context.h"

namespace driftglow::d3d9 {

class Texture;

class Surface final : public Resource<IDirect3DSurface9, D3DRTYPE_SURFACE, IID_IUnknown, IID_IDirect3DResource9,
                                      IID_IDirect3DSurface9> {
public:
    enum class Kind { TextureLevel, Color, Depth, SystemMemory };

    // A level of a texture; references count on the texture.
    Surface(Texture& texture, UINT level, const D3DSURFACE_DESC& desc);
    // A buffer of the device's own. With `implicit` set (back buffer, automatic depth buffer),
    // references count on the device.
    Surface(Device& device, Kind kind, const D3DSURFACE_DESC& desc, bool implicit);
    ~Surface() override;

    ULONG AddPublic() override;
    ULONG ReleasePublic() override;
    void AddInternal() override;
    void ReleaseInternal() override;

    HRESULT GetContainer(REFIID riid, void** ppContainer) override;
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;

    Kind SurfaceKind() const { return kind_; }
    const D3DSURFACE_DESC& Desc() const { return desc_; }
    // References the caller holds on an implicit surface (they block Reset).
    ULONG OutstandingReferences() const { return outstanding_; }

    // Attaches this surface to the bound draw framebuffer as its colour or depth buffer; a depth
    // buffer gets its storage on the first attachment.
    void AttachAsColor();
    void AttachAsDepth() const;
    // The pixels (top row first) as 0xAARRGGBB words whatever the format; false for depth surfaces.
    bool ReadArgb(std::vector<std::uint32_t>& pixels) const;
    // The OpenGL texture of a colour surface, holding its pixels (0 for other kinds).
    GLuint GlTexture() const;
    // A colour buffer's pixels, rows of Width words 0xAARRGGBB (alpha undefined for X8R8G8B8),
    // when it has them in main memory and not yet in its texture; null otherwise.
    const std::uint32_t* MainMemoryPixels() const;
    // A system-memory surface's bytes read from a colour surface of the same size and format;
    // false when `source` cannot be read.
    bool ReadFrom(const Surface& source);
    // A colour surface's pixels written from a system-memory surface of the same size and format:
    // a texture level's at once, a colour buffer's when they are first needed.
    void WriteFrom(Surface& source);

private:
    void ReadColor(GLenum format, GLenum type, void* destination) const;
    GLuint TextureName() const;
    void Upload(const Surface& source) const;
    // Puts the pixels a colour buffer holds in main memory into its texture.
    void UploadPending() const;
    void DropPending() const;

    Kind kind_;
    D3DSURFACE_DESC desc_;
    Texture* texture_ = nullptr;
    UINT level_ = 0;
    bool implicit_ = false;
    ULONG outstanding_ = 0;
    std::shared_ptr<GlContext> context_;
    GLuint glName_ = 0;                               // texture for Color, renderbuffer for Depth
    mutable bool storage_ = false;                    // whether a Color texture or Depth renderbuffer has storage
    std::vector<BYTE, PlaneAllocator<BYTE>> memory_;  // SystemMemory pixels
    bool locked_ = false;
    // A colour buffer's pixels not yet uploaded, and on that source the buffer waiting for them;
    // the buffer holds an internal reference on its source.
    mutable Surface* pendingSource_ = nullptr;
    mutable Surface* pendingFor_ = nullptr;
};

}  // namespace driftglow::d3d9
