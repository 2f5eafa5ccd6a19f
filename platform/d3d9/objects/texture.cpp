// Textures: GL storage per level, locking through CPU copies, level surfaces.
#include "objects/texture.h"

#include <algorithm>
#include <new>

#include "device/device.h"
#include "gl/gl_check.h"

namespace driftglow::d3d9 {

// Backs each texture with one GL name and an array of level records holding size, lock state, CPU
// bytes and a surface. The constructor allocates GL storage for every level, while CPU bytes
// appear only when a level is first locked. LockRect returns a pointer into those bytes, and
// UnlockRect passes the level to Upload unless the lock was read-only. Code that touches GL makes
// the context current first and binds the name on the upload unit.
UINT Texture::FullChainLength(UINT width, UINT height) {
    UINT levels = 1;
    // The longer side decides: 256x64 halves eight times to reach 1, giving 9 levels. Halving
    // rounds down, so 5 goes 5, 2, 1 and gives 3.
    for (UINT size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

Texture::Texture(Device& device, UINT width, UINT height, UINT levels, DWORD usage, const FormatInfo& format,
                 D3DPOOL pool)
    : Resource(device, pool), context_(device.Context()), format_(format), usage_(usage) {
    context_->MakeCurrent();
    glGenTextures(1, &name_);
    context_->BindTexture(GlContext::kUploadUnit, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit GL expects a chain down to 1x1, and a texture with fewer levels would be
    // incomplete under mipmapped filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    levels_.resize(levels);
    for (UINT level = 0; level < levels; ++level) {
        LevelData& data = levels_[level];
        // The shorter side reaches zero first, so it is held at 1: level 2 of an 8x2 texture is
        // 2x1.
        data.width = std::max(1u, width >> level);
        data.height = std::max(1u, height >> level);
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format.internalFormat),
                     static_cast<GLsizei>(data.width), static_cast<GLsizei>(data.height), 0, format.uploadFormat,
                     format.uploadType, nullptr);
        D3DSURFACE_DESC desc{};
        // Reads the width and height back from the level record, so both must be set before this
        // call.
        GetLevelDesc(level, &desc);
        data.surface = std::make_unique<Surface>(*this, level, desc);
    }
}

Texture::~Texture() {
    context_->MakeCurrent();
    // GL may reuse a deleted name for a new texture, so the context is told to drop this one
    // before it goes.
    context_->ForgetTexture(name_);
    glDeleteTextures(1, &name_);
}

DWORD Texture::SetLOD(DWORD LODNew) {
    const DWORD old = lod_;
    // Other pools keep their value, and a managed texture clamps to its last level: asking for 9
    // with 4 levels stores 3.
    if (Pool() == D3DPOOL_MANAGED) lod_ = std::min<DWORD>(LODNew, static_cast<DWORD>(levels_.size() - 1));
    return old;
}

DWORD Texture::GetLOD() { return lod_; }

DWORD Texture::GetLevelCount() { return static_cast<DWORD>(levels_.size()); }

HRESULT Texture::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE FilterType) {
    if (FilterType != D3DTEXF_POINT && FilterType != D3DTEXF_LINEAR) return D3DERR_INVALIDCALL;
    autoGenFilter_ = FilterType;
    return D3D_OK;
}

D3DTEXTUREFILTERTYPE Texture::GetAutoGenFilterType() { return autoGenFilter_; }

void Texture::GenerateMipSubLevels() {
    context_->MakeCurrent();
    context_->BindTexture(GlContext::kUploadUnit, name_);
    glGenerateMipmap(GL_TEXTURE_2D);
}

HRESULT Texture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    if (pDesc == nullptr || Level >= levels_.size()) return D3DERR_INVALIDCALL;
    *pDesc = D3DSURFACE_DESC{format_.format,       D3DRTYPE_SURFACE,     usage_, Pool(), D3DMULTISAMPLE_NONE, 0,
                             levels_[Level].width, levels_[Level].height};
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) {
    if (ppSurfaceLevel == nullptr) return D3DERR_INVALIDCALL;
    *ppSurfaceLevel = nullptr;
    // The output is already null here, so a bad level never leaves the caller with a stale
    // pointer.
    if (Level >= levels_.size()) return D3DERR_INVALIDCALL;
    HandOut(ppSurfaceLevel, levels_[Level].surface.get());
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    if (pLockedRect == nullptr) return D3DERR_INVALIDCALL;
    // Cleared before the remaining checks, so every later failure returns null bits and a zero
    // pitch.
    pLockedRect->pBits = nullptr;
    pLockedRect->Pitch = 0;
    if (Level >= levels_.size()) return D3DERR_INVALIDCALL;
    // Render targets and static default-pool textures live only in video memory.
    if ((usage_ & D3DUSAGE_RENDERTARGET) || (Pool() == D3DPOOL_DEFAULT && !(usage_ & D3DUSAGE_DYNAMIC))) {
        return D3DERR_INVALIDCALL;
    }
    LevelData& data = levels_[Level];
    // A level holds one lock at a time, even for rectangles that don't overlap.
    if (data.locked) return D3DERR_INVALIDCALL;
    const RECT whole{0, 0, static_cast<LONG>(data.width), static_cast<LONG>(data.height)};
    const RECT rect = pRect ? *pRect : whole;
    // Right and bottom are exclusive, so they may equal the level size, but empty or inverted
    // rectangles fail.
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
        rect.right > whole.right || rect.bottom > whole.bottom) {
        return D3DERR_INVALIDCALL;
    }
    const std::size_t pitch = static_cast<std::size_t>(data.width) * format_.bytesPerPixel;
    // The zero-filled copy is made on the first lock and kept after unlocking, so later locks see
    // earlier writes. A failed allocation returns before the level is marked locked.
    if (data.memory.empty()) {
        try {
            data.memory.assign(pitch * data.height, 0);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    pLockedRect->Pitch = static_cast<INT>(pitch);
    // With 16 pixels of 4 bytes per row the pitch is 64, so left 2, top 3 starts at byte 3 * 64 +
    // 2 * 4 = 200.
    pLockedRect->pBits = data.memory.data() + static_cast<std::size_t>(rect.top) * pitch +
                         static_cast<std::size_t>(rect.left) * format_.bytesPerPixel;
    data.locked = true;
    data.readOnly = (Flags & D3DLOCK_READONLY) != 0;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT Level) {
    if (Level >= levels_.size() || !levels_[Level].locked) return D3DERR_INVALIDCALL;
    levels_[Level].locked = false;
    if (!levels_[Level].readOnly) Upload(Level);
    return D3D_OK;
}

// Upload sends the whole level, so there is no dirty region to record.
HRESULT Texture::AddDirtyRect(const RECT*) { return D3D_OK; }

void Texture::Upload(UINT level) {
    const LevelData& data = levels_[level];
    context_->MakeCurrent();
    context_->BindTexture(GlContext::kUploadUnit, name_);
    GL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(data.width),
                             static_cast<GLsizei>(data.height), format_.uploadFormat, format_.uploadType,
                             data.memory.data()));
    // Only a new level 0 rebuilds the chain, since the smaller levels are derived from it.
    if ((usage_ & D3DUSAGE_AUTOGENMIPMAP) && level == 0) glGenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace driftglow::d3d9
