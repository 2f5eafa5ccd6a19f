// The fast frame for software renderers. On a CPU rasteriser every GL primitive has a fixed
// cost, and a frame has about a hundred thousand sprites, so this frame keeps GL for the bodies
// and the glow source (targets 2 to 4) and computes the rest itself, on every core: the strand
// mask, the strand glow and the snow (targets 0, 1 and 14) as sprites, then the post-process in
// two sweeps straight into the back buffer. The picture is the sixteen-pass frame's.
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

// The render targets GL draws for the fast frame, which it reads back: the bodies' two windings
// and the glow source (targets 2, 3 and 4).
struct BodyLayers {
    IDirect3DTexture9* bodyFrontFaces = nullptr;
    IDirect3DTexture9* bodyBackFaces = nullptr;
    IDirect3DTexture9* glowSource = nullptr;
};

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
    // Targets 2, 3 and 4 read back from the device once GL has drawn them.
    bool readBodies(IDirect3DDevice9* device, const BodyLayers& layers);
    // The post-process into `backBuffer`; blurred() is called between its two sweeps.
    bool compose(IDirect3DDevice9* device, float light, IDirect3DSurface9* backBuffer,
                 const std::function<void()>& blurred);

    // The target as this frame has it (strands, bodies, glow source and particles) into `pixels`;
    // false for the others.
    bool target(RenderTarget target, PixelTarget& pixels) const;

private:
    void releaseSurfaces();
    void drawSpritesOnCores(const JellyfishScene& scene);
    bool composeOnCores(IDirect3DDevice9* device, float light, IDirect3DSurface9* backBuffer,
                        const std::function<void()>& blurred);

    unsigned width_ = 0, height_ = 0;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    PixelTarget strandMask_;  // with the depth buffer, one word a pixel (see drawStrandMask)
    PixelTarget strandGlow_, particles_;
    PixelTarget bodies_[3];  // the bodies' two windings and the glow source, as GL drew them
    SpriteTexture strandTexture_;
    SpriteTexture snowTextures_;                          // the three specks, sampled together
    std::vector<std::vector<StrandSprite>> strandParts_;  // per jellyfish
    std::vector<std::vector<SnowSprite>> snowParts_;      // per share of the particles
    std::vector<SpriteBins<StrandSprite>> strandBins_;    // the parts sorted into bands
    std::vector<SpriteBins<SnowSprite>> snowBins_;
    PostProcess postProcess_;
    tbb::task_arena arena_;  // the cores the frame is drawn on, chosen by its size
    // Composed frames alternate between two surfaces: the back buffer shows the last one from
    // main memory while the GL layers are read through the other and the next frame is written
    // into it.
    IDirect3DSurface9* composeSurfaces_[2] = {};
    unsigned composed_ = 0;
};
