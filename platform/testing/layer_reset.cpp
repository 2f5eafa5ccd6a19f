// The layer's one reset, made of each part's own.
#include "platform/testing/layer_reset.h"

#include "platform/context/layer_context.h"
#include "platform/display/testing.h"

namespace driftglow::testing {

void ResetLayer() {
    // Every part of the layer's context but the process's set-up (display backend, EGL display,
    // dialog view, registered resources and popup menus, quit signals); scripted device-creation
    // failures among them.
    layer::Context::Current().Reset();
    display::testing::RestoreDefaultMonitors();
    display::testing::SetDesktopDpi(96);
    display::testing::SetForeignWindowsAbsent(false);
    display::testing::SetGlUnavailable(false);
    display::testing::SetSoftwarePictureWay(display::testing::SoftwarePictureWay::Chosen);
}

}  // namespace driftglow::testing
