// The fast frame for software renderers. On a CPU rasteriser every GL primitive has a fixed
// cost, and a frame has about a hundred thousand sprites, so this frame keeps GL for the bodies
// and the glow source (targets 2 to 4, the glow source drawn into target 3 before the back faces)
// and computes the rest itself, on every core: the strand mask, the strand glow and the snow
// (targets 0, 1 and 14) as sprites, then the post-process in two sweeps straight into the back
// buffer. The picture is the sixteen-pass frame's.
//
// One FastFrame serves one device. It holds system-memory surfaces of the device, so it goes
// before the device does (releaseVolatileResources drops it).
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "render/jellyfish_scene.h"
#include "render/render_targets.h"
#include "render/software/pixel_target.h"
#include "render/software/post_process.h"
#include "render/software/sprite_bins.h"
#include "render/software/sprite_projection.h"

#include <tbb/task_arena.h>

#include <functional>
#include <vector>

namespace driftglow::render {

class FastFrame {
public:
    FastFrame() = default;
    ~FastFrame();
    FastFrame(const FastFrame&) = delete;
    FastFrame& operator=(const FastFrame&) = delete;

    // Whether the frame can be drawn this way: 8-bit channels in the back buffer.
    static bool supports(D3DFORMAT backBufferFormat);

    // Sizes the targets and surfaces for the back buffer and reads the sprite textures once (the
    // strands' from `strandSprite`, the snow's from the scene); false when a surface cannot be
    // made.
    bool prepare(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer, IDirect3DTexture9* strandSprite,
                 const JellyfishScene& scene);
    // Targets 0, 1 and 14 from the scene's strands and snow.
    void drawSprites(const JellyfishScene& scene);
    // The glow source (target 4) read back from the device texture GL drew it into, through the
    // surface the frame is composed into next, and the first sweep of the post-process (the
    // horizontal blur) from there; `read` is called between the two, and may draw into the
    // texture again.
    bool blurGlowSource(IDirect3DDevice9* device, IDirect3DTexture9* glowSource, const std::function<void()>& read);
    // Targets 2 and 3 read back the same way: the back faces stay in that surface, where the
    // second sweep overwrites them row by row.
    bool readBodies(IDirect3DDevice9* device, IDirect3DTexture9* frontFaces, IDirect3DTexture9* backFaces);
    // The second sweep of the post-process into `backBuffer`, after both reads.
    bool compose(IDirect3DDevice9* device, float light, IDirect3DSurface9* backBuffer);

    // Whether the frame computes the target itself: the strands, the horizontal blur of the glow
    // source and the particles.
    static bool computes(RenderTarget target);
    // Such a target as this frame has it into `pixels`; false for the others.
    bool target(RenderTarget target, PixelTarget& pixels) const;

private:
    void releaseSurfaces();
    void drawSpritesOnCores(const JellyfishScene& scene);
    // The GL target's pixels into the surface the frame is composed into next.
    bool readTarget(IDirect3DDevice9* device, IDirect3DTexture9* texture);

    unsigned width_ = 0, height_ = 0;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    PixelTarget strandMask_;  // with the depth buffer, one word a pixel (see drawStrandMask)
    PixelTarget strandGlow_, particles_;
    PixelTarget frontFaces_;  // target 2 as GL drew it
    SpriteTexture strandTexture_;
    SpriteTexture snowTextures_;                          // the three specks, sampled together
    std::vector<std::vector<StrandSprite>> strandParts_;  // per jellyfish
    std::vector<std::vector<SnowSprite>> snowParts_;      // per share of the particles
    std::vector<SpriteBins<StrandSprite>> strandBins_;    // the parts sorted into bands
    std::vector<SpriteBins<SnowSprite>> snowBins_;
    PostProcess postProcess_;
    tbb::task_arena arena_;  // the cores the frame is drawn on, chosen by its size
    // Composed frames alternate between two surfaces: the back buffer shows the last one from
    // main memory while the GL layers are read into the other and the next frame is written
    // into it over the back faces.
    IDirect3DSurface9* composeSurfaces_[2] = {};
    unsigned composed_ = 0;
};

}  // namespace driftglow::render
