// Test controls of dialogs, property sheets, message boxes and menus. Headless, nothing is shown:
// a modal dialog or sheet runs the next scripted action (which acts on it as a person would) and
// is cancelled if the action did not end it; message boxes take scripted answers (otherwise
// their default button) and are recorded (testing.h, RecordedMessageBoxes); popup menus take a
// scripted choice (otherwise nothing is chosen).
#pragma once

#include <functional>

#include "platform/win32/dialog_state.h"

namespace driftglow::win32::testing {

// The next modal dialog or sheet runs `action` with its handle; actions queue up in order, so
// nested dialogs (a dialog opened from a sheet page) take the following ones.
void ScriptModal(std::function<void(HWND dialog)> action);
// The next message boxes answer these results, in order.
void AnswerMessageBox(int result);
// The next popup menu chooses this item id (0: closes without a choice).
void ChooseMenuItem(UINT id);
// Scripted actions, answers and choices not used yet.
size_t PendingScripts();

// A person's actions on the control `id` of a dialog; nothing happens to a disabled or hidden
// control, as on the screen. SelectTab switches a tab control (on a sheet: its pages).
void Click(HWND dialog, int id);
void MoveTrackbar(HWND dialog, int id, LONG position);
void PickListItem(HWND dialog, int id, int index);
void SelectTab(HWND dialog, int id, int index);
// Escape in the dialog.
void PressEscape(HWND dialog);

// A sheet's pages: switching to one (as clicking its tab) and the page's dialog, or NULL when it
// has not been shown yet.
void ShowSheetPage(HWND sheet, int index);
HWND SheetPage(HWND sheet, int index);

// The state of a control of a live dialog, or NULL.
const dialogs::Control* InspectControl(HWND dialog, int id);
// The dialog's model (caption, layout, help button), or NULL.
const dialogs::Dialog* InspectDialog(HWND dialog);

// Drops every scripted action, answer and choice.
void ResetDialogs();

}  // namespace driftglow::win32::testing
