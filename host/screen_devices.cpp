// Screen devices: one unit per drawn monitor in FullScreen, one windowed unit for the best
// adapter otherwise; making a unit current; releasing one screen's units or every unit.
#include "host/saver_host.h"

namespace driftglow::host {

// Works in stages: devices are created, monitor rectangles are read again and windows placed, the
// drawn area is united, and only then do the resource hooks run. The hooks come last because
// MakeDeviceCurrent takes deviceArea from those rectangles.
void SaverHost::CreateScreenDevices() {
    if (runMode == RunMode::FullScreen) {
        windowedDevices = FALSE;
        if (deviceRequests.bestMonitorOnly) {
            // Every adapter is first marked black and then the best one is cleared, so the monitor
            // loop below creates a unit for that one alone. With no usable adapter all of them
            // stay black.
            for (UINT a = 0; a < devices.adapterCount; ++a) {
                if (devices.adapters[a] != nullptr) devices.adapters[a]->leaveBlack = TRUE;
            }
            const LONG best = PickBestAdapter();
            if (best < 0) {
                errors.EnterErrorState(ErrNoUsableAdapter);
            } else {
                devices.adapters[best]->leaveBlack = FALSE;
            }
        }
        for (UINT m = 0; m < devices.monitorCount; ++m) {
            const LONG a = devices.monitors[m].adapter;
            // The sign is tested before the cast, since -1 as an unsigned index would be a huge
            // number.
            if (a < 0 || static_cast<UINT>(a) >= devices.adapterCount || devices.adapters[a] == nullptr) continue;
            AdapterRecord& adapter = *devices.adapters[a];
            // With hardware refused, no software modes found and the reference device not allowed,
            // no device kind is left to draw with.
            if (adapter.disableHardware && !adapter.softwareModesFound && !deviceRequests.referenceAllowed)
                adapter.leaveBlack = TRUE;
            if (adapter.leaveBlack || adapter.kindCount == 0 || devices.screenDeviceCount == kMaxScreenDevices)
                continue;
            adapter.presentWindow = devices.monitors[m].window;
            // The slot is claimed before creation and given back on failure. With two units
            // present the new one gets index 2 and the count becomes 3; a failure returns it to 2,
            // and the next monitor reuses the slot.
            ScreenDevice& unit = devices.screenDevices[devices.screenDeviceCount++];
            unit = ScreenDevice{};
            unit.adapter = static_cast<UINT>(a);
            if (FAILED(CreateFullScreenDevice(unit))) {
                --devices.screenDeviceCount;
                errors.EnterErrorState(ErrDeviceCreationFailed);
            }
        }
    } else {
        windowedDevices = TRUE;
        GetClientRect(mainWindow, &renderArea);
        deviceArea = renderArea;
        const LONG best = PickBestAdapter();
        if (best < 0) {
            errors.EnterErrorState(ErrDeviceCreationFailed);
        } else {
            devices.adapters[best]->presentWindow = mainWindow;
        }
        // An error from earlier in the start-up also prevents creation here. The test keeps a best
        // of -1 from being used as an adapter index as well.
        if (!errors.errorPending) {
            ScreenDevice& unit = devices.screenDevices[devices.screenDeviceCount++];
            unit = ScreenDevice{};
            unit.adapter = static_cast<UINT>(best);
            if (FAILED(CreateWindowedDevice(unit))) {
                --devices.screenDeviceCount;
                errors.EnterErrorState(runMode == RunMode::Preview ? ErrPreviewUnavailable : ErrDeviceCreationFailed);
            }
        }
    }

    // Creating full-screen devices can change display modes and with them the desktop layout, so
    // the rectangles are read again before the windows are placed on them.
    for (UINT m = 0; m < devices.monitorCount; ++m) {
        MonitorRecord& monitor = devices.monitors[m];
        if (monitor.monitorHandle == nullptr) continue;
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfoA(monitor.monitorHandle, &info)) monitor.screenRect = info.rcMonitor;
        if (runMode == RunMode::FullScreen && monitor.window != nullptr) {
            const RECT& r = monitor.screenRect;
            SetWindowPos(monitor.window, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_FRAMECHANGED);
        }
    }
    if (runMode == RunMode::FullScreen) {
        // UnionRect ignores an empty rectangle, so the first screen sets the area by itself.
        // Screens spanning 0 to 1920 and 1920 to 3200 across give an area from 0 to 3200.
        renderArea = RECT{};
        for (UINT i = 0; i < devices.screenDeviceCount; ++i) {
            UnionRect(&renderArea, &renderArea, &devices.monitors[devices.screenDevices[i].monitor].screenRect);
        }
    }

