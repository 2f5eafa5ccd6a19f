// The five run modes of the saver, chosen from the command line.
#pragma once

#include "platform/win32/win_types.h"

namespace driftglow::host {

enum class RunMode : LONG {
    Configure = 0,    // no switch, or /c: the settings, or the start-up error in a message box
    Preview = 1,      // /p: draws into a child of the given window
    FullScreen = 2,   // /s, or any switch letter not listed here
    Windowed = 3,     // /t: a 320 by 240 window on the desktop
    NewPassword = 4,  // /a: the system's password-change dialog
};

}  // namespace driftglow::host
