// Creating, restoring, releasing and destroying the device objects of the frame render.
#include "render/device_resources.h"

#include "render/effect_look.h"
#include "render/release_and_clear.h"
#include "render/resource_data.h"
#include "resource_ids.h"

#include <cstring>

namespace driftglow::render {

namespace {

// Looks up an "RESF" resource and hands its bytes to D3DX. A missing resource and a failed effect
// creation both come back as null, so one bad effect leaves the rest of the setup running; later
// loops here test for null before touching an effect. The caller owns the returned reference.
ID3DXEffect* createEffect(IDirect3DDevice9* device, WORD id) {
    const ResourceData data = findResourceData("RESF", id);
    ID3DXEffect* effect = nullptr;
    if (data.bytes == nullptr ||
        FAILED(D3DXCreateEffect(device, data.bytes, data.size, nullptr, nullptr, 0, nullptr, &effect, nullptr))) {
        return nullptr;
    }
    return effect;
}

// Fills the caller's slot in place, through a reference to the pointer. A slot that already holds
// a texture is left alone, so a repeated call neither leaks the old texture nor decodes the
// resource again. On failure the slot is null, which lets a later call try again.
void createTexture(IDirect3DDevice9* device, WORD id, IDirect3DTexture9*& texture) {
    if (texture != nullptr) return;
    const ResourceData data = findResourceData("RESJ", id);
    if (data.bytes == nullptr || FAILED(D3DXCreateTextureFromFileInMemory(device, data.bytes, data.size, &texture))) {
        texture = nullptr;
    }
}

void createEffects(IDirect3DDevice9* device, DeviceResources& resources, JellyfishScene& scene) {
    struct Slot {
        WORD id;
        // A reference to the owning pointer, not a copy: assigning slot.effect in the loop writes
        // straight into DeviceResources, even though the table itself is const.
        ID3DXEffect*& effect;
    };
    using namespace resource_id;
    const Slot slots[] = {{CompositeEffect, resources.compositeEffect},
                          {SnowEffect, resources.snowEffect},
                          {BodyEffect, resources.bodyEffect},
                          {StrandEffect, resources.strandEffect},
                          {BlendEffect, resources.blendEffect},
                          {GlowEffect, resources.glowEffect},
                          {AddEffect, resources.addEffect}};
    for (const Slot& slot : slots) {
        if (slot.effect == nullptr) slot.effect = createEffect(device, slot.id);
        // Runs whether the effect was just created or already existed, so a snow renderer that is
        // newer than the effect still gets it. The pointer is assigned without an AddRef here;
        // DeviceResources keeps the reference that is released at the end.
        if (slot.id == SnowEffect && scene.snowRenderer) scene.snowRenderer->effect = slot.effect;
    }
}

void createBackgroundQuadBuffer(IDirect3DDevice9* device, DeviceResources& resources, const JellyfishScene& scene) {
    if (resources.backgroundQuadBuffer != nullptr) return;
    const UINT size = sizeof scene.backgroundQuad;
    // The managed pool lets Direct3D restore the contents after a device reset, which is why
    // releaseVolatileResources leaves this buffer alone.
    if (FAILED(device->CreateVertexBuffer(size, D3DUSAGE_WRITEONLY, kQuadFvf, D3DPOOL_MANAGED,
                                          &resources.backgroundQuadBuffer, nullptr))) {
        resources.backgroundQuadBuffer = nullptr;
        return;
    }
    void* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    if (SUCCEEDED(resources.backgroundQuadBuffer->Lock(0, 0, &data, 0))) {
        std::memcpy(data, scene.backgroundQuad.data(), size);
        resources.backgroundQuadBuffer->Unlock();
    }
}

void createSnowObjects(IDirect3DDevice9* device, JellyfishScene& scene) {
    if (!scene.snowRenderer) return;
    SnowRenderer& snow = *scene.snowRenderer;
    snow.createDeviceObjects(device);
    const WORD ids[] = {resource_id::SnowTexture0, resource_id::SnowTexture1, resource_id::SnowTexture2};
    for (int i = 0; i < 3; ++i) createTexture(device, ids[i], snow.snowTextures[i]);
}

// Each declaration is created and checked on its own, so a failure of one leaves its slot null
// without stopping the other.
void createDeclarations(IDirect3DDevice9* device, DeviceResources& resources) {
    if (resources.strandDeclaration == nullptr &&
        FAILED(device->CreateVertexDeclaration(kStrandVertexElements, &resources.strandDeclaration))) {
        resources.strandDeclaration = nullptr;
    }
    if (resources.bodyDeclaration == nullptr &&
        FAILED(device->CreateVertexDeclaration(kBodyVertexElements, &resources.bodyDeclaration))) {
        resources.bodyDeclaration = nullptr;
    }
}

}  // namespace

// Copies the current pointers into the jellyfish's body, so declarations, effects, textures and
// mesh sets must all be in place before the call. A resource created afterwards would not reach
// the body until it is wired again. Requires the body and element 0 of both strand arrays to
// exist, since they are dereferenced unchecked.
void wireJellyfish(IDirect3DDevice9* device, const DeviceResources& resources, const JellyfishScene& scene,
                   Jellyfish& jellyfish) {
    JellyfishBody& body = *jellyfish.body;
    // Mesh sets 0 and 1 are added with 0 as the second argument, and those from 2 on with 1.
    for (unsigned i = 0; i < kMeshSetCount; ++i) body.addPart(scene.meshSet(i), i < 2 ? 0 : 1);
    jellyfish.rimStrands[0]->createVertexBuffer(device);
    jellyfish.coreStrands[0]->createVertexBuffer(device);
    body.bodyDeclaration = resources.bodyDeclaration;
    body.strandDeclaration = resources.strandDeclaration;
    body.bodyEffect = resources.bodyEffect;
    body.strandEffect = resources.strandEffect;
    body.strandTexture = resources.strandSpriteTexture;
    // Order and repetition matter: the textures are added one by one as bell, bell, rim, then arm
    // four times, so the same texture pointer is passed for several entries.
    for (IDirect3DTexture9* texture :
         {resources.bellTexture, resources.bellTexture, resources.rimTexture, resources.armTexture,
          resources.armTexture, resources.armTexture, resources.armTexture}) {
        body.addPartTexture(texture);
    }
}

// Passes on the values that depend on the back buffer's size. It reads them from resources, so
// restoreDeviceResources must have computed the matrices and screenScale first.
void restoreJellyfish(const DeviceResources& resources, Jellyfish& jellyfish) {
    JellyfishBody& body = *jellyfish.body;
    body.view = resources.viewMatrix;
    body.projection = resources.projectionMatrix;
    D3DXMatrixMultiply(&body.viewProjection, &resources.viewMatrix, &resources.projectionMatrix);
    body.eyePosition = resources.eyePosition;
    body.pointScale = resources.screenScale;
}

// Builds what outlives a device reset. The order follows the dependencies: declarations, effects,
// textures and meshes come before the wiring that copies their pointers.
void createDeviceResources(IDirect3DDevice9* device, DeviceResources& resources, JellyfishScene& scene) {
    createDeclarations(device, resources);
    createEffects(device, resources, scene);
    createTexture(device, resource_id::StrandSpriteTexture, resources.strandSpriteTexture);
    createTexture(device, resource_id::BellTexture, resources.bellTexture);
    createTexture(device, resource_id::ArmTexture, resources.armTexture);
    createTexture(device, resource_id::RimTexture, resources.rimTexture);
    // The flag keeps the mesh pack from being loaded a second time into the same sets. A null
    // first set means the scene has no meshes, and then both loading and wiring are skipped.
    if (!scene.meshSetsLoaded && scene.meshSets[0]) {
        MeshSet* sets[kMeshSetCount];
        for (unsigned i = 0; i < kMeshSetCount; ++i) sets[i] = scene.meshSet(i);
        loadMeshPack(device, sets);
        scene.meshSetsLoaded = true;
    }
    if (scene.meshSets[0]) {
        for (const std::unique_ptr<Jellyfish>& jellyfish : scene.jellyfish)
            wireJellyfish(device, resources, scene, *jellyfish);
    }
    createBackgroundQuadBuffer(device, resources, scene);
    createSnowObjects(device, scene);
}

// Creates the targets that the chosen path uses and that are still null. Existing ones are kept
// without comparing sizes, so after a change of back buffer they must have been released first. A
// failure does not end the loop: the remaining targets are still tried, and the result is false if
// one or more could not be made.
bool makeRenderTargets(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer, DeviceResources& resources,
                       FramePath path) {
    bool complete = true;
    for (unsigned i = 0; i < kRenderTargetCount; ++i) {
        IDirect3DTexture9*& target = resources.renderTargets[i];
        if (target != nullptr || !pathUsesTarget(path, static_cast<RenderTarget>(i))) continue;
        // One mip level, at the back buffer's size and format. Render targets have to live in the
        // default pool, which must be emptied before the device can be reset.
        if (FAILED(D3DXCreateTexture(device, backBuffer.Width, backBuffer.Height, 1, D3DUSAGE_RENDERTARGET,
                                     backBuffer.Format, D3DPOOL_DEFAULT, &target))) {
            target = nullptr;
            complete = false;
        }
    }
    return complete;
}

// Runs once the device is usable, after creation or a reset, and rebuilds whatever depends on the
// device state or the back buffer. The return value speaks only for the render targets.
bool restoreDeviceResources(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer, DeviceResources& resources,
                            JellyfishScene& scene, FramePath path) {
    if (resources.overlayFont) resources.overlayFont->OnResetDevice();
    for (ID3DXEffect* effect :
         {resources.blendEffect, resources.compositeEffect, resources.glowEffect, resources.addEffect,
          resources.snowEffect, resources.bodyEffect, resources.strandEffect}) {
        if (effect) effect->OnResetDevice();
    }
    // When FastFrame does not support the back buffer's format, the requested path is replaced by
    // Literal, and targets are made for that path instead.
    const bool targetsComplete = makeRenderTargets(device, backBuffer, resources,
                                                   FastFrame::supports(backBuffer.Format) ? path : FramePath::Literal);

    // The factor is 1/800, so an 800-pixel-wide back buffer gives 1.0 and a 1600-pixel one gives
    // 2.0.
    resources.screenScale = static_cast<float>(backBuffer.Width) * 0.00125f;
    if (scene.snow) scene.snow->setScale(resources.screenScale);

    // A device reset returns render states to their defaults, so these have to be set again each
    // time.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device->SetRenderState(D3DRS_DITHERENABLE, TRUE);

    // A 2 by 2 orthographic volume leaves x and y from -1 to 1 unchanged. With the eye at z = 2
    // looking towards the origin, a quad at z = 0 lies 2 units away, inside the 1 to 20 depth
    // range, and lands at depth (2 - 1) / 19, about 0.05.
    const D3DXVECTOR3 orthoEye(0, 0, 2), origin(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtRH(&resources.orthoView, &orthoEye, &origin, &up);
    D3DXMatrixOrthoRH(&resources.orthoProjection, 2, 2, 1, 20);
    D3DXMatrixMultiply(&resources.orthoViewProjection, &resources.orthoView, &resources.orthoProjection);
    for (ID3DXEffect* effect :
         {resources.glowEffect, resources.addEffect, resources.blendEffect, resources.compositeEffect}) {
        if (effect) effect->SetMatrix("modelViewOrtho", &resources.orthoViewProjection);
    }
    setPostProcessLook(resources.blendEffect, resources.compositeEffect);

    // The scene camera is left-handed, unlike the orthographic one above. It drops 20 units over a
    // distance of 200, a downward tilt of about 5.7 degrees.
    const D3DXVECTOR3 eye(0, -30, -200), centre(0, -50, 0);
    D3DXMatrixLookAtLH(&resources.viewMatrix, &eye, &centre, &up);
    // The field of view is vertical and in radians, about 25.7 degrees. Both sizes are converted
    // to float before dividing, since integer division would turn 1920 / 1080 into 1 instead of
    // about 1.78.
    D3DXMatrixPerspectiveFovLH(&resources.projectionMatrix, 0.44879895f,
                               static_cast<float>(backBuffer.Width) / static_cast<float>(backBuffer.Height), 1, 1000);
    // Taken from kViewerPosition, not from the local eye above, so changing one does not move the
    // other.
    resources.eyePosition = kViewerPosition;
    for (const std::unique_ptr<Jellyfish>& jellyfish : scene.jellyfish) restoreJellyfish(resources, *jellyfish);
    if (scene.snowRenderer) {
        scene.snowRenderer->viewPosition = kViewerPosition;
        D3DXMatrixMultiply(&scene.snowRenderer->viewProjection, &resources.viewMatrix, &resources.projectionMatrix);
    }
    return targetsComplete;
}

// Must run before a device reset, which fails while default-pool objects are still alive. Fonts
// and effects stay allocated and only drop their volatile parts until OnResetDevice; the targets
// and surfaces are released outright, and their cleared slots make makeRenderTargets create them
// again.
void releaseVolatileResources(DeviceResources& resources) {
    if (resources.overlayFont) resources.overlayFont->OnLostDevice();
    for (ID3DXEffect* effect :
         {resources.compositeEffect, resources.snowEffect, resources.bodyEffect, resources.strandEffect,
          resources.blendEffect, resources.glowEffect, resources.addEffect}) {
        if (effect) effect->OnLostDevice();
    }
    for (IDirect3DTexture9*& target : resources.renderTargets) releaseAndClear(target);
    releaseAndClear(resources.savedBackBuffer);
    releaseAndClear(resources.targetSurface);
    resources.fastFrame.reset();
}

// Users go before what they use: the snow renderer before the snow effect it points to, and the
// jellyfish before the mesh sets wired into their bodies. Render targets and the two surfaces are
// not touched here; releaseVolatileResources handles those.
void destroyDeviceResources(DeviceResources& resources, JellyfishScene& scene) {
    resources.fastFrame.reset();
    releaseAndClear(resources.overlayFont);
    scene.snowRenderer.reset();
    scene.snow.reset();
    scene.currents = {};
    releaseAndClear(resources.strandSpriteTexture);
    releaseAndClear(resources.bellTexture);
    releaseAndClear(resources.armTexture);
    releaseAndClear(resources.rimTexture);
    releaseAndClear(resources.strandDeclaration);
    releaseAndClear(resources.bodyDeclaration);
    releaseAndClear(resources.compositeEffect);
    releaseAndClear(resources.blendEffect);
    releaseAndClear(resources.glowEffect);
    releaseAndClear(resources.addEffect);
    releaseAndClear(resources.snowEffect);
    releaseAndClear(resources.bodyEffect);
    releaseAndClear(resources.strandEffect);
    while (!scene.jellyfish.empty()) scene.jellyfish.pop_back();
    for (std::unique_ptr<MeshSet>& set : scene.meshSets) set.reset();
    releaseAndClear(resources.backgroundQuadBuffer);
}

}  // namespace driftglow::render
