// The fast frame's steps: sprites, read-back of the GL layers, post-process and upload.
#include "render/software/fast_frame.h"

#include "render/release_and_clear.h"
#include "render/software/row_bands.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace driftglow::render {

namespace {

// Rows per band: enough bands for every core to share the work, tall enough that few sprites
// reach into two of them.
constexpr unsigned kBandRows = 32;

// Frames of at most this many pixels are drawn on one core: their bands are too short to be
// worth waking another core for, whose threads then spin between the frame's steps.
constexpr std::size_t kOneCorePixels = 320 * 240 * 2;

// Every level of a managed texture; formats without alpha read as opaque. None when a level
// cannot be read.
SpriteTexture::Levels readLevels(IDirect3DTexture9* texture) {
    if (texture == nullptr) return {};
    SpriteTexture::Levels levels;
    for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        // The lock is tried last, so a failed description or an unsupported format leaves nothing
        // locked. Any failure also drops the levels already read, so a caller gets the full chain
        // or none.
        if (FAILED(texture->GetLevelDesc(level, &desc)) || !FastFrame::supports(desc.Format) ||
            FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) {
            return {};
        }
        PixelTarget pixels;
        pixels.resize(desc.Width, desc.Height);
        // The top byte of an X8R8G8B8 pixel carries no defined alpha, so it is forced on:
        // 0x00123456 becomes 0xFF123456. For A8R8G8B8 the mask is zero and the pixel passes
        // unchanged.
        const std::uint32_t opaque = desc.Format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
        for (UINT y = 0; y < desc.Height; ++y) {
            // Rows are found by the pitch, which can be larger than four bytes times the width.
            const auto* source = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                        static_cast<std::size_t>(y) * locked.Pitch);
            std::uint32_t* row = pixels.row(y);
            for (UINT x = 0; x < desc.Width; ++x) row[x] = source[x] | opaque;
        }
        texture->UnlockRect(level);
        levels.push_back(std::move(pixels));
    }
    return levels;
}

}  // namespace

FastFrame::~FastFrame() { releaseSurfaces(); }

bool FastFrame::supports(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }

void FastFrame::releaseSurfaces() {
    for (IDirect3DSurface9*& surface : composeSurfaces_) releaseAndClear(surface);
}

// Has to succeed before the other steps, which use its surfaces and sizes. Sprite textures are
// read once and tried again on later calls while still empty; surfaces and layers are rebuilt only
// when the back buffer's size or format changes. After a failure both surfaces are null, so the
// next call tries again.
bool FastFrame::prepare(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer, IDirect3DTexture9* strandSprite,
                        const JellyfishScene& scene) {
    if (strandTexture_.empty()) strandTexture_ = SpriteTexture(readLevels(strandSprite));
    if (scene.snowRenderer && snowTextures_.empty()) {
        std::vector<SpriteTexture::Levels> specks;
        for (IDirect3DTexture9* speck : scene.snowRenderer->snowTextures) specks.push_back(readLevels(speck));
        snowTextures_ = SpriteTexture(specks);
    }
    if (composeSurfaces_[0] != nullptr && width_ == backBuffer.Width && height_ == backBuffer.Height &&
        format_ == backBuffer.Format) {
        return true;
    }
    releaseSurfaces();
    width_ = backBuffer.Width;
    height_ = backBuffer.Height;
    // An active arena ignores initialize, so it is terminated first to let the new core limit take
    // effect. The limit is 153600 pixels: 480 by 320 just fits and runs on one core, while 640 by
    // 480 uses the automatic count.
    arena_.terminate();
    arena_.initialize(std::size_t{width_} * height_ <= kOneCorePixels ? 1 : tbb::task_arena::automatic);
    format_ = backBuffer.Format;
    for (PixelTarget* target : {&strandMask_, &strandGlow_, &particles_, &frontFaces_}) {
        target->resize(width_, height_);
    }
    postProcess_.resize(width_, height_);
    // Both surfaces are in system memory with the back buffer's size and format:
    // GetRenderTargetData needs such a destination, and UpdateSurface needs such a source.
    for (IDirect3DSurface9** surface : {&composeSurfaces_[0], &composeSurfaces_[1]}) {
        if (FAILED(
                device->CreateOffscreenPlainSurface(width_, height_, format_, D3DPOOL_SYSTEMMEM, surface, nullptr))) {
            releaseSurfaces();
            return false;
        }
    }
    return true;
}

