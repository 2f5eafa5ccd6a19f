// The process's dialog view.
#include "platform/win32/dialog_view.h"

#include "platform/win32/headless_dialog_view.h"

namespace driftglow::win32::dialogs {

DialogView& CurrentView() {
    static HeadlessDialogView headless;
    return headless;
}

}  // namespace driftglow::win32::dialogs
