// The view of dialogs on a desktop: GTK 3 windows at the templates' positions, transient for
// their owners (a dialog of ours, or any X window by its id), modal loops that keep the saver's
// own windows served, message boxes as GtkMessageDialog and window menus as GtkMenu popups.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "dialog_view.h"

namespace driftglow::win32::dialogs {

class GtkDialogView final : public DialogView {
public:
    // The view, or NULL when GTK cannot open the display.
    static std::unique_ptr<GtkDialogView> Create();
    ~GtkDialogView() override;

    void RunModal(Dialog& dialog) override;
    void PageBuilt(Dialog& page) override;
    void ControlChanged(Control& control) override;
    void DialogDestroyed(Dialog& dialog) override;
    int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
    UINT ShowPopupMenu(HWND owner, const std::vector<MenuItem>& items, POINT where) override;

    struct State;

private:
    GtkDialogView();
    std::unique_ptr<State> state_;
};

}  // namespace driftglow::win32::dialogs
