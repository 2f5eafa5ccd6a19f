// The layer's one reset, made of each part's own.
#include "platform/testing/layer_reset.h"

#include "platform/d3d9/testing.h"
#include "platform/display/testing.h"
#include "platform/win32/dialog_testing.h"
#include "platform/win32/layer_extensions.h"
#include "platform/win32/testing.h"

namespace driftglow::testing {

void ResetLayer() {
    win32::testing::Reset();
    win32::testing::ResetDialogs();
    win32::SetUpDialogs();
    display::testing::RestoreDefaultMonitors();
    display::testing::SetDesktopDpi(96);
    display::testing::SetForeignWindowsAbsent(false);
    display::testing::SetGlUnavailable(false);
    display::testing::SetSoftwarePictureWay(display::testing::SoftwarePictureWay::Chosen);
    d3d9::testing::ClearDeviceCreationFailures();
}

}  // namespace driftglow::testing
