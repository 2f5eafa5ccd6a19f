// The pointer: ShowCursor's display counter and SetCursor's shape, both mapped onto showing or
// hiding the display's pointer over our windows.
#include "platform/context/layer_context.h"
#include "platform/display/native_windows.h"
#include "platform/win32/windowing.h"

namespace {

struct Pointer {
    // The pointer may show while this is 0 or more. Hiding it twice gives -2, and it then takes
    // two calls with TRUE to bring it back.
    int displayCount = 0;
    HCURSOR cursor = nullptr;
    // Tells "no shape chosen yet", which leaves the pointer visible, from a null cursor set on
    // purpose, which hides it.
    bool shapeSet = false;
};

Pointer& ThePointer() { return driftglow::layer::Context::Current().Get<Pointer>(); }

void ApplyPointer(const Pointer& state) {
    driftglow::display::CurrentWindows().SetPointerVisible(state.displayCount >= 0 &&
                                                           (!state.shapeSet || state.cursor != nullptr));
}

}  // namespace

int WINAPI ShowCursor(BOOL bShow) {
    Pointer& state = ThePointer();
    state.displayCount += bShow ? 1 : -1;
    ApplyPointer(state);
    return state.displayCount;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    Pointer& state = ThePointer();
    const HCURSOR previous = state.cursor;
    // The first call counts as a change even for a null cursor, which equals the initial value but
    // now has to hide the pointer. Later calls with the same shape, as mouse movement causes,
    // leave the display alone.
    const bool changed = !state.shapeSet || previous != hCursor;
    state.cursor = hCursor;
    state.shapeSet = true;
    if (changed) ApplyPointer(state);
    return previous;
}