    if (!errors.errorPending) {
        for (UINT i = 0; i < devices.screenDeviceCount; ++i) CreateUnitResources(i);
        UpdateDeviceText();
    }
    // Moves counted while windows and devices were being set up are dropped.
    mouseMoves = 0;
}

void SaverHost::CreateUnitResources(UINT index) {
    ScreenDevice& unit = devices.screenDevices[index];
    MakeDeviceCurrent(index);
    if (FAILED(CreateDeviceResources())) {
        errors.EnterErrorState(ErrResourceSetupFailed);
        return;
    }
    // Set before the second hook runs: if RestoreDeviceResources fails, ReleaseUnit still calls
    // DestroyDeviceResources but leaves out ReleaseVolatileResources.
    unit.resourcesCreated = TRUE;
    if (FAILED(RestoreDeviceResources())) {
        errors.EnterErrorState(ErrResourceSetupFailed);
        return;
    }
    unit.resourcesRestored = TRUE;
}

// The resource hooks receive no unit, so this must run before them to point the shared current
// fields at the right one.
void SaverHost::MakeDeviceCurrent(UINT index) {
    ScreenDevice& unit = devices.screenDevices[index];
    devices.currentScreenDevice = index;
    currentDevice = unit.device;
    // A windowed unit keeps the client area, as its monitor's rectangle would be larger than what
    // it draws into.
    if (!windowedDevices) deviceArea = devices.monitors[unit.monitor].screenRect;
    if (currentDevice != nullptr && !errors.errorPending) {
        IDirect3DSurface9* backBuffer = nullptr;
        if (SUCCEEDED(currentDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
            backBuffer->GetDesc(&backBufferDesc);
            // GetBackBuffer adds a reference, and one left held would make a later device Reset
            // fail.
            backBuffer->Release();
        }
    }
    texts.Take(unit);
    OnDeviceMadeCurrent(index);
}

BOOL SaverHost::MakeWindowDeviceCurrent(HWND window) {
    for (UINT i = 0; i < devices.screenDeviceCount; ++i) {
        if (devices.screenDevices[i].device != nullptr &&
            devices.screenDevices[i].presentParams.hDeviceWindow == window) {
            MakeDeviceCurrent(i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL SaverHost::DropScreen(HWND window) {
    bool othersDraw = false;
    for (UINT i = 0; i < devices.screenDeviceCount; ++i) {
        const ScreenDevice& unit = devices.screenDevices[i];
        if (unit.device != nullptr && unit.presentParams.hDeviceWindow != window) othersDraw = true;
    }
    if (!othersDraw) return FALSE;
    // A released unit keeps its place, so the units after it keep their indices; the frame loop
    // passes over units without a device.
    for (UINT i = 0; i < devices.screenDeviceCount; ++i) {
        if (devices.screenDevices[i].device != nullptr &&
            devices.screenDevices[i].presentParams.hDeviceWindow == window)
            ReleaseUnit(i);
    }
    ShowWindow(window, SW_HIDE);
    return TRUE;
}

// Undoes CreateUnitResources in reverse order, with the device last because the hooks may still
// need it. The cleared flags and null device make a second call harmless, as when
// ReleaseAllDevices reaches a unit that DropScreen released before.
void SaverHost::ReleaseUnit(UINT index) {
    MakeDeviceCurrent(index);
    ScreenDevice& unit = devices.screenDevices[index];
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
    // The device may be gone now, so the shared pointer must not keep its address.
    currentDevice = nullptr;
}

void SaverHost::ReleaseAllDevices() {
    for (UINT i = 0; i < devices.screenDeviceCount; ++i) ReleaseUnit(i);
    currentDevice = nullptr;
    // Set to zero only after the loop, which needs the count to reach every unit.
    devices.screenDeviceCount = 0;
    if (direct3D != nullptr) {
        direct3D->Release();
        direct3D = nullptr;
    }
}

}  // namespace driftglow::host
