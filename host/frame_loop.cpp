// The frame drawn each time the saver's queue is empty: the clock, the scene's step, the
// statistics, then every unit drawn and, once all are drawn, presented. A lost device holds
// back the presents of every unit until it can be reset.
#include "host/saver_host.h"

namespace driftglow::host {

void SaverHost::RenderFrame() {
    clocks.ReadFrameTimes();
    AdvanceScene();
    UpdateFrameText();

    for (UINT i = 0; i < devices.screenDeviceCount; ++i) {
        ScreenDevice& unit = devices.screenDevices[i];
        if (unit.device == nullptr) continue;
        MakeDeviceCurrent(i);
        const HRESULT level = unit.device->TestCooperativeLevel();
        if (level == D3DERR_DEVICELOST) return;
        if (level == D3DERR_DEVICENOTRESET) {
            // A windowed device is lost when the desktop changes; its format may have too.
            if (windowedDevices && direct3D != nullptr && devices.adapters[unit.adapter] != nullptr) {
                direct3D->GetAdapterDisplayMode(unit.adapter, &devices.adapters[unit.adapter]->desktopMode);
            }
            if (unit.resourcesRestored) {
                ReleaseVolatileResources();
                unit.resourcesRestored = FALSE;
            }
            if (FAILED(unit.device->Reset(&unit.presentParams)) || FAILED(RestoreDeviceResources())) {
                errors.EnterErrorState(ErrDeviceResetFailed);
            } else {
                unit.resourcesRestored = TRUE;
            }
        }
        if (!errors.errorPending) DrawScene();
    }
    if (errors.errorPending) return;

    for (UINT i = 0; i < devices.screenDeviceCount; ++i) {
        ScreenDevice& unit = devices.screenDevices[i];
        if (unit.device == nullptr) continue;
        MakeDeviceCurrent(i);
        unit.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace driftglow::host
