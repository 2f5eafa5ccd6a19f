// The device hooks: creating, restoring, releasing and destroying the device objects, the
// per-frame update and the frame itself. The work is the renderer's; the hooks supply the
// current device, the back buffer and the settings.
#include "app/jellyfish_app.h"
#include "render/caps_check.h"
#include "render/frame_render.h"
#include "render/scene_update.h"

namespace driftglow::app {

namespace {

constexpr int kOverlayFontPoints = 11;

// The overlay's character height in pixels: its points at the desktop's dots per inch.
int OverlayFontHeight() {
    const HDC screen = GetDC(nullptr);
    const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return -MulDiv(kOverlayFontPoints, dotsPerInch, 72);
}

}  // namespace

HRESULT JellyfishApp::CreateDeviceResources() {
    render::capsCheck(direct3D, mainWindow, paintBlack);
    // A screen device after the first gets its copy of the scene with its first device objects.
    otherScreens.GrowTo(devices.currentScreenDevice, [this](render::JellyfishScene& copy) {
        BuildSnow(copy);
        BuildJellyfish(copy);
        render::startSceneClocks(copy, clocks.startTime);
    });
    ID3DXFont*& font = CurrentResources().overlayFont;
    if (font == nullptr &&
        FAILED(D3DXCreateFontA(currentDevice, OverlayFontHeight(), 0, 400, 0, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma", &font))) {
        font = nullptr;
        return E_FAIL;
    }
    render::createDeviceResources(currentDevice, CurrentResources(), CurrentScene());
    return S_OK;
}

HRESULT JellyfishApp::RestoreDeviceResources() {
    if (!render::restoreDeviceResources(currentDevice, backBufferDesc, CurrentResources(), CurrentScene(),
                                        ChosenFramePath()))
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT JellyfishApp::AdvanceScene() {
    if (!active) return S_OK;
    render::advanceScene(scene, sea.swimmers, clocks.appTime, clocks.elapsedTime);
    otherScreens.Follow(clocks.appTime, clocks.elapsedTime);
    return S_OK;
}

HRESULT JellyfishApp::DrawScene() {
    render::FrameSettings settings;
    settings.appTime = static_cast<float>(clocks.appTime);
    settings.glow = glow;
    settings.backgroundLight = backgroundLight;
    settings.path = ChosenFramePath();
    render::drawScene(currentDevice, CurrentResources(), CurrentScene(), settings);
    if (SUCCEEDED(currentDevice->BeginScene())) {
        overlay.Draw(CurrentResources().overlayFont, backBufferDesc.Width, texts);
        currentDevice->EndScene();
    }
    return S_OK;
}

render::FramePath JellyfishApp::ChosenFramePath() const {
    D3DDEVICE_CREATION_PARAMETERS creation{};
    const bool fast = runOverrides.fastFrame
                          ? *runOverrides.fastFrame
                          : currentDevice != nullptr && SUCCEEDED(currentDevice->GetCreationParameters(&creation)) &&
                                creation.DeviceType == D3DDEVTYPE_SW;
    return fast ? render::FramePath::Fast : render::FramePath::Literal;
}

HRESULT JellyfishApp::ReleaseVolatileResources() {
    render::releaseVolatileResources(CurrentResources());
    return S_OK;
}

HRESULT JellyfishApp::DestroyDeviceResources() {
    render::destroyDeviceResources(CurrentResources(), CurrentScene());
    return S_OK;
}

}  // namespace driftglow::app
