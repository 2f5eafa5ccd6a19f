// The process's dialog view: GTK when a desktop is there, headless otherwise or when
// DRIFTGLOW_DISPLAY=headless asks for it.
#include "dialog_view.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "gtk/gtk_dialog_view.h"
#include "headless_dialog_view.h"
#include "platform/context/layer_context.h"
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

// The view and the popup menus are the process's set-up: a test's reset keeps them.
struct ChosenView {
    static constexpr bool kKeptByReset = true;
    std::unique_ptr<DialogView> view = ChooseView();
};

struct DialogPopups {
    static constexpr bool kKeptByReset = true;
    ViewPopupMenus menus;
};

DialogView& CurrentView() { return *driftglow::layer::Context::Current().Get<ChosenView>().view; }

}  // namespace driftglow::win32::dialogs

namespace driftglow::win32 {

void SetUpDialogs() { UsePopupMenus(&driftglow::layer::Context::Current().Get<dialogs::DialogPopups>().menus); }

}  // namespace driftglow::win32
