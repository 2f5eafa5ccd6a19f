// The dialog model behind DialogBoxParamA and PropertySheetA: dialogs and their controls with
// the state Win32 keeps for them (texts, check states, trackbar ranges and positions, list
// entries with their data, tabs, enabled and visible), the messages controls answer, and the
// user actions a view reports (a click, a trackbar move, a list pick, a tab switch), which reach
// the dialog procedure as Win32 messages. A view (dialog_view.h) shows the model, or nothing
// when headless; the model never depends on what shows it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/dialog_state.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/templates/dialog_template.h"

namespace driftglow::win32::dialogs {

// The template of a dialog resource; nothing (with the last error set) when it is missing or
// not a complete extended template.
std::optional<dialog_template::DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name);

// Builds the dialog and its controls as windows of the window table (EnableWindow, ShowWindow
// and SendMessageA reach them); nothing (with the last error set) when a control's class is not
// one the model knows.
std::unique_ptr<Dialog> BuildDialog(const dialog_template::DialogTemplate& layout, HWND owner, DLGPROC procedure);
// Sends WM_DESTROY to the procedure and retires the handles of the dialog and its controls.
void DestroyDialog(Dialog& dialog);

Dialog* FindDialog(HWND handle);
Control* FindControl(HWND handle);
Control* FindItem(const Dialog& dialog, int id);

// The dialog procedure's answer; FALSE for a dialog without one.
INT_PTR CallProcedure(Dialog& dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A control's answer to a message sent to it (BM_*, TBM_*, CB_*, TCM_*, WM_SETTEXT ...).
LRESULT SendToControl(Control& control, UINT message, WPARAM wParam, LPARAM lParam);

// What a person does to a control. Actions on a disabled or hidden control do nothing.
void UserClick(Control& control);
void UserMoveTrackbar(Control& control, LONG position);
void UserPickItem(Control& control, int index);
void UserSelectTab(Control& control, int index);
// Escape or the window's close button: IDCANCEL, as a click on Cancel.
void UserCancel(Dialog& dialog);

// Runs the dialog modally through the current view until EndDialog; then destroys it.
INT_PTR RunModal(Dialog& dialog);

}  // namespace driftglow::win32::dialogs