void FastFrame::drawSprites(const JellyfishScene& scene) {
    arena_.execute([&] { drawSpritesOnCores(scene); });
}

void FastFrame::drawSpritesOnCores(const JellyfishScene& scene) {
    // Each jellyfish, and each share of the snow, is projected and sorted into bands on its own
    // core; each band then draws the parts in order.
    constexpr std::size_t kSnowShares = 8;
    const std::size_t jellyfishCount = scene.jellyfish.size();
    const bool snow = scene.snow && scene.snowRenderer;
    const std::span<const scene::SnowVertex> particles =
        snow ? scene.snow->vertices() : std::span<const scene::SnowVertex>{};
    strandParts_.resize(jellyfishCount);
    strandBins_.resize(jellyfishCount);
    snowParts_.resize(kSnowShares);
    snowBins_.resize(kSnowShares);
    // One index range covers both kinds of work: with 3 jellyfish, tasks 0 to 2 project strands
    // and tasks 3 to 10 are snow shares 0 to 7. Each task writes only its own parts and bins, so
    // no locking is needed.
    tbb::parallel_for(std::size_t{0}, jellyfishCount + kSnowShares, [&](std::size_t task) {
        if (task < jellyfishCount) {
            strandParts_[task].clear();
            projectStrands(*scene.jellyfish[task]->body, width_, height_, strandParts_[task]);
            strandBins_[task].assign(strandParts_[task], height_, kBandRows);
            return;
        }
        const std::size_t share = task - jellyfishCount;
        // Cleared and binned even without snow, since the parts outlive the frame and old sprites
        // would otherwise be drawn again.
        snowParts_[share].clear();
        if (snow) {
            const SnowView view{scene.snowRenderer->viewProjection, scene.snowRenderer->viewPosition,
                                scene.snow->time(), scene.snow->scale()};
            // Each share ends where the next begins, so rounding loses no particle: of 1003, share
            // 0 takes 0 up to 125 and share 7 takes 877 up to 1003.
            const std::size_t begin = particles.size() * share / kSnowShares;
            const std::size_t end = particles.size() * (share + 1) / kSnowShares;
            projectSnow(particles.subspan(begin, end - begin), view, width_, height_, snowParts_[share]);
        }
        snowBins_[share].assign(snowParts_[share], height_, kBandRows);
    });
    // Each layer of a band is cleared and drawn before the next is touched, so that what a band
    // draws into stays in the core's cache.
    forEachBand(height_, kBandRows, [&](unsigned band, unsigned begin, unsigned end) {
        const std::size_t first = static_cast<std::size_t>(begin) * width_;
        const std::size_t count = static_cast<std::size_t>(end - begin) * width_;
        const auto clear = [&](auto& pixels, std::uint32_t value) {
            std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(first), count, value);
        };
        clear(strandMask_.pixels, kClearMask);
        // Parts are drawn by index, not in the order their tasks finished, so overlapping sprites
        // come out the same however the work was scheduled.
        for (const SpriteBins<StrandSprite>& part : strandBins_)
            drawStrandMask(part.band(band), strandMask_, begin, end);
        clear(strandGlow_.pixels, 0);
        for (const SpriteBins<StrandSprite>& part : strandBins_)
            drawStrandGlow(part.band(band), strandTexture_, strandGlow_, begin, end);
        clear(particles_.pixels, 0);
        for (const SpriteBins<SnowSprite>& part : snowBins_)
            drawSnow(part.band(band), snowTextures_, particles_, begin, end);
    });
}

bool FastFrame::readTarget(IDirect3DDevice9* device, IDirect3DTexture9* texture) {
    IDirect3DSurface9* target = nullptr;
    if (texture == nullptr || FAILED(texture->GetSurfaceLevel(0, &target))) return false;
    // Copies into the surface that compose did not upload last. Each call overwrites the one
    // before, so the caller has to use or save the pixels first.
    const HRESULT read = device->GetRenderTargetData(target, composeSurfaces_[composed_ ^ 1]);
    target->Release();
    return SUCCEEDED(read);
}

