// What shows dialogs, message boxes and menus: GTK widgets on X11, nothing when headless (where
// tests act through the test controls). One view per process, chosen with the display backend.
#pragma once

#include <string>
#include <vector>

#include "dialogs/dialog_model.h"

namespace driftglow::win32::dialogs {

struct MenuItem {
    UINT id = 0;
    std::string text;  // empty for a separator
    bool separator = false;
    bool checked = false;
    bool grayed = false;
};

class DialogView {
public:
    virtual ~DialogView() = default;
    // Shows the dialog (WM_INITDIALOG has run) and runs its modal loop until it has ended.
    virtual void RunModal(Dialog& dialog) = 0;
    // A sheet page was built while its sheet is shown.
    virtual void PageBuilt(Dialog& page) = 0;
    // The program changed a control's state.
    virtual void ControlChanged(Control& control) = 0;
    // The dialog is being destroyed; the view lets go of what shows it.
    virtual void DialogDestroyed(Dialog& dialog) = 0;
    // A modal message box; the button's IDOK ... IDNO.
    virtual int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
    // A popup menu at a screen position; the chosen item's id, or 0.
    virtual UINT ShowPopupMenu(HWND owner, const std::vector<MenuItem>& items, POINT where) = 0;
};

DialogView& CurrentView();

}  // namespace driftglow::win32::dialogs
