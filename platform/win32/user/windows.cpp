// Window classes and windows: creation, destruction, showing, moving and sizing, styles and
// the other per-window values, rectangles and coordinates.
#include <algorithm>
#include <cstring>

#include "platform/context/layer_context.h"
#include "platform/display/monitors.h"
#include "platform/display/native_windows.h"
#include "resources/icon_images.h"
#include "platform/win32/kernel.h"
#include "user/message_queue.h"
#include "window_operations.h"
#include "user/window_table.h"

using namespace driftglow::win32;
namespace display = driftglow::display;

namespace {

// RegisterClassA's atoms, each new class the next.
struct ClassAtoms {
    // The counter lives in the layer context. The first class registered there gets 0xC000 and the
    // second gets 0xC001.
    ATOM next = 0xC000;
};

// The defaults stand in for CW_USEDEFAULT on top-level windows. The width and height are also the
// rectangle MaximizedRect falls back to when no monitor is known.
constexpr int kDefaultX = 32;
constexpr int kDefaultY = 32;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Tests the window's own style bit only. IsWindowVisible also walks the parents.
bool Visible(const Window& window) { return (window.style & WS_VISIBLE) != 0; }

// Looks up an existing record and sets the last error when there is none. It does not adopt
// foreign windows, but it can return one already in the table, so callers that change a window
// test `foreign` themselves.
Window* Live(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// Packs the client width into the low word and the height into the high word, as WM_SIZE expects.
// A 640 by 480 client gives 0x01E00280.
LONG_PTR SizeParam(const RECT& client) {
    return MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top));
}

// Packs left and top for WM_MOVE. Negative positions survive as 16-bit values: a left of -10 is
// stored as 0xFFF6, which GET_X_LPARAM reads back as -10.
LONG_PTR PositionParam(const RECT& client) {
    return MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top));
}

// Passes the client size of the record to the native window; the position is not sent here.
// Negative extents are clamped to zero first, because casting them to unsigned would produce a
// huge size.
void SyncNativeGeometry(const Window& window) {
    const RECT client = ClientArea(window);
    display::NativeWindows& nativeWindows = display::CurrentWindows();
    nativeWindows.SetWindowClientSize(
        window.handle, static_cast<unsigned>(std::max(0L, static_cast<long>(client.right - client.left))),
        static_cast<unsigned>(std::max(0L, static_cast<long>(client.bottom - client.top))));
}

// The monitor rectangle a maximised window fills: the monitor that holds most of it.
RECT MaximizedRect(const Window& window) {
    const RECT rect = ScreenWindowRect(window);
    const auto& monitors = display::CurrentMonitors().Monitors();
    // This starting value is returned when no monitor is attached: the first one listed, or a
    // default-sized rectangle when the list is empty.
    RECT best = monitors.empty() ? RECT{0, 0, kDefaultWidth, kDefaultHeight} : monitors.front().rect;
    // Starting below zero lets the first attached monitor win even with no overlap, so a window
    // that lies off every screen still gets a real monitor.
    long bestArea = -1;
    for (const display::Monitor& monitor : monitors) {
        const long w = std::min(rect.right, monitor.rect.right) - std::max(rect.left, monitor.rect.left);
        const long h = std::min(rect.bottom, monitor.rect.bottom) - std::max(rect.top, monitor.rect.top);
        // Both extents must be positive, since two negative ones would multiply to a positive
        // area. For a window {1800,0,2600,600} on two 1920-wide monitors side by side, the
        // overlaps are 120*600 = 72000 and 680*600 = 408000, so the second is chosen. On a tie the
        // earlier monitor stays.
        const long area = (w > 0 && h > 0) ? w * h : 0;
        if (monitor.attached && area > bestArea) {
            bestArea = area;
            best = monitor.rect;
        }
    }
    return best;
}

}  // namespace

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
    if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr || lpWndClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = lpWndClass->lpszClassName;
    windowClass->info = *lpWndClass;
    // The copied string pointers belong to the caller, who may free them once this call returns,
    // so the stored class must not keep them. The class name was already taken into `name` above.
    windowClass->info.lpszClassName = nullptr;
    windowClass->info.lpszMenuName = nullptr;
    if (!AddWindowClass(windowClass)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The number is taken only after AddWindowClass succeeds, so a rejected registration does not
    // use one up.
    return driftglow::layer::Context::Current().Get<ClassAtoms>().next++;
}

// The class is found by name alone; the instance argument is ignored.
BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
    if (!RemoveWindowClass(lpClassName)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}

