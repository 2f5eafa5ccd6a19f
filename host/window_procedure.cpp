// The host's window procedure, the default of HandleWindowMessage: hides the cursor and keeps
// the saver from being left through system commands in FullScreen, counts mouse moves, drives
// the Preview start-up timer, paints the error box in the error state, and ends the saver when
// a window is destroyed or the system suspends; a full-screen window closed while other screens
// draw only leaves that screen.
#include "host/saver_host.h"

namespace driftglow::host {

namespace {

constexpr UINT_PTR kPreviewTimer = 1;
constexpr UINT kPreviewDelayMilliseconds = 500;

bool IsSwallowedSystemCommand(WPARAM command) {
    return command == SC_CLOSE || command == SC_NEXTWINDOW || command == SC_PREVWINDOW || command == SC_SCREENSAVE;
}

}  // namespace

LRESULT SaverHost::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY: EndSaver(); break;
    case WM_CLOSE:
        // A monitor unplugged under the full-screen saver closes its window: the other screens
        // go on drawing. The first window owns the others, so it is hidden, never destroyed.
        if (runMode == RunMode::FullScreen && DropScreen(window)) return 0;
        break;
    case WM_ERASEBKGND:
        if (!passwordCheck.passwordDialogUp) {
            // A device's window shows what the device presents; erasing it would flicker.
            for (UINT i = 0; i < devices.screenDeviceCount; ++i) {
                const AdapterRecord* adapter = devices.adapters[devices.screenDevices[i].adapter];
                if (adapter != nullptr && adapter->presentWindow == window) return 1;
            }
        }
        break;
    case WM_SETCURSOR:
        if (runMode == RunMode::FullScreen && !passwordCheck.passwordDialogUp) {
            SetCursor(nullptr);
            return 1;
        }
        break;
    case WM_SYSCOMMAND:
        if (runMode == RunMode::FullScreen && IsSwallowedSystemCommand(wParam)) return 0;
        break;
    case WM_TIMER:
        previewWait = FALSE;
        KillTimer(window, kPreviewTimer);
        break;
    case WM_MOUSEMOVE:
        if (runMode != RunMode::Windowed) {
            const SHORT x = static_cast<SHORT>(GET_X_LPARAM(lParam));
            const SHORT y = static_cast<SHORT>(GET_Y_LPARAM(lParam));
            if (x != lastMouseX_ || y != lastMouseY_) {
                lastMouseX_ = x;
                lastMouseY_ = y;
                ++mouseMoves;
            }
        }
        break;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMSUSPEND && passwordCheck.passwordCheckEntry == nullptr) HandleUserActivity();
        break;
    case WM_USER: SetTimer(window, kPreviewTimer, kPreviewDelayMilliseconds, nullptr); break;
    case WM_PAINT:
        // In the error state the box is painted here, so every saver window shows it
        // whatever the application's own painting does.
        if (errors.errorPending) {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window, &paint);
            if (dc != nullptr) PaintErrorBox(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace driftglow::host
