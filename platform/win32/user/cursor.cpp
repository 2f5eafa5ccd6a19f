// The pointer: ShowCursor's display counter and SetCursor's shape, both mapped onto showing or
// hiding the display's pointer over our windows.
#include "platform/display/native_windows.h"
#include "platform/win32/windowing.h"

namespace {

int displayCount = 0;
HCURSOR currentCursor = nullptr;
bool shapeSet = false;

void ApplyPointer() {
    driftglow::display::CurrentWindows().SetPointerVisible(displayCount >= 0 &&
                                                           (!shapeSet || currentCursor != nullptr));
}

}  // namespace

int WINAPI ShowCursor(BOOL bShow) {
    displayCount += bShow ? 1 : -1;
    ApplyPointer();
    return displayCount;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    const HCURSOR previous = currentCursor;
    const bool changed = !shapeSet || previous != hCursor;
    currentCursor = hCursor;
    shapeSet = true;
    if (changed) ApplyPointer();
    return previous;
}
