// The process's dialog view: GTK when a desktop is there, headless otherwise or when
// DRIFTGLOW_DISPLAY=headless asks for it.
#include "dialog_view.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "gtk/gtk_dialog_view.h"
#include "headless_dialog_view.h"
#include "platform/win32/layer_extensions.h"

namespace driftglow::win32::dialogs {
namespace {

std::unique_ptr<DialogView> ChooseView() {
    const char* forced = std::getenv("DRIFTGLOW_DISPLAY");
    if (forced == nullptr || std::strcmp(forced, "headless") != 0) {
        if (std::unique_ptr<GtkDialogView> gtk = GtkDialogView::Create()) {
            return gtk;
        }
    }
    return std::make_unique<HeadlessDialogView>();
}

// The windowing's popup menus, shown by the view. The view (GTK's start-up above all) is chosen
// only when something is first shown, not when the process starts.
class ViewPopupMenus final : public PopupMenus {
public:
    UINT ShowPopupMenu(HWND owner, const std::vector<MenuItem>& items, POINT where) override {
        return CurrentView().ShowPopupMenu(owner, items, where);
    }
};

}  // namespace

DialogView& CurrentView() {
    static const std::unique_ptr<DialogView> view = ChooseView();
    return *view;
}

}  // namespace driftglow::win32::dialogs

namespace driftglow::win32 {

void SetUpDialogs() {
    static dialogs::ViewPopupMenus popups;
    UsePopupMenus(&popups);
}

}  // namespace driftglow::win32
