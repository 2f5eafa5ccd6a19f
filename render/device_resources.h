// DeviceResources: every object the frame render needs from the device — the font, the seven
// effects, the textures from the resources, the two vertex declarations, the quad buffer and the
// full-screen render targets its way of computing frames draws into — with the cameras and the
// screen scale of the last restore.
//
// Lifetime on one device: createDeviceResources once per scene, restoreDeviceResources after it
// and after every reset, releaseVolatileResources before every reset, destroyDeviceResources at
// the end (it also destroys the scene's objects that hold device objects). Textures, declarations,
// effects and the quad buffer live as long as the device; the render targets (default pool) are
// re-created by every restore.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "render/jellyfish_scene.h"
#include "render/render_targets.h"
#include "render/software/fast_frame.h"

#include <memory>

namespace driftglow::render {

// The fixed point all shaders measure fog and distance from; not the camera position.
inline const D3DXVECTOR4 kViewerPosition{0, -30, -120, 1};

struct DeviceResources {
    ID3DXFont* overlayFont = nullptr;
    IDirect3DVertexDeclaration9* strandDeclaration = nullptr;
    IDirect3DVertexDeclaration9* bodyDeclaration = nullptr;
    // The "RESF" resources of the same names (resource_ids.h).
    ID3DXEffect* compositeEffect = nullptr;
    ID3DXEffect* snowEffect = nullptr;
    ID3DXEffect* bodyEffect = nullptr;
    ID3DXEffect* strandEffect = nullptr;
    ID3DXEffect* blendEffect = nullptr;
    ID3DXEffect* glowEffect = nullptr;
    ID3DXEffect* addEffect = nullptr;
    IDirect3DTexture9* strandSpriteTexture = nullptr;
    IDirect3DTexture9* bellTexture = nullptr;
    IDirect3DTexture9* armTexture = nullptr;
    IDirect3DTexture9* rimTexture = nullptr;
    IDirect3DVertexBuffer9* backgroundQuadBuffer = nullptr;
    IDirect3DTexture9* renderTargets[kRenderTargetCount] = {};
    IDirect3DTexture9* renderTarget(RenderTarget target) const { return renderTargets[targetIndex(target)]; }
    // Render target 0 as found when a frame starts, held until the composite is drawn.
    IDirect3DSurface9* savedBackBuffer = nullptr;
    // Level 0 of the target being bound, held only while binding it.
    IDirect3DSurface9* targetSurface = nullptr;
    D3DXMATRIX orthoView, orthoProjection, orthoViewProjection;
    D3DXMATRIX viewMatrix, projectionMatrix;
    D3DXVECTOR4 eyePosition = kViewerPosition;
    float screenScale = 1.0f;
    // The fast frame's targets and surfaces, made by the first fast frame after a restore.
    std::unique_ptr<FastFrame> fastFrame;
};

// Declarations, effects (the snow's handed to the snow), textures, the mesh pack into the mesh
// sets, every jellyfish's parts and shared objects, the quad buffer and the snow's buffer and
// textures. The font is the caller's. Objects that exist already are kept, the mesh pack is read
// once per scene (scene.meshSetsLoaded) and a body that has its parts gets none again, so a
// second call for the same scene appends nothing twice. Creation failures are not reported: the frame render skips what
// is missing.
void createDeviceResources(IDirect3DDevice9* device, DeviceResources& resources, JellyfishScene& scene);

// The parts, strand buffers, shared objects and textures of one jellyfish, as every jellyfish
// gets them when the device resources are created. Parts and textures are appended only while
// the body has room for them, so wiring a body twice adds nothing.
void wireJellyfish(IDirect3DDevice9* device, const DeviceResources& resources, const JellyfishScene& scene,
                   Jellyfish& jellyfish);
// The cameras and the point scale of the last restore, on one jellyfish's body.
void restoreJellyfish(const DeviceResources& resources, Jellyfish& jellyfish);

// Effects and font reset, the render targets that frames on `path` need at the back buffer's
// size and format, the screen scale, the fixed render states, the quad effects' fixed parameters
// (the orthographic camera and the look's colours) and both cameras; false when a
// render target cannot be created (the others are kept, so the caller can release them). A back
// buffer that the fast frame cannot compose into gets the literal frame's targets.
bool restoreDeviceResources(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer, DeviceResources& resources,
                            JellyfishScene& scene, FramePath path = FramePath::Literal);

// The render targets that `path` needs and that do not exist yet, at the back buffer's size and
// format; false when one cannot be created.
bool makeRenderTargets(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer, DeviceResources& resources,
                       FramePath path);

// Before a reset: the font and effects told the device is lost, the render targets and the fast
// frame released.
void releaseVolatileResources(DeviceResources& resources);

// Releases every device object and destroys the scene's snow, jellyfish and mesh sets.
void destroyDeviceResources(DeviceResources& resources, JellyfishScene& scene);

}  // namespace driftglow::render
