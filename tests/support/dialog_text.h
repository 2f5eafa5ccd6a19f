// The text a dialog's control shows, for tests that read dialogs.
#pragma once

#include <string>

#include "platform/win32/windows.h"

inline std::string DialogItemText(HWND dialog, int id) {
    char text[300];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
