// Resetting the device to the window's new size after a move or size loop, or after a preview
// followed the size of the window it was given.
#include "app/jellyfish_app.h"

namespace driftglow::app {

HRESULT JellyfishApp::ResizeDevice() {
    host::ScreenDevice& unit = devices.screenDevices[devices.currentScreenDevice];
    if (runMode != host::RunMode::FullScreen && mainWindow != nullptr) {
        RECT client{};
        GetClientRect(mainWindow, &client);
        unit.presentParams.BackBufferWidth = static_cast<UINT>(client.right - client.left);
        unit.presentParams.BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
    }
    ReleaseVolatileResources();
    const HRESULT reset = currentDevice->Reset(&unit.presentParams);
    if (FAILED(reset)) return reset;
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(currentDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        backBuffer->GetDesc(&backBufferDesc);
        backBuffer->Release();
    }
    const HRESULT restored = RestoreDeviceResources();
    if (FAILED(restored)) {
        ReleaseVolatileResources();
        // The host still counts the resources as restored; the error state keeps later frames
        // from drawing with released targets.
        errors.EnterErrorState(host::ErrDeviceResetFailed);
        return restored;
    }
    return S_OK;
}

}  // namespace driftglow::app
