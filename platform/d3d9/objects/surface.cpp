// Surfaces: their storage, reference forwarding, locking and read-back.
#include "objects/surface.h"

#include "device/device.h"
#include "objects/formats.h"
#include "gl/gl_check.h"
#include "objects/texture.h"

namespace driftglow::d3d9 {
namespace {

// A framebuffer that exists only while pixels are read from one surface.
class ReadFramebuffer {
public:
    // The context must already be current, and its read binding stays on this framebuffer until
    // the destructor.
    explicit ReadFramebuffer(GlContext& context) : context_(context) {
        glGenFramebuffers(1, &name_);
        context_.BindReadFramebuffer(name_);
    }
    ~ReadFramebuffer() {
        // Unbinding through the context keeps its cached binding in step with GL, which drops a
        // deleted framebuffer's binding by itself.
        context_.BindReadFramebuffer(0);
        glDeleteFramebuffers(1, &name_);
    }
    ReadFramebuffer(const ReadFramebuffer&) = delete;
    ReadFramebuffer& operator=(const ReadFramebuffer&) = delete;

private:
    GlContext& context_;
    GLuint name_ = 0;
};

}  // namespace

// Passing false for holdsDevice leaves the device reference and the Reset accounting to the
// texture. context_ and glName_ stay empty here, so code for levels must go through texture_ or
// the device.
Surface::Surface(Texture& texture, UINT level, const D3DSURFACE_DESC& desc)
    : Resource(texture.OwningDevice(), desc.Pool, false),
      kind_(Kind::TextureLevel),
      desc_(desc),
      texture_(&texture),
      level_(level) {}

// An implicit buffer takes no device reference and is not counted as blocking Reset; its
// outstanding_ count records what the caller holds instead.
Surface::Surface(Device& device, Kind kind, const D3DSURFACE_DESC& desc, bool implicit)
    : Resource(device, desc.Pool, !implicit),
      kind_(kind),
      desc_(desc),
      implicit_(implicit),
      context_(device.Context()) {
    const FormatInfo* format = FindFormat(desc.Format);
    context_->MakeCurrent();
    switch (kind_) {
    case Kind::Color:
        // Its storage comes when it is first drawn on or read (TextureName).
        glGenTextures(1, &glName_);
        break;
    case Kind::Depth:
        // Its storage comes when a draw or clear first needs it (AttachAsDepth).
        glGenRenderbuffers(1, &glName_);
        break;
    case Kind::SystemMemory:
        // Rows are packed without padding, and widening before the multiplication keeps the size
        // from wrapping in 32 bits. The format must be in the table, as its entry is read
        // unchecked.
        memory_.assign(static_cast<std::size_t>(desc.Width) * desc.Height * format->bytesPerPixel, 0);
        break;
    case Kind::TextureLevel: break;
    }
}

Surface::~Surface() {
    // Pixels still waiting are discarded without an upload, but the internal reference on their
    // source has to be given back.
    DropPending();
    // Texture levels and system-memory surfaces own no GL object, and a level has no context_ to
    // make current.
    if (glName_ == 0) return;
    context_->MakeCurrent();
    if (kind_ == Kind::Color) {
        context_->ForgetTexture(glName_);
        glDeleteTextures(1, &glName_);
    } else {
        glDeleteRenderbuffers(1, &glName_);
    }
}

// A texture level counts on its texture and an implicit buffer on its device: both stay as long
// as their container does.
ULONG Surface::AddPublic() {
    if (texture_) return texture_->AddPublic();
    if (implicit_) {
        ++outstanding_;
        return OwningDevice().AddPublic();
    }
    return Resource::AddPublic();
}

ULONG Surface::ReleasePublic() {
    if (texture_) return texture_->ReleasePublic();
    if (implicit_) {
        // A surplus release stops here, so it cannot take away a device reference that someone
        // else holds.
        if (outstanding_ == 0) return 0;
        --outstanding_;
        return OwningDevice().ReleasePublic();
    }
    return Resource::ReleasePublic();
}

// Internal references follow the same route as public ones, so binding a level keeps its whole
// texture alive.
void Surface::AddInternal() {
    if (texture_) return texture_->AddInternal();
    if (implicit_) return OwningDevice().AddInternal();
    Resource::AddInternal();
}

void Surface::ReleaseInternal() {
    if (texture_) return texture_->ReleaseInternal();
    if (implicit_) return OwningDevice().ReleaseInternal();
    Resource::ReleaseInternal();
}

HRESULT Surface::GetContainer(REFIID riid, void** ppContainer) {
    if (ppContainer == nullptr) return D3DERR_INVALIDCALL;
    *ppContainer = nullptr;
    // On success QueryInterface has added a reference, which the caller must release.
    if (texture_) return texture_->QueryInterface(riid, ppContainer);
    return OwningDevice().QueryInterface(riid, ppContainer);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* pDesc) {
    if (pDesc == nullptr) return D3DERR_INVALIDCALL;
    *pDesc = desc_;
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    if (texture_) return texture_->LockRect(level_, pLockedRect, pRect, Flags);
    if (pLockedRect == nullptr) return D3DERR_INVALIDCALL;
    pLockedRect->pBits = nullptr;
    pLockedRect->Pitch = 0;
    // Only system-memory surfaces lock here, one lock at a time; the cleared fields above are what
    // a refused caller sees.
    if (kind_ != Kind::SystemMemory || locked_) return D3DERR_INVALIDCALL;
    // The buffer waiting for these pixels takes them before they change.
    if (pendingFor_ != nullptr && !(Flags & D3DLOCK_READONLY)) pendingFor_->UploadPending();
    const RECT whole{0, 0, static_cast<LONG>(desc_.Width), static_cast<LONG>(desc_.Height)};
    const RECT rect = pRect ? *pRect : whole;
    // Empty and inverted rectangles are refused along with those that leave the surface.
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
        rect.right > whole.right || rect.bottom > whole.bottom) {
        return D3DERR_INVALIDCALL;
    }
    const unsigned bytesPerPixel = FindFormat(desc_.Format)->bytesPerPixel;
    pLockedRect->Pitch = static_cast<INT>(desc_.Width * bytesPerPixel);
    // For a 640-wide surface of 4-byte pixels the pitch is 2560, so a rectangle at left 3, top 2
    // starts at byte 2 * 2560 + 3 * 4 = 5132.
    pLockedRect->pBits = memory_.data() +
                         static_cast<std::size_t>(rect.top) * static_cast<std::size_t>(pLockedRect->Pitch) +
                         static_cast<std::size_t>(rect.left) * bytesPerPixel;
    locked_ = true;
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    if (texture_) return texture_->UnlockRect(level_);
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

void Surface::AttachAsColor() {
    // Waiting pixels go in before drawing starts; uploaded later, they would overwrite what was
    // drawn.
    UploadPending();
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, TextureName(),
                           static_cast<GLint>(level_));
}