// Icons and cursors are tokens: a class's icon names the top-level windows to the window system
// and the layer draws none itself; the pointer shapes are the display's own.
HICON WINAPI LoadIconA(HINSTANCE, LPCSTR lpIconName) {
    // Only integer resource ids are supported; an icon given by a string name yields null.
    if (!IS_INTRESOURCE(lpIconName)) return nullptr;
    return IconHandle(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(lpIconName)));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR lpCursorName) {
    if (!IS_INTRESOURCE(lpCursorName)) return nullptr;
    // An integer id fits in 16 bits, so the 0x40000 bit never overlaps it and the handle is
    // non-null even for id 0. IDC_ARROW, 32512 or 0x7F00, becomes 0x47F00.
    return reinterpret_cast<HCURSOR>(0x40000 | reinterpret_cast<ULONG_PTR>(lpCursorName));
}

// Builds the record, adds it to the window table, creates the native window, and only then sends
// messages to the procedure. From the first message on, a handler may destroy the window, so later
// steps look it up again by handle rather than keep a reference.
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
    std::shared_ptr<WindowClass> windowClass = FindWindowClass(lpClassName);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    const bool child = (dwStyle & WS_CHILD) != 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    if (hWndParent != nullptr) {
        // The given parent may be a window of another process, so an unknown handle gets a chance
        // to be adopted before creation fails.
        Window* parentWindow = FindOrAdoptWindow(hWndParent);
        if (parentWindow == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (child) {
            parent = hWndParent;
        } else {
            // The owner of a top-level window is the top-level ancestor of the window given.
            while (parentWindow->parent != nullptr && FindWindowRecord(parentWindow->parent) != nullptr) {
                parentWindow = FindWindowRecord(parentWindow->parent);
            }
            owner = parentWindow->handle;
        }
    } else if (child) {
        // A WS_CHILD window cannot be created without a parent.
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }

    auto record = std::make_unique<Window>();
    record->handle = NewWindowHandle();
    record->windowClass = windowClass;
    record->procedure = windowClass->info.lpfnWndProc;
    // The window starts hidden whatever the caller asked. ShowWindow at the end then sees a real
    // change from hidden to shown and sends WM_SHOWWINDOW.
    record->style = dwStyle & ~WS_VISIBLE;
    record->exStyle = dwExStyle;
    record->parent = parent;
    record->owner = owner;
    record->text = lpWindowName ? lpWindowName : "";
    record->instance = hInstance;
    // The hMenu argument has two meanings: a child's numeric id, or a top-level window's menu.
    if (child) {
        record->id = reinterpret_cast<LONG_PTR>(hMenu);
    } else {
        record->menu = hMenu;
    }
    record->topmost = (dwExStyle & WS_EX_TOPMOST) != 0;
    // CW_USEDEFAULT in X replaces both coordinates, and Y is ignored; the width below governs the
    // height in the same way. Children get no such defaults.
    if (!child && X == CW_USEDEFAULT) {
        X = kDefaultX;
        Y = kDefaultY;
    }
    if (!child && nWidth == CW_USEDEFAULT) {
        nWidth = kDefaultWidth;
        nHeight = kDefaultHeight;
    }
    // The rectangle covers the whole window, frame included, and negative sizes count as zero.
    // With all defaults it is {32, 32, 672, 512}.
    record->rect = RECT{X, Y, X + std::max(0, nWidth), Y + std::max(0, nHeight)};
    // The frame must be set before ClientArea is used for the native window below.
    record->frame = FrameFor(record->style, record->exStyle, record->menu != nullptr);
    const HWND handle = record->handle;
    // The table takes ownership of the record here. The handle was copied out beforehand because
    // `record` is empty after the move.
    Window& window = AddWindow(std::move(record));

    display::NativeWindowSpec spec;
    spec.parent = parent;
    spec.owner = owner;
    spec.client = ClientArea(window);
    spec.title = window.text;
    if (parent == nullptr && window.windowClass)
        spec.icons = IconImages(IconResourceId(window.windowClass->info.hIcon));
    if (!display::CurrentWindows().CreateNativeWindow(handle, spec)) {
        // The procedure has received no message yet, so the record is simply removed, without
        // going through DestroyWindow.
        RemoveWindow(handle);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    SyncNativeGeometry(window);
    UpdateNativeState(window);

    // Handlers see the position and size after defaults were filled in, but the style as the
    // caller passed it, WS_VISIBLE included. The structure holds height before width and y before
    // x.
    CREATESTRUCTA create{
        lpParam,      hInstance,   hMenu,    hWndParent, nHeight, nWidth, Y, X, static_cast<LONG>(dwStyle),
        lpWindowName, lpClassName, dwExStyle};
    // WM_CREATE is sent only if WM_NCCREATE returned nonzero. A refusal of either destroys the
    // window and makes creation return null.
    if (!CallProcedure(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        CallProcedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    Window* created = FindWindowRecord(handle);
    if (created == nullptr) return nullptr;  // destroyed during its creation
    const RECT client = ClientArea(*created);
    const RECT size{0, 0, client.right - client.left, client.bottom - client.top};
    CallProcedure(handle, WM_SIZE, SIZE_RESTORED, SizeParam(size));
    CallProcedure(handle, WM_MOVE, 0, PositionParam(client));
    // The size and move handlers may have destroyed the window, so it is looked up again before
    // showing and once more before its handle is returned.
    if ((dwStyle & WS_VISIBLE) && FindWindowRecord(handle) != nullptr) ShowWindow(handle, SW_SHOW);
    return FindWindowRecord(handle) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    Window* window = Live(hWnd);
    if (window == nullptr || window->foreign) return FALSE;
    // A window already marked as being destroyed reports success without starting a second
    // teardown, which covers a handler that calls DestroyWindow again.
    if (!window->destroying) DestroyWindowTree(hWnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) { return FindOrAdoptWindow(hWnd) != nullptr; }

// True only if the window and each ancestor up to the top level have WS_VISIBLE. A parent handle
// without a record ends the walk and gives FALSE. The owner plays no part.
BOOL WINAPI IsWindowVisible(HWND hWnd) {
    for (const Window* window = FindWindowRecord(hWnd); window != nullptr; window = FindWindowRecord(window->parent)) {
        if (!Visible(*window)) return FALSE;
        if (window->parent == nullptr) return TRUE;
    }
    return FALSE;
}

BOOL WINAPI IsIconic(HWND hWnd) {
    const Window* window = FindWindowRecord(hWnd);
    return window != nullptr && window->iconic;
}

// Works in two stages: first visibility, through WM_SHOWWINDOW and ApplyWindowPos, then the
// minimised or maximised state. The result is whether the window was visible before the call, not
// whether the call succeeded.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    Window* window = Live(hWnd);
    if (window == nullptr || window->foreign) return FALSE;
    const BOOL wasVisible = Visible(*window) ? TRUE : FALSE;
    const bool show = nCmdShow != SW_HIDE;
    const bool minimize = nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE;
    const bool maximize = nCmdShow == SW_SHOWMAXIMIZED;
    const bool restore = nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL || maximize;
    // Messages go out only when visibility really changes; showing a window that is already shown
    // skips this stage.
    if (show != static_cast<bool>(wasVisible)) {
        CallProcedure(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // The zero position and size are ignored because SWP_NOMOVE and SWP_NOSIZE are set; only
        // the show or hide flag has an effect.
        WINDOWPOS position{hWnd,
                           nullptr,
                           0,
                           0,
                           0,
                           0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)};
        ApplyWindowPos(hWnd, position);
    }
    // The handlers called above may have destroyed the window, so the earlier pointer must not be
    // used past this point.
    window = FindWindowRecord(hWnd);
    if (window == nullptr) return wasVisible;
    if (minimize && !window->iconic) {
        window->iconic = true;
        window->style |= WS_MINIMIZE;
        display::CurrentWindows().ShowNativeWindow(hWnd, true, true);
        // A minimised window is told its client size is zero, while its stored rectangle is left
        // as it was.
        CallProcedure(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
    } else if (restore && (window->iconic || maximize)) {
        window->iconic = false;
        window->style &= ~WS_MINIMIZE;
        display::CurrentWindows().ShowNativeWindow(hWnd, true, false);
        if (maximize) {
            window->style |= WS_MAXIMIZE;
            // The monitor is chosen from the window's current rectangle, so this must run before
            // ApplyWindowPos moves it.
            const RECT area = MaximizedRect(*window);
            WINDOWPOS position{
                hWnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top, SWP_NOZORDER};
            ApplyWindowPos(hWnd, position);
        } else {
            const RECT client = ClientArea(*window);
            CallProcedure(hWnd, WM_SIZE, SIZE_RESTORED,
                          SizeParam(RECT{0, 0, client.right - client.left, client.bottom - client.top}));
        }
    }
    return wasVisible;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    Window* window = Live(hWnd);
    if (window == nullptr || window->foreign) return FALSE;
    ApplyWindowPos(hWnd, WINDOWPOS{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags});
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    // bRepaint is inverted into SWP_NOREDRAW. Stacking order and activation stay untouched, which
    // is why the insert-after handle can be null.
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    Window* window = FindOrAdoptWindow(hWnd);
    if (window == nullptr || lpRect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A foreign window can move or resize without this process changing it, so its stored
    // rectangle is refreshed from the display before use.
    if (window->foreign) display::CurrentWindows().ForeignWindowRect(hWnd, window->rect);
    const RECT client = ClientArea(*window);
    *lpRect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    Window* window = FindOrAdoptWindow(hWnd);
    if (window == nullptr || lpRect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (window->foreign) display::CurrentWindows().ForeignWindowRect(hWnd, window->rect);
    *lpRect = ScreenWindowRect(*window);
    return TRUE;
}

// Shifts the point by the screen position of the client area's top left corner; ScreenToClient
// subtracts the same offset. A client area at (100, 50) turns (5, 5) into (105, 55).
BOOL WINAPI ClientToScreen(HWND hWnd, POINT* lpPoint) {
    const Window* window = FindOrAdoptWindow(hWnd);
    if (window == nullptr || lpPoint == nullptr) return FALSE;
    const RECT client = ScreenClientRect(*window);
    lpPoint->x += client.left;
    lpPoint->y += client.top;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, POINT* lpPoint) {
    const Window* window = FindOrAdoptWindow(hWnd);
    if (window == nullptr || lpPoint == nullptr) return FALSE;
    const RECT client = ScreenClientRect(*window);
    lpPoint->x -= client.left;
    lpPoint->y -= client.top;
    return TRUE;
}

// Grows a wanted client rectangle to the window rectangle around it. It uses the same FrameFor as
// CreateWindowExA, so both agree on the frame. If the frame were 3, 22, 3, 3, then {0,0,640,480}
// would become {-3,-22,643,483}.
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
    if (lpRect == nullptr) return FALSE;
    const RECT frame = FrameFor(dwStyle, dwExStyle, bMenu != FALSE);
    lpRect->left -= frame.left;
    lpRect->top -= frame.top;
    lpRect->right += frame.right;
    lpRect->bottom += frame.bottom;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
    const Window* window = Live(hWnd);
    if (window == nullptr) return 0;
    switch (nIndex) {
    // Going through LONG sign-extends the value, so a style with WS_POPUP, the top bit, comes back
    // negative. Foreign windows are reported as visible.
    case GWL_STYLE: return static_cast<LONG>(window->style | (window->foreign ? WS_VISIBLE : 0));
    // Topmost is held in a flag of its own and merged back into the extended style here.
    case GWL_EXSTYLE: return static_cast<LONG>(window->exStyle | (window->topmost ? WS_EX_TOPMOST : 0));
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    // A child reports its parent; a window without a parent reports its owner.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    case GWL_ID: return window->id;
    case GWL_USERDATA: return window->userData;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    Window* window = Live(hWnd);
    if (window == nullptr || window->foreign) return 0;
    // The old value must be read before the switch overwrites it. For GWL_WNDPROC this is the
    // procedure a subclassing caller later hands to CallWindowProcA.
    const LONG_PTR previous = GetWindowLongPtrA(hWnd, nIndex);
    switch (nIndex) {
    case GWL_STYLE: {
        const DWORD style = static_cast<DWORD>(dwNewLong);
        const bool visibleBefore = Visible(*window);
        window->style = style;
        // The frame follows at SWP_FRAMECHANGED; visibility follows the bit at once.
        if (visibleBefore != Visible(*window)) {
            display::CurrentWindows().ShowNativeWindow(hWnd, Visible(*window), window->iconic);
        }
        break;
    }
    case GWL_EXSTYLE:
        // The topmost bit is stripped here because the `topmost` flag carries it. The native state
        // is updated only when that flag changes.
        window->exStyle = static_cast<DWORD>(dwNewLong) & ~WS_EX_TOPMOST;
        if (window->topmost != ((dwNewLong & WS_EX_TOPMOST) != 0)) {
            window->topmost = !window->topmost;
            UpdateNativeState(*window);
        }
        break;
    case GWL_WNDPROC: window->procedure = reinterpret_cast<WNDPROC>(dwNewLong); break;
    case GWL_HINSTANCE: window->instance = reinterpret_cast<HINSTANCE>(dwNewLong); break;
    case GWL_HWNDPARENT:
        // Only the owner can be changed this way; a child keeps its parent.
        if (window->parent == nullptr) window->owner = reinterpret_cast<HWND>(dwNewLong);
        break;
    case GWL_ID: window->id = dwNewLong; break;
    case GWL_USERDATA: window->userData = dwNewLong; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return previous;
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) { return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex)); }

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
    // Passing through an unsigned 32-bit type stops sign extension. Storing -1 as user data keeps
    // 0xFFFFFFFF, which GetWindowLongA returns as -1 again.
    return static_cast<LONG>(
        SetWindowLongPtrA(hWnd, nIndex, static_cast<LONG_PTR>(static_cast<std::uint32_t>(dwNewLong))));
}

HWND WINAPI GetParent(HWND hWnd) {
    const Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return nullptr;
    return window->parent ? window->parent : window->owner;
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    const Window* window = FindWindowRecord(hWnd);
    // GW_OWNER is the only relation supported; other commands return null.
    if (window == nullptr || uCmd != GW_OWNER) return nullptr;
    return window->owner;
}

HWND WINAPI GetDesktopWindow() { return display::CurrentWindows().DesktopWindow(); }

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    Window* window = Live(hWnd);
    if (window == nullptr || window->foreign) return FALSE;
    window->text = lpString ? lpString : "";
    display::CurrentWindows().SetNativeTitle(hWnd, window->text);
    return TRUE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
    const Window* window = FindWindowRecord(hWnd);
    if (window == nullptr || lpString == nullptr || nMaxCount <= 0) return 0;
    // One byte is reserved for the terminator, and the check above keeps nMaxCount - 1 from going
    // negative. With nMaxCount 5, the text "Window" is copied as "Wind" and 4 is returned.
    const std::size_t length = std::min(window->text.size(), static_cast<std::size_t>(nMaxCount - 1));
    std::memcpy(lpString, window->text.data(), length);
    lpString[length] = '\0';
    return static_cast<int>(length);
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    Window* window = Live(hWnd);
    if (window == nullptr) return FALSE;
    // The result tells whether the window was disabled before the call, so TRUE does not mean that
    // the call succeeded.
    const BOOL wasDisabled = window->enabled ? FALSE : TRUE;
    if (window->enabled != (bEnable != FALSE)) {
        window->enabled = bEnable != FALSE;
        // The WS_DISABLED bit is changed together with the flag and before WM_ENABLE, so a handler
        // that reads the style sees the new state.
        window->style = window->enabled ? (window->style & ~WS_DISABLED) : (window->style | WS_DISABLED);
        CallProcedure(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    const Window* window = FindWindowRecord(hWnd);
    return window != nullptr && window->enabled;
}

namespace {

// Focus and capture are kept once per layer context. Nothing here clears them when a window is
// destroyed, so a stored handle may outlive its window.
struct FocusAndCapture {
    HWND focus = nullptr;
    HWND capture = nullptr;
};

FocusAndCapture& TheFocusAndCapture() { return driftglow::layer::Context::Current().Get<FocusAndCapture>(); }

}  // namespace

HWND WINAPI SetFocus(HWND hWnd) {
    const HWND previous = TheFocusAndCapture().focus;
    if (hWnd != nullptr && FindWindowRecord(hWnd) == nullptr) return nullptr;
    if (previous == hWnd) return previous;
    // The new focus is stored before either message, so GetFocus called inside a handler already
    // returns it. The losing window is told first; each message carries the other window's handle
    // in wParam.
    TheFocusAndCapture().focus = hWnd;
    if (previous != nullptr) CallProcedure(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    if (hWnd != nullptr) CallProcedure(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

// The record check hides a stored handle whose window no longer exists.
HWND WINAPI GetFocus() { return FindWindowRecord(TheFocusAndCapture().focus) ? TheFocusAndCapture().focus : nullptr; }

// The foreground window is derived rather than stored: it is the top-level ancestor of the window
// with the focus, or null when nothing has it.
HWND WINAPI GetForegroundWindow() {
    HWND window = GetFocus();
    while (const Window* record = FindWindowRecord(window)) {
        if (record->parent == nullptr) break;
        window = record->parent;
    }
    return window;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    if (FindWindowRecord(hWnd) == nullptr) return FALSE;
    SetFocus(hWnd);
    return TRUE;
}

HWND WINAPI SetCapture(HWND hWnd) {
    const HWND previous = TheFocusAndCapture().capture;
    TheFocusAndCapture().capture = hWnd;
    return previous;
}

BOOL WINAPI ReleaseCapture() {
    const HWND previous = TheFocusAndCapture().capture;
    // Capture is cleared before the message is sent, so a handler that calls ReleaseCapture again
    // finds nothing to release and does not recurse.
    TheFocusAndCapture().capture = nullptr;
    if (previous != nullptr) CallProcedure(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Calls the given procedure directly, whatever procedure the window record now holds, so a
    // replacement procedure can forward to the one it replaced. A null procedure yields 0.
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}
