// PasswordCheck: the 9x family's screen-saver password — whether the platform is of that family,
// the password control-panel module with its verification entry point (loaded only when a
// full-screen saver must ask for the password), and whether its dialog is up.
#pragma once

#include "platform/win32/windows.h"

namespace driftglow::host {

// The password-verification entry point of the 9x password control-panel module.
using VerifyScreenSavePwdEntry = BOOL(WINAPI*)(HWND window);

struct PasswordCheck {
    BOOL platformIs9x{};
    HMODULE passwordModule{};
    VerifyScreenSavePwdEntry passwordCheckEntry{};
    BOOL passwordDialogUp{};
};

}  // namespace driftglow::host
