// The settings sheet: three pages ("Settings", "Sea", "Help") in one modal property sheet, opened
// by ShowSettingsDialog in Configure mode and by the settings command of a running saver.
// Confirming it stores the shown pages' values in the application object and the registry;
// cancelling it changes nothing.
#pragma once

#include "platform/win32/windows.h"

namespace driftglow::app {

class JellyfishApp;

// SettingsSheet: the sheet of one application object, and its state while it is open.
class SettingsSheet {
public:
    explicit SettingsSheet(JellyfishApp& app) : app_(app) {}
    SettingsSheet(const SettingsSheet&) = delete;
    SettingsSheet& operator=(const SettingsSheet&) = delete;

    // Runs the sheet owned by `owner` (may be none), starting on page `startPage`; the result of
    // PropertySheetA, which callers ignore.
    INT_PTR Open(HWND owner, UINT startPage);
    // While it is open nothing resumes the scene: the sheet's modal loop dispatches the window's
    // own messages (the end of the switch to a window among them).
    bool IsOpen() const { return open_; }
    // While the sheet is open the settings writers write in this registry transaction: OK then
    // reaches the file in one piece, or not at all.
    HANDLE Transaction() const { return transaction_; }
    // The new settings apply to this run whatever happens; a box says once per opening that they
    // were not kept (OK applies both pages, and one box is enough).
    void ReportUnsaved(HWND owner, bool saved);

    JellyfishApp& App() { return app_; }

    // The particle count when the settings command opened the sheet.
    unsigned particleCountBeforeSheet = 2000;

private:
    JellyfishApp& app_;
    bool open_ = false;
    bool unsavedReported_ = false;
    HANDLE transaction_ = nullptr;
};

// The sheet callback: removes the context-help button from the sheet's template.
int CALLBACK SettingsSheetCallback(HWND sheet, UINT message, LPARAM lParam);

}  // namespace driftglow::app
