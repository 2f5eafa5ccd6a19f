// Screen devices: making a unit current and releasing every unit. Creating the devices (device
// kind, display mode and fallback) comes with the platform's device creation; until then no
// unit can be made, which CreateScreenDevices reports through the error state.
#include "host/format_name.h"
#include "host/saver_host.h"
#include "host/text_fields.h"

void SaverHost::CreateScreenDevices() {
    windowedDevices = runMode == RunMode::FullScreen ? FALSE : TRUE;
    EnterErrorState(runMode == RunMode::Preview ? ErrPreviewUnavailable : ErrDeviceCreationFailed);
    mouseMoves = 0;
}

void SaverHost::MakeDeviceCurrent(UINT index) {
    ScreenDevice& unit = screenDevices[index];
    currentScreenDevice = index;
    currentDevice = unit.device;
    if (!windowedDevices) deviceArea = monitors[unit.monitor].screenRect;
    if (currentDevice != nullptr && !errorPending) {
        IDirect3DSurface9* backBuffer = nullptr;
        if (SUCCEEDED(currentDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
            backBuffer->GetDesc(&backBufferDesc);
            backBuffer->Release();
        }
    }
    CopyCut(deviceText, sizeof deviceText, unit.deviceText);
    CopyCut(frameText, sizeof frameText, unit.frameText);
    CopyCut(backBufferFormatName, sizeof backBufferFormatName, FormatName(unit.presentParams.BackBufferFormat, false));
    OnDeviceMadeCurrent(index);
}

void SaverHost::ReleaseAllDevices() {
    for (UINT i = 0; i < screenDeviceCount; ++i) {
        MakeDeviceCurrent(i);
        ScreenDevice& unit = screenDevices[i];
        if (unit.resourcesRestored) {
            ReleaseVolatileResources();
            unit.resourcesRestored = FALSE;
        }
        if (unit.resourcesCreated) {
            DestroyDeviceResources();
            unit.resourcesCreated = FALSE;
        }
        if (unit.device != nullptr) {
            unit.device->Release();
            unit.device = nullptr;
        }
    }
    currentDevice = nullptr;
    screenDeviceCount = 0;
    if (direct3D != nullptr) {
        direct3D->Release();
        direct3D = nullptr;
    }
}
