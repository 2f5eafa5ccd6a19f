// A window's client aspect ratio as the display's size hints.
#include "platform/win32/layer_extensions.h"

#include <algorithm>

#include "platform/display/native_windows.h"
#include "user/window_table.h"

namespace driftglow::win32 {

void KeepClientAspect(HWND window, unsigned width, unsigned height) {
    const Window* record = FindWindowRecord(window);
    // Size hints concern top-level windows of our own, so children and foreign windows are left
    // alone. The check for a zero width also protects the division below.
    if (record == nullptr || record->foreign || record->parent != nullptr || width == 0 || height == 0) return;
    display::NativeSizeHints hints;
    const LONG frameWidth = record->frame.left + record->frame.right;
    // SM_CXMINTRACK measures the window with its frame, while the hints are for the client area.
    // With a client minimum of 104 and an aspect of 640 by 480, minHeight becomes 104 * 480 / 640
    // = 78.
    hints.minWidth =
        static_cast<unsigned>(std::max(1L, static_cast<long>(GetSystemMetrics(SM_CXMINTRACK) - frameWidth)));
    hints.minHeight = std::max(1u, hints.minWidth * height / width);
    hints.aspectWidth = width;
    hints.aspectHeight = height;
    display::CurrentWindows().SetNativeSizeHints(window, hints);
}

}  // namespace driftglow::win32