bool FastFrame::blurGlowSource(IDirect3DDevice9* device, IDirect3DTexture9* glowSource,
                               const std::function<void()>& read) {
    IDirect3DSurface9* readSurface = composeSurfaces_[composed_ ^ 1];
    D3DLOCKED_RECT locked{};
    if (!readTarget(device, glowSource) || FAILED(readSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    // The successful lock means the copy from the device is complete, so the caller may now draw
    // over the glow source's target, even before the blur has run. On failure the callback is not
    // called.
    read();
    const PixelRows rows{static_cast<const std::uint8_t*>(locked.pBits), static_cast<std::size_t>(locked.Pitch)};
    postProcess_.startBlur();
    // The rows point straight into the locked surface, so it is unlocked only after execute
    // returns, when every band is done.
    arena_.execute([&] {
        forEachBand(height_, kBandRows,
                    [&](unsigned, unsigned begin, unsigned end) { postProcess_.blurRows(rows, begin, end); });
    });
    readSurface->UnlockRect();
    return true;
}

// Both layers pass through the same surface. The front faces are therefore copied out first, and
// the back faces stay behind in it for compose. Another read between this and compose would
// overwrite them.
bool FastFrame::readBodies(IDirect3DDevice9* device, IDirect3DTexture9* frontFaces, IDirect3DTexture9* backFaces) {
    IDirect3DSurface9* readSurface = composeSurfaces_[composed_ ^ 1];
    D3DLOCKED_RECT locked{};
    if (!readTarget(device, frontFaces) || FAILED(readSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    for (unsigned y = 0; y < height_; ++y) {
        std::memcpy(frontFaces_.row(y),
                    static_cast<const BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    std::size_t{width_} * 4);
    }
    readSurface->UnlockRect();
    return readTarget(device, backFaces);
}

bool FastFrame::compose(IDirect3DDevice9* device, float light, IDirect3DSurface9* backBuffer) {
    // The flip selects the surface the back faces were just read into. With composed_ at 0, reads
    // go to surface 1; compose turns it to 1 and uses that surface, and the next frame's reads go
    // to surface 0.
    composed_ ^= 1;
    IDirect3DSurface9* composeSurface = composeSurfaces_[composed_];
    D3DLOCKED_RECT locked{};
    if (FAILED(composeSurface->LockRect(&locked, nullptr, 0))) return false;
    auto* out = static_cast<std::uint8_t*>(locked.pBits);
    const auto pitch = static_cast<std::size_t>(locked.Pitch);
    // The fourth layer, the back faces, is the same memory as the output, so the picture is
    // composed in place and each back-face pixel has to be read before it is overwritten.
    const PostProcessLayers layers{rowsOf(strandMask_), rowsOf(strandGlow_), rowsOf(frontFaces_), PixelRows{out, pitch},
                                   rowsOf(particles_)};
    arena_.execute([&] {
        forEachBand(height_, kBandRows, [&](unsigned, unsigned begin, unsigned end) {
            postProcess_.composeRows(layers, light, out, pitch, begin, end);
        });
    });
    // Unlocked before the upload, because UpdateSurface does not accept a locked surface.
    composeSurface->UnlockRect();
    return SUCCEEDED(device->UpdateSurface(composeSurface, nullptr, backBuffer, nullptr));
}

bool FastFrame::computes(RenderTarget target) {
    using enum RenderTarget;
    // These are the same four targets that target() can hand out, so a change to one list belongs
    // in the other too.
    return target == StrandMask || target == StrandGlow || target == HorizontalBlur || target == Particles;
}

// For any other target the result is false and pixels is left as it was.
bool FastFrame::target(RenderTarget target, PixelTarget& pixels) const {
    switch (target) {
    case RenderTarget::StrandMask: pixels = strandMaskPixels(strandMask_); return true;
    case RenderTarget::StrandGlow: pixels = strandGlow_; return true;
    case RenderTarget::HorizontalBlur: pixels = postProcess_.horizontalGlow(); return true;
    case RenderTarget::Particles: pixels = particles_; return true;
    default: return false;
    }
}

}  // namespace driftglow::render
