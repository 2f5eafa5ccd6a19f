// Ending the saver: on the user's activity (after the 9x password check in FullScreen), on a
// system suspend, and when a saver window is destroyed.
#include "host/saver_host.h"

namespace driftglow::host {

void SaverHost::HandleUserActivity() {
    switch (runMode) {
    case RunMode::Windowed: EndSaver(); break;
    case RunMode::FullScreen:
        // Activity that arrives while passwordCheckEntry is still running must neither open a
        // second dialog nor end the saver.
        if (passwordCheck.passwordDialogUp) return;
        if (passwordCheck.platformIs9x && passwordCheck.passwordCheckEntry != nullptr) {
            CheckPassword();
        } else {
            EndSaver();
        }
        break;
    default: break;
    }
}

void SaverHost::CheckPassword() {
    // The units lose their devices but keep their entries and the count, because the last loop
    // makes the devices again from the stored adapter, type, flags and presentParams.
    for (UINT i = 0; i < devices.screenDeviceCount; ++i) ReleaseUnit(i);
    for (UINT a = 0; a < devices.adapterCount; ++a) {
        if (devices.adapters[a] == nullptr || devices.adapters[a]->presentWindow == nullptr) continue;
        ShowWindow(devices.adapters[a]->presentWindow, SW_RESTORE);
        ShowWindow(devices.adapters[a]->presentWindow, SW_SHOWMAXIMIZED);
    }

    passwordCheck.passwordDialogUp = TRUE;
    const BOOL passwordGiven = passwordCheck.passwordCheckEntry(mainWindow);
    passwordCheck.passwordDialogUp = FALSE;
    if (passwordGiven) {
        // The units are already released, so a count of zero makes ReleaseAllDevices pass over
        // them and release only direct3D.
        devices.screenDeviceCount = 0;
        EndSaver();
        return;
    }

    SetCursor(nullptr);
    mouseMoves = 0;
    for (UINT i = 0; i < devices.screenDeviceCount; ++i) {
        ScreenDevice& unit = devices.screenDevices[i];
        if (direct3D == nullptr ||
            FAILED(direct3D->CreateDevice(unit.adapter, unit.deviceType, mainWindow, unit.behaviorFlags,
                                          &unit.presentParams, &unit.device))) {
            errors.EnterErrorState(ErrDeviceCreationFailed);
            // The failed unit stays in the list without a device, and the remaining screens still
            // get theirs.
            continue;
        }
        CreateUnitResources(i);
    }
}

void SaverHost::EndSaver() {
    if (runMode == RunMode::FullScreen) SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, nullptr, 0);
    // Releasing the devices runs their resource hooks, which must come before TearDownScene takes
    // away the scene they belong to.
    ReleaseAllDevices();
    TearDownScene();
    if (passwordCheck.passwordModule != nullptr) {
        FreeLibrary(passwordCheck.passwordModule);
        passwordCheck.passwordModule = nullptr;
        // The entry points into the module just freed, so it must not outlive it.
        passwordCheck.passwordCheckEntry = nullptr;
    }
    PostQuitMessage(0);
}

}  // namespace driftglow::host