void Surface::AttachAsDepth() const {
    const FormatInfo* format = FindFormat(desc_.Format);
    if (!storage_) {
        glBindRenderbuffer(GL_RENDERBUFFER, glName_);
        glRenderbufferStorage(GL_RENDERBUFFER, format->internalFormat, static_cast<GLsizei>(desc_.Width),
                              static_cast<GLsizei>(desc_.Height));
        storage_ = true;
    }
    const bool stencil = format->stencil;
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, glName_);
    // A format without stencil attaches 0, which removes a stencil buffer left on this framebuffer
    // by an earlier depth surface.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? glName_ : 0);
}

bool Surface::ReadArgb(std::vector<std::uint32_t>& pixels) const {
    if (kind_ == Kind::Depth || kind_ == Kind::SystemMemory) return false;
    pixels.assign(static_cast<std::size_t>(desc_.Width) * desc_.Height, 0);
    // BGRA with the reversed packed type puts alpha in the top byte and blue in the lowest: opaque
    // red reads as 0xFFFF0000.
    ReadColor(GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    return true;
}

// The destination must hold Width * Height pixels of the given format and type. The surface has to
// be a texture level or a colour buffer, which the callers check first.
void Surface::ReadColor(GLenum format, GLenum type, void* destination) const {
    UploadPending();
    GlContext& context = *OwningDevice().Context();
    context.MakeCurrent();
    ReadFramebuffer framebuffer(context);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, TextureName(),
                           static_cast<GLint>(level_));
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    GL_CHECK(glReadPixels(0, 0, static_cast<GLsizei>(desc_.Width), static_cast<GLsizei>(desc_.Height), format, type,
                          destination));
}

