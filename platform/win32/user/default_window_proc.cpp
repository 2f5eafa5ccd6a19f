// DefWindowProcA: what Windows does with the messages a window procedure leaves to it.
#include "platform/win32/gdi.h"
#include "platform/win32/kernel.h"
#include "window_menu.h"
#include "user/window_table.h"
#include "platform/win32/windowing.h"

using namespace driftglow::win32;

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return 0;
    switch (Msg) {
    // FALSE here would make the creation of the window fail.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    // Nothing is drawn, but the BeginPaint and EndPaint pair validates the window. Without it the
    // window would stay invalid and the queue would report WM_PAINT again and again.
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hWnd, &paint);
        EndPaint(hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        // Without a class brush the result is 0, which tells the sender that the background has
        // not been erased.
        const HBRUSH brush = window->windowClass ? window->windowClass->info.hbrBackground : nullptr;
        if (brush == nullptr) return 0;
        RECT client;
        GetClientRect(hWnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    // WM_SIZE and WM_MOVE are derived from this message, so a window procedure that handles it
    // without passing it on does not get them from here.
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        RECT client;
        GetClientRect(hWnd, &client);
        POINT origin{0, 0};
        ClientToScreen(hWnd, &origin);
        // WM_MOVE gives a child's position relative to its parent's client area: a client origin
        // at screen (150, 120) in a parent whose client area starts at (100, 100) is reported as
        // (50, 20).
        if (const Window* parent = FindWindowRecord(window->parent)) {
            const RECT parentClient = ScreenClientRect(*parent);
            origin.x -= parentClient.left;
            origin.y -= parentClient.top;
        }
        if (!(position->flags & SWP_NOSIZE)) {
            SendMessageA(hWnd, WM_SIZE, window->iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
                         MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
        }
        if (!(position->flags & SWP_NOMOVE)) {
            SendMessageA(hWnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
        }
        return 0;
    }
    // Over the client area the class cursor is applied. FALSE means that no shape was set here,
    // either because the pointer is elsewhere or because the class has no cursor.
    case WM_SETCURSOR:
        if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT && window->windowClass &&
            window->windowClass->info.hCursor != nullptr) {
            SetCursor(window->windowClass->info.hCursor);
            return TRUE;
        }
        return FALSE;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_MOUSEACTIVATE: return 1;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command itself, so they are masked off before
        // comparing: 0xF063 still means SC_CLOSE (0xF060).
        switch (wParam & 0xFFF0) {
        // Closing goes through WM_CLOSE, so the window procedure can ask the user or refuse before
        // DestroyWindow is reached.
        case SC_CLOSE: SendMessageA(hWnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hWnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 is posted as a system command, so it is handled after the current key message has
        // returned.
        if (wParam == VK_F4) PostMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    // Mouse messages carry client coordinates but WM_CONTEXTMENU carries screen coordinates, hence
    // the conversion.
    case WM_RBUTTONUP: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hWnd, &at);
        SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                     MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
        return 0;
    }
    case WM_KEYDOWN:
        // Shift+F10 is the keyboard's way to a context menu. The position -1 says that no pointer
        // position belongs to it, and TrackWindowMenu then picks a place.
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS) SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), -1);
        return 0;
    case WM_CONTEXTMENU:
        // A child passes it to its parent; a window with a window menu opens it.
        if (const Window* parent = FindWindowRecord(window->parent); parent != nullptr && !parent->foreign) {
            // wParam is passed on unchanged, so the parent still learns which window was clicked.
            // The message climbs in this way until a window has no parent of our own.
            return SendMessageA(window->parent, WM_CONTEXTMENU, wParam, lParam);
        }
        if (window->style & WS_SYSMENU) TrackWindowMenu(hWnd, lParam);
        return 0;
    case WM_SETTEXT: return SetWindowTextA(hWnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return GetWindowTextA(hWnd, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
    default: return 0;
    }
}
