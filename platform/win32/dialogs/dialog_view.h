// What shows dialogs, message boxes and menus: GTK widgets on X11, nothing when headless (where
// tests act through the test controls). One view per process, chosen with the display backend;
// it pops the windows' menus up for the windowing too (SetUpDialogs).
#pragma once

#include <string>
#include <vector>

#include "dialog_model.h"
#include "user/popup_menus.h"

namespace driftglow::win32::dialogs {

class DialogView : public PopupMenus {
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
};

DialogView& CurrentView();

}  // namespace driftglow::win32::dialogs