GLuint Surface::GlTexture() const {
    if (kind_ == Kind::Depth || kind_ == Kind::SystemMemory) return 0;
    UploadPending();
    return TextureName();
}

// A back buffer that only ever shows frames from main memory never needs its texture's storage.
GLuint Surface::TextureName() const {
    // This does not upload waiting pixels, because Upload itself calls it; callers that need the
    // contents call UploadPending first.
    if (texture_) return texture_->GlName();
    if (kind_ == Kind::Color && !storage_) {
        const FormatInfo* format = FindFormat(desc_.Format);
        context_->MakeCurrent();
        context_->BindTexture(GlContext::kUploadUnit, glName_);
        // With the default maximum level, a mipmapping filter would find the texture incomplete,
        // since it has level 0 alone.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format->internalFormat), static_cast<GLsizei>(desc_.Width),
                     static_cast<GLsizei>(desc_.Height), 0, format->uploadFormat, format->uploadType, nullptr);
        storage_ = true;
    }
    return glName_;
}

bool Surface::ReadFrom(const Surface& source) {
    if (kind_ != Kind::SystemMemory || source.kind_ == Kind::Depth) return false;
    // A buffer still waiting for this surface's old pixels must take them before they are
    // overwritten.
    if (pendingFor_ != nullptr) pendingFor_->UploadPending();
    if (source.kind_ == Kind::SystemMemory) {
        memory_ = source.memory_;
        return true;
    }
    const FormatInfo& format = *FindFormat(desc_.Format);
    // The upload format and type also serve for reading, so the bytes arrive in the D3D layout
    // that LockRect exposes.
    source.ReadColor(format.uploadFormat, format.uploadType, memory_.data());
    return true;
}

const std::uint32_t* Surface::MainMemoryPixels() const {
    // Other formats return null even while pixels wait, as their memory does not hold 32-bit
    // words. The pointer belongs to the source and is good only while that source stays pending.
    if (pendingSource_ == nullptr || (desc_.Format != D3DFMT_A8R8G8B8 && desc_.Format != D3DFMT_X8R8G8B8))
        return nullptr;
    return reinterpret_cast<const std::uint32_t*>(pendingSource_->memory_.data());
}

void Surface::WriteFrom(Surface& source) {
    if (kind_ != Kind::Color) {
        Upload(source);
        return;
    }
    // A source waits on one buffer at a time.
    if (source.pendingFor_ != nullptr && source.pendingFor_ != this) source.pendingFor_->UploadPending();
    // The new pixels cover the whole buffer, so an older source still waiting is let go without an
    // upload.
    DropPending();
    // This reference keeps the source's memory alive until DropPending, even if the caller
    // releases the surface right after the call.
    source.AddInternal();
    source.pendingFor_ = this;
    pendingSource_ = &source;
}

void Surface::UploadPending() const {
    if (pendingSource_ == nullptr) return;
    // The upload comes before the drop, which may release the last reference on the source and
    // destroy it.
    Upload(*pendingSource_);
    DropPending();
}

void Surface::DropPending() const {
    Surface* source = pendingSource_;
    if (source == nullptr) return;
    // Both links are cleared before the release, since the source may delete itself there and must
    // not be touched afterwards.
    pendingSource_ = nullptr;
    source->pendingFor_ = nullptr;
    source->ReleaseInternal();
}

void Surface::Upload(const Surface& source) const {
    GlContext& context = *OwningDevice().Context();
    context.MakeCurrent();
    const FormatInfo& format = *FindFormat(desc_.Format);
    // TextureName runs before the bind and creates the storage if there is none yet, which
    // glTexSubImage2D needs to write into.
    context.BindTexture(GlContext::kUploadUnit, TextureName());
    GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level_), 0, 0, static_cast<GLsizei>(desc_.Width),
                             static_cast<GLsizei>(desc_.Height), format.uploadFormat, format.uploadType,
                             source.memory_.data()));
}

}  // namespace driftglow::d3d9
