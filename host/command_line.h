// Reading the command line as the system gives it, program name included.
#pragma once

#include "host/run_mode.h"

namespace driftglow::host {

// The text after the program name: a quoted name is skipped up to and including its closing
// quote, an unquoted one up to and including the first blank.
const char* SkipProgramName(const char* commandLine);

// What the text after the program name asks for: the first '/' or '-' anywhere starts the switch
// (no switch at all is /c), and /c, /p and /a take the decimal number at the first digit after
// their letter as a window (none when there is no number or it is too large).
struct SaverSwitch {
    RunMode mode;
    HWND window;
};
SaverSwitch ReadSaverSwitch(const char* arguments);

}  // namespace driftglow::host
