// The settings sheet: three pages ("Settings", "Sea", "Help") in one modal property sheet, opened
// by ShowSettingsDialog in Configure mode and by the settings command of a running saver.
// Confirming it stores the shown pages' values in the application object and the registry;
// cancelling it changes nothing.
#pragma once

#include "platform/win32/windows.h"

namespace driftglow::app {

// Runs the sheet owned by `owner` (may be none), starting on page `startPage`; the result of
// PropertySheetA, which callers ignore.
INT_PTR OpenSettingsSheet(HWND owner, UINT startPage);

// The page procedures and the sheet callback, reached through the application object.
INT_PTR CALLBACK SettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SeaPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HelpPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
int CALLBACK SettingsSheetCallback(HWND sheet, UINT message, LPARAM lParam);

}  // namespace driftglow::app
