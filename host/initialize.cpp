// Start-up: command line, single instance, monitors, windows, Direct3D, adapters, settings.
#include <cstdio>

#include "host/saver_host.h"
#include "host/single_instance.h"

namespace driftglow::host {

namespace {

constexpr UINT kDirect3DSdkVersion = 31;

bool TakesSingleInstance(RunMode mode) {
    return mode == RunMode::FullScreen || mode == RunMode::Windowed || mode == RunMode::NewPassword;
}

bool HasSaverWindows(RunMode mode) {
    return mode == RunMode::Preview || mode == RunMode::FullScreen || mode == RunMode::Windowed;
}

// False when another instance already holds the event; otherwise `held` is ours (none when the
// event could not be made at all, which does not stop the saver).
bool ClaimSingleInstance(HANDLE& held) {
    SetLastError(ERROR_SUCCESS);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, kSaverInstanceEventName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(event);
        return false;
    }
    held = event;
    return true;
}

}  // namespace

HRESULT SaverHost::Initialize(HINSTANCE instance) {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    moduleInstance = instance;
    runMode = ReadCommandLine(switchLine != nullptr ? switchLine : GetCommandLineA());

    if (TakesSingleInstance(runMode) && !ClaimSingleInstance(instanceEvent_)) return E_FAIL;

    ListMonitors();

    // A preview needs the window it draws into; without one there is nothing to show.
    if (runMode == RunMode::Preview && (parentWindow == nullptr || !IsWindow(parentWindow))) {
        std::fprintf(stderr, "driftglow: /p needs the number of an existing window to draw the preview into\n");
        return E_FAIL;
    }
    if (HasSaverWindows(runMode)) {
        const HRESULT opened = OpenSaverWindows();
        if (FAILED(opened)) errors.EnterErrorState(opened);
    }
    if (runMode == RunMode::Preview && previewStartWait) WaitForPreviewStart();

    direct3D = Direct3DCreate9(kDirect3DSdkVersion);
    if (direct3D == nullptr) {
        errors.EnterErrorState(ErrDirectXMissing);
        MessageBoxA(mainWindow, "DirectX9 not installed\nThis program will exit!", "Error", MB_ICONERROR);
        return E_FAIL;
    }

    const HRESULT created = OnDirect3DCreated();
    if (FAILED(created)) {
        errors.EnterErrorState(created);
        return S_OK;
    }
    const HRESULT listed = ListAdapters();
    if (FAILED(listed)) {
        errors.EnterErrorState(listed);
        return S_OK;
    }
    for (UINT i = 0; i < devices.adapterCount; ++i) {
        const AdapterRecord* record = devices.adapters[i];
        if (record != nullptr && (record->hardwareModesFound || record->softwareModesFound)) {
            LoadSettings();
            return S_OK;
        }
    }
    errors.EnterErrorState(ErrNoUsableAdapter);
    return S_OK;
}

}  // namespace driftglow::host
