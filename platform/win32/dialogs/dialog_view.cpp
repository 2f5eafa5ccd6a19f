// The process's dialog view: GTK when a desktop is there, headless otherwise or when
// DRIFTGLOW_DISPLAY=headless asks for it.
#include "dialogs/dialog_view.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "dialogs/gtk/gtk_dialog_view.h"
#include "dialogs/headless_dialog_view.h"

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

}  // namespace

DialogView& CurrentView() {
    static const std::unique_ptr<DialogView> view = ChooseView();
    return *view;
}

}  // namespace driftglow::win32::dialogs
