// The view of dialogs without a display: nothing is shown; modal loops run the scripted actions
// of the test controls (dialog_testing.h), message boxes and menus take scripted answers.
#pragma once

#include "dialog_view.h"

namespace driftglow::win32::dialogs {

class HeadlessDialogView final : public DialogView {
public:
    void RunModal(Dialog& dialog) override;
    void PageBuilt(Dialog&) override {}
    void ControlChanged(Control&) override {}
    void DialogDestroyed(Dialog&) override {}
    int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
    UINT ShowPopupMenu(HWND owner, const std::vector<MenuItem>& items, POINT where) override;
};

}  // namespace driftglow::win32::dialogs
