// SceneRunner: the host's start-up, frame and shut-down order for one off-screen device.
#include "tools/snapshot/scene_runner.h"

#include "platform/d3d9/offscreen_device.h"
#include "platform/win32/testing.h"

#include <utility>

using driftglow::app::ApplyOverrides;
using driftglow::host::ScreenDevice;
using driftglow::render::FastFrame;
using driftglow::render::FramePath;
using driftglow::render::pathUsesTarget;
using driftglow::render::PixelTarget;
using driftglow::render::RenderTarget;

namespace driftglow::snapshot {

// Builds the application on an off-screen device, steps its clock and scene by hand, and copies
// finished pictures out. The constructor works in stages and returns at the first failure, leaving
// ready_ false; the flags on the screen device record which resource stages succeeded, and the
// destructor undoes just those. Frame and RunUntil draw at each step, while AdvanceUntil only
// moves the scene, so a caller must draw before reading a picture. Reading follows the chosen
// frame path, from the fast frame's own pixels or from a Direct3D surface.
SceneRunner::SceneRunner(const SceneOptions& options) {
    win32::testing::ScriptTickCount(options.seed);
    app_.jellyfishCount = options.jellyfish;
    app_.particleCount = options.particles;
    app_.backgroundLight = options.light;
    app_.glow = options.glow ? 1 : 0;
    // Applied after the plain options so that a setting given explicitly replaces the value just
    // stored.
    ApplyOverrides(options.settings, app_);
    // Both clocks start at the epoch, so times passed to RunUntil and AdvanceUntil must include
    // it.
    app_.clocks.startTime = options.epoch;
    app_.clocks.appTime = options.epoch;
    app_.runOverrides.fastFrame = options.fastFrame;
    app_.direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (app_.direct3D == nullptr) return;
    ScreenDevice& unit = app_.devices.screenDevices[0];
    unit.presentParams = OffscreenPresentParameters(options.width, options.height);
    // Device creation gets a working copy, because Direct3D may write to the parameters it is
    // given. The stored ones stay as built for ResetDevice.
    D3DPRESENT_PARAMETERS parameters = unit.presentParams;
    if (FAILED(CreateOffscreenDevice(app_.direct3D, parameters, &unit.device))) return;
    app_.devices.screenDeviceCount = 1;
    app_.currentDevice = unit.device;
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(unit.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return;
    backBuffer->GetDesc(&app_.backBufferDesc);
    // GetBackBuffer adds a reference; holding on to it would make a later device Reset fail.
    backBuffer->Release();

    // The snow is placed before the scene seeds the sequence from the tick count.
    app_.sea.random.seedRandom(options.seed);
    app_.SetUpScene();
    if (FAILED(app_.CreateDeviceResources())) return;
    unit.resourcesCreated = TRUE;
    if (FAILED(app_.RestoreDeviceResources())) return;
    unit.resourcesRestored = TRUE;
    ready_ = true;
}

// Tears down in reverse order of construction: volatile resources, then the lasting ones, then the
// scene, and the device after everything made on it.
SceneRunner::~SceneRunner() {
    ScreenDevice& unit = app_.devices.screenDevices[0];
    if (unit.resourcesRestored) app_.ReleaseVolatileResources();
    if (unit.resourcesCreated) app_.DestroyDeviceResources();
    app_.TearDownScene();
    if (unit.device) unit.device->Release();
    unit.device = nullptr;
    app_.currentDevice = nullptr;
    win32::testing::Reset();
}

// Both clock fields are set before AdvanceScene, so the scene moves with the time of the frame
// about to be drawn.
void SceneRunner::Frame(float elapsed) {
    app_.clocks.appTime += elapsed;
    app_.clocks.elapsedTime = elapsed;
    app_.AdvanceScene();
    app_.DrawScene();
}

namespace {
// A fixed step, independent of real time, keeps runs repeatable.
constexpr float kStep = 1.0f / 60.0f;
}  // namespace

void SceneRunner::RunUntil(double seconds) {
    while (app_.clocks.appTime + kStep <= seconds + 1e-4) Frame(kStep);
}

void SceneRunner::AdvanceUntil(double seconds) {
    // A step is taken only if it ends by the target, so 0 to 0.02 seconds gives one step and the
    // remainder is not run. The 1e-4 allowance keeps rounding in the summed time from dropping a
    // last step that lands on the target.
    while (app_.clocks.appTime + kStep <= seconds + 1e-4) {
        app_.clocks.appTime += kStep;
        app_.clocks.elapsedTime = kStep;
        app_.AdvanceScene();
    }
}

bool SceneRunner::DrawsTarget(RenderTarget target) const {
    // The fast path has two sources of targets, those its path still draws and those FastFrame
    // computes, and either is enough.
    if (app_.ChosenFramePath() == FramePath::Fast)
        return pathUsesTarget(FramePath::Fast, target) || FastFrame::computes(target);
    return true;
}

bool SceneRunner::ResetDevice() {
    // Direct3D refuses a Reset while resources in its default pool are alive, so the volatile ones
    // go first.
    app_.ReleaseVolatileResources();
    ScreenDevice& unit = app_.devices.screenDevices[0];
    D3DPRESENT_PARAMETERS parameters = unit.presentParams;
    if (FAILED(unit.device->Reset(&parameters))) return false;
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(unit.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return false;
    // The description is refreshed before the resources are restored, as in the constructor.
    backBuffer->GetDesc(&app_.backBufferDesc);
    backBuffer->Release();
    return SUCCEEDED(app_.RestoreDeviceResources());
}

bool SceneRunner::ReadBackBuffer(Image& image) const {
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) return false;
    const bool read = ReadSurface(surface, image);
    surface->Release();
    return read;
}

bool SceneRunner::ReadTarget(RenderTarget target, Image& image) const {
    // The fast frame computes some targets itself; GL draws the rest of what it has.
    if (app_.ChosenFramePath() == FramePath::Fast && FastFrame::computes(target)) {
        const FastFrame* fast = app_.resources.fastFrame.get();
        PixelTarget pixels;
        if (fast == nullptr || !fast->target(target, pixels)) return false;
        image.width = pixels.width;
        image.height = pixels.height;
        // The pixels are copied, so the image stays valid when the next frame overwrites the
        // target.
        image.argb.assign(pixels.pixels.begin(), pixels.pixels.end());
        return true;
    }
    IDirect3DTexture9* texture = app_.resources.renderTarget(target);
    IDirect3DSurface9* surface = nullptr;
    // GetSurfaceLevel adds a reference that is released below; the texture itself is only borrowed
    // from the application's resources.
    if (texture == nullptr || FAILED(texture->GetSurfaceLevel(0, &surface))) return false;
    const bool read = ReadSurface(surface, image);
    surface->Release();
    return read;
}

}  // namespace driftglow::snapshot
