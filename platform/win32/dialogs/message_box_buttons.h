// The buttons of a message box type (MB_OK ... MB_RETRYCANCEL), as results and labels, and the
// default one (MB_DEFBUTTON1 ... 3).
#pragma once

#include <vector>

#include "platform/win32/win_types.h"

namespace driftglow::win32::dialogs {

struct MessageBoxButton {
    int result;
    const char* label;  // with its mnemonic
};

std::vector<MessageBoxButton> MessageBoxButtons(UINT type);
int DefaultMessageBoxButton(UINT type);  // index into MessageBoxButtons

}  // namespace driftglow::win32::dialogs
