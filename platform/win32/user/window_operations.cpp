// Moving, sizing, showing and destroying windows, with the messages Windows sends for each.
#include "window_operations.h"

#include <algorithm>

#include "platform/display/monitors.h"
#include "platform/display/native_windows.h"
#include "user/message_queue.h"
#include "window_menu.h"

namespace driftglow::win32 {
namespace {

// Carries out window changes on the window record, mirrors them to the native window and reports
// them to the window procedure. ApplyWindowPos is the central path: it lets the procedure amend
// the request, stores the new rectangle, updates the display and then reports what really changed.
// DestroyWindowTree uses it to hide a window before taking down the tree. A procedure may destroy
// windows, so records are looked up again by handle after a call into one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void UpdateNativeState(const Window& window) {
    // Child windows and windows adopted from elsewhere are left out; only our own top-level
    // windows have this state set.
    if (window.parent != nullptr || window.foreign) return;
    bool fullScreen = false;
    // WS_CAPTION is made of two bits, so the full mask is compared; a window with just a border
    // still counts as captionless.
    if ((window.style & WS_CAPTION) != WS_CAPTION) {
        const RECT rect = ScreenWindowRect(window);
        for (const display::Monitor& monitor : display::CurrentMonitors().Monitors()) {
            fullScreen = fullScreen || SameRect(rect, monitor.rect);
        }
    }
    display::CurrentWindows().SetNativeState(window.handle, window.topmost, fullScreen, ScreenClientRect(window));
}

// The position is taken by value, so whatever the procedure changes in WM_WINDOWPOSCHANGING steers
// the rest of this call without touching the caller's copy.
void ApplyWindowPos(HWND handle, WINDOWPOS position) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) return;
    if (!(position.flags & SWP_NOSENDCHANGING)) {
        CallProcedure(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        window = FindWindowRecord(handle);
        if (window == nullptr) return;
    }
    const RECT before = window->rect;
    // Taken with the old frame. If the frame changes below, the client area differs although the
    // window rectangle may not, and that counts as sized.
    const RECT clientBefore = ClientArea(*window);
    RECT rect = before;
    if (!(position.flags & SWP_NOMOVE)) {
        rect = RECT{position.x, position.y, position.x + (before.right - before.left),
                    position.y + (before.bottom - before.top)};
    }
    // Runs after the move because the size is laid off from the new corner. {10,10,110,60} sent to
    // 200,100 with size 300 by 80 becomes {200,100,500,180}. Negative sizes become 0.
    if (!(position.flags & SWP_NOSIZE)) {
        rect.right = rect.left + std::max(0, position.cx);
        rect.bottom = rect.top + std::max(0, position.cy);
    }
    window->rect = rect;
    // The frame has to be renewed before the client area is computed from it.
    if (position.flags & SWP_FRAMECHANGED)
        window->frame = FrameFor(window->style, window->exStyle, window->menu != nullptr);
    const RECT client = ClientArea(*window);

    display::NativeWindows& nativeWindows = display::CurrentWindows();
    if (!(position.flags & SWP_NOZORDER) && window->parent == nullptr &&
        (position.hwndInsertAfter == HWND_TOPMOST || position.hwndInsertAfter == HWND_NOTOPMOST)) {
        window->topmost = position.hwndInsertAfter == HWND_TOPMOST;
    }
    const bool moved = before.left != rect.left || before.top != rect.top;
    const bool sized = (clientBefore.right - clientBefore.left) != (client.right - client.left) ||
                       (clientBefore.bottom - clientBefore.top) != (client.bottom - client.top);
    // The state goes first: a window manager sizes a full-screen window by other rules.
    UpdateNativeState(*window);
    if (!SameRect(clientBefore, client)) {
        // A window smaller than its frame has a negative client size, which would turn into a huge
        // number when cast to unsigned.
        const long width = std::max(0L, static_cast<long>(client.right - client.left));
        const long height = std::max(0L, static_cast<long>(client.bottom - client.top));
        nativeWindows.SetWindowClientSize(handle, static_cast<unsigned>(width), static_cast<unsigned>(height));
        nativeWindows.MoveNativeWindow(handle, client);
    }
    if (position.flags & SWP_SHOWWINDOW) window->style |= WS_VISIBLE;
    if (position.flags & SWP_HIDEWINDOW) window->style &= ~WS_VISIBLE;
    if (position.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
        nativeWindows.ShowNativeWindow(handle, (window->style & WS_VISIBLE) != 0, window->iconic);
    }
    if ((sized || (position.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED))) && !(position.flags & SWP_NOREDRAW)) {
        InvalidateWindow(*window, nullptr, true);
    }

    WINDOWPOS changed = position;
    changed.x = rect.left;
    changed.y = rect.top;
    changed.cx = rect.right - rect.left;
    changed.cy = rect.bottom - rect.top;
    // The flags now state what happened, not what was asked: a move to the same place is reported
    // with SWP_NOMOVE, and a frame change that shrinks the client area loses SWP_NOSIZE.
    changed.flags = moved ? (changed.flags & ~SWP_NOMOVE) : (changed.flags | SWP_NOMOVE);
    changed.flags = sized ? (changed.flags & ~SWP_NOSIZE) : (changed.flags | SWP_NOSIZE);
    CallProcedure(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
}

void DestroyWindowTree(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || window->destroying) return;
    // Set before any message goes out, so a procedure that destroys the same window again from
    // within returns at once.
    window->destroying = true;
    if (window->style & WS_VISIBLE) {
        ApplyWindowPos(handle, WINDOWPOS{handle, nullptr, 0, 0, 0, 0,
                                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE});
    }
    // Owned windows go first, then the window, then its children.
    for (HWND other : AllWindows()) {
        // The loop runs over a copy of the handles, and an earlier round may have destroyed this
        // one, so its record can be gone.
        const Window* record = FindWindowRecord(other);
        if (record != nullptr && record->owner == handle) DestroyWindowTree(other);
    }
    CallProcedure(handle, WM_DESTROY, 0, 0);
    for (HWND other : AllWindows()) {
        const Window* record = FindWindowRecord(other);
        if (record != nullptr && record->parent == handle) DestroyWindowTree(other);
    }
    // The record must still exist here, since CallProcedure finds the procedure through it.
    // Removing it is therefore the last step.
    CallProcedure(handle, WM_NCDESTROY, 0, 0);
    ForgetQueuedMessages(handle);
    ForgetWindowMenu(handle);
    display::CurrentWindows().DestroyNativeWindow(handle);
    RemoveWindow(handle);
}

}  // namespace driftglow::win32
