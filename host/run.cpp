// Running the chosen mode: the settings, the saver, or the password change.
#include "host/saver_host.h"

namespace driftglow::host {

namespace {

// The 9x system's password-change entry point of "MPR.DLL".
using PwdChangePasswordEntry = DWORD(WINAPI*)(LPCSTR registryKeyName, HWND parent, DWORD reserved1, DWORD reserved2);

// Entry points come back as FARPROC; the detour through void (*)() keeps the cast free of
// function-type warnings.
template <typename Entry>
Entry EntryPoint(HMODULE module, const char* name) {
    return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool IsPlatform9x() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

// Whether the user asked for a screen-saver password (the 9x system's own setting).
bool PasswordRequired() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // A shorter value fills the low bytes; any non-zero byte asks for the password.
    DWORD usePassword = 0;
    DWORD size = sizeof usePassword;
    const LONG read =
        RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, nullptr, reinterpret_cast<BYTE*>(&usePassword), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && usePassword != 0;
}

}  // namespace

int SaverHost::Run() {
    switch (runMode) {
    case RunMode::Configure:
        if (errors.errorPending) {
            ShowErrorMessage(errors.errorCode);
        } else {
            ShowSettingsDialog();
        }
        break;
    case RunMode::Preview:
    case RunMode::FullScreen:
    case RunMode::Windowed: {
        const HRESULT result = RunSaver();
        if (FAILED(result)) ShowErrorMessage(result);
        break;
    }
    case RunMode::NewPassword: AskNewPassword(); break;
    }
    ReleaseHostObjects();
    return 0;
}

HRESULT SaverHost::RunSaver() {
    passwordCheck.platformIs9x = IsPlatform9x();
    if (runMode == RunMode::FullScreen && passwordCheck.platformIs9x && PasswordRequired()) {
        passwordCheck.passwordModule = LoadLibraryA("PASSWORD.CPL");
        if (passwordCheck.passwordModule != nullptr) {
            passwordCheck.passwordCheckEntry =
                EntryPoint<VerifyScreenSavePwdEntry>(passwordCheck.passwordModule, "VerifyScreenSavePwd");
        }
    }

    if (!errors.errorPending) {
        const HRESULT scene = SetUpScene();
        if (FAILED(scene)) {
            ShowErrorMessage(scene);
            return S_OK;
        }
        CreateScreenDevices();
    }
    if (runMode == RunMode::FullScreen) SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, nullptr, 0);

    RunMessageLoop();
    // A quit from outside (SIGTERM, SIGINT, a lost X server) ends the loop without EndSaver.
    if (devices.screenDeviceCount > 0) {
        ReleaseAllDevices();
        TearDownScene();
    }
    return S_OK;
}

void SaverHost::AskNewPassword() {
    HMODULE module = LoadLibraryA("MPR.DLL");
    if (module == nullptr) return;
    if (const auto change = EntryPoint<PwdChangePasswordEntry>(module, "PwdChangePasswordA")) {
        change("SCRSAVE", parentWindow, 0, 0);
    }
    FreeLibrary(module);
}

}  // namespace driftglow::host
