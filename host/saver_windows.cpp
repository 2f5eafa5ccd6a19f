// The saver windows: one window class for all of them, a child of the given window in Preview,
// a 320 by 240 window in Windowed, one window per monitor in FullScreen; and the Preview
// start-up, which waits for the preview window's first timer tick; a preview follows the size
// of its window.
#include "host/saver_host.h"
#include "resource_ids.h"

namespace driftglow::host {

namespace {

constexpr char kWindowClassName[] = "GlimmerdeepWndClass";
// The windowed saver's client area.
constexpr RECT kWindowedClientArea{50, 50, 370, 290};

// A saver window reaches the host that made it through its user data, taken from the creation
// parameters at WM_NCCREATE. Messages without a host (a window outliving it) get the default
// handling.
LRESULT CALLBACK SaverWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* host = reinterpret_cast<SaverHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    return host != nullptr ? host->HandleWindowMessage(window, message, wParam, lParam)
                           : DefWindowProcA(window, message, wParam, lParam);
}

void RegisterSaverClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = SaverWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(resource_id::SaverIcon));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kWindowClassName;
    // A class left over from an earlier registration fails here; creating the windows tells.
    RegisterClassA(&windowClass);
}

}  // namespace

HRESULT SaverHost::OpenSaverWindows() {
    RegisterSaverClass(moduleInstance);
    const auto create = [&](DWORD style, const RECT& area, HWND parentOrOwner) {
        return CreateWindowExA(0, kWindowClassName, captionText, style, area.left, area.top, area.right - area.left,
                               area.bottom - area.top, parentOrOwner, nullptr, moduleInstance, this);
    };

    switch (runMode) {
    case RunMode::Preview:
    case RunMode::Windowed: {
        // The preview covers the client area of the window it was given.
        const bool preview = runMode == RunMode::Preview;
        const DWORD style = preview ? WS_CHILD | WS_VISIBLE : windowStyle;
        RECT area = kWindowedClientArea;
        if (preview) GetClientRect(parentWindow, &area);
        AdjustWindowRect(&area, style, FALSE);
        mainWindow = create(style, area, preview ? parentWindow : nullptr);
        devices.monitors[0].window = mainWindow;
        GetClientRect(mainWindow, &renderArea);
        deviceArea = renderArea;
        break;
    }
    case RunMode::FullScreen:
        mainWindow = nullptr;
        for (UINT m = 0; m < devices.monitorCount; ++m) {
            MonitorRecord& monitor = devices.monitors[m];
            if (monitor.monitorHandle == nullptr) continue;
            // The first window owns the later ones.
            monitor.window = create(fullScreenStyle, monitor.screenRect, mainWindow);
            if (monitor.window == nullptr) return E_FAIL;
            if (mainWindow == nullptr) mainWindow = monitor.window;
        }
        break;
    default: break;
    }
    return mainWindow != nullptr ? S_OK : E_FAIL;
}

void SaverHost::ForgetSaverWindows() {
    const auto forget = [this](HWND window) {
        if (window != nullptr && GetWindowLongPtrA(window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        }
    };
    forget(mainWindow);
    for (const MonitorRecord& monitor : devices.monitors) forget(monitor.window);
}

void SaverHost::WaitForPreviewStart() {
    // Without a preview window no timer can end the wait.
    if (mainWindow == nullptr) return;
    previewWait = TRUE;
    PostMessageA(mainWindow, WM_USER, 0, 0);
    MSG message{};
    while (previewWait) {
        const BOOL got = GetMessageA(&message, mainWindow, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // The window is gone (its parent vanished): nothing will clear the wait.
        if (got < 0) break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void SaverHost::FollowPreviewWindow() {
    RECT given{};
    RECT own{};
    if (!GetClientRect(parentWindow, &given) || !GetClientRect(mainWindow, &own)) return;
    if (given.right == own.right && given.bottom == own.bottom) return;
    MoveWindow(mainWindow, 0, 0, given.right, given.bottom, TRUE);
    GetClientRect(mainWindow, &renderArea);
}

}  // namespace driftglow::host
