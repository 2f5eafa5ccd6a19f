// The window manager's drags as Windows' move and size loop.
#include "size_move_loop.h"

#include <algorithm>
#include <set>

#include "window_operations.h"
#include "platform/context/layer_context.h"

namespace driftglow::win32 {
namespace {

// While a loop is open the queue must wake now and then, even with no input, so that the
// display can tell that the drag has come to rest.
constexpr UINT kWakeMilliseconds = 40;

struct Loops {
    std::set<HWND> windows;
    UINT_PTR wakeTimer = 0;
};

Loops& TheLoops() { return driftglow::layer::Context::Current().Get<Loops>(); }

void CALLBACK WakeDuringLoops(HWND, UINT, UINT_PTR, DWORD) {
    Loops& state = TheLoops();
    std::erase_if(state.windows, [](HWND window) { return FindWindowRecord(window) == nullptr; });
    if (state.windows.empty() && state.wakeTimer != 0) {
        KillTimer(nullptr, state.wakeTimer);
        state.wakeTimer = 0;
    }
}

// The WMSZ_ edge of a drag from `before` to `after`: the sides that moved, a corner for two.
WPARAM DraggedEdge(const RECT& before, const RECT& after) {
    const bool left = after.left != before.left && after.right == before.right;
    const bool top = after.top != before.top && after.bottom == before.bottom;
    const bool right = !left && after.right != before.right;
    const bool bottom = !top && after.bottom != before.bottom;
    if (top) return left ? WMSZ_TOPLEFT : right ? WMSZ_TOPRIGHT : WMSZ_TOP;
    if (bottom) return left ? WMSZ_BOTTOMLEFT : right ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM;
    return left ? WMSZ_LEFT : WMSZ_RIGHT;
}

}  // namespace

void WindowManagerChanged(Window& window, const RECT& client) {
    const HWND handle = window.handle;
    Loops& state = TheLoops();
    if (state.windows.insert(handle).second) {
        if (state.wakeTimer == 0) state.wakeTimer = SetTimer(nullptr, 0, kWakeMilliseconds, WakeDuringLoops);
        CallProcedure(handle, WM_ENTERSIZEMOVE, 0, 0);
    }
    Window* record = FindWindowRecord(handle);
    if (record == nullptr) return;
    const RECT before = record->rect;
    const RECT clientBefore = ClientArea(*record);
    RECT proposal = WindowRectForClient(*record, client);
    const bool sized = (clientBefore.right - clientBefore.left) != (client.right - client.left) ||
                       (clientBefore.bottom - clientBefore.top) != (client.bottom - client.top);
    if (sized) {
        CallProcedure(handle, WM_SIZING, DraggedEdge(before, proposal), reinterpret_cast<LPARAM>(&proposal));
    } else {
        CallProcedure(handle, WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposal));
    }
    if (FindWindowRecord(handle) == nullptr) return;
    // A procedure may change the proposal; the window then goes where it says.
    ApplyWindowPos(handle, WINDOWPOS{handle, nullptr, proposal.left, proposal.top, proposal.right - proposal.left,
                                     proposal.bottom - proposal.top, SWP_NOZORDER | SWP_NOACTIVATE});
}

void SizeMoveEnded(HWND window) {
    if (TheLoops().windows.erase(window) == 0 || FindWindowRecord(window) == nullptr) return;
    CallProcedure(window, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace driftglow::win32
