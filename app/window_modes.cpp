// The saver window's two modes and its geometry: switching between full screen and a window, the
// always-on-top switch, and the move and size loop that keeps the window 4:3 and resets the device
// once when the loop ends.
#include "app/jellyfish_app.h"

#include <algorithm>

namespace {

constexpr double kFourThirds = 1.3333333333333333;

HWND TopmostOrder(bool alwaysOnTop) { return alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST; }

}  // namespace

HRESULT JellyfishApp::ToggleFullScreen() {
    if (runMode != RunMode::FullScreen && runMode != RunMode::Windowed) return S_OK;
    // The window modes are for one screen; with the scene on several (--every-screen) they stay.
    if (screenDeviceCount > 1) return S_OK;
    D3DPRESENT_PARAMETERS& present = screenDevices[currentScreenDevice].presentParams;
    if (runMode == RunMode::FullScreen) {
        runMode = RunMode::Windowed;
        fullScreenWidth = present.BackBufferWidth;
        fullScreenHeight = present.BackBufferHeight;
        fullScreenFormat = present.BackBufferFormat;
        present.Windowed = TRUE;
        windowedDevices = TRUE;
        present.SwapEffect = windowedSwap;
        present.BackBufferFormat = desktopFormat;
        SetWindowLongA(mainWindow, GWL_STYLE, static_cast<LONG>(windowStyle));
        if (!menuItemsAdded && !win9xFamily) {
            AppendWindowMenuItems(mainWindow);
            menuItemsAdded = true;
        }
        outlineRect = windowedRect;
    } else {
        runMode = RunMode::FullScreen;
        present.Windowed = FALSE;
        windowedDevices = FALSE;
        present.SwapEffect = fullScreenSwap;
        bool sized = false;
        if (pendingModeValid) {
            fullScreenWidth = pendingWidth;
            fullScreenHeight = pendingHeight;
            fullScreenFormat = pendingFormat;
            pendingModeValid = false;
            sized = true;
        } else {
            sized = fullScreenWidth != 0 && fullScreenHeight != 0 && fullScreenFormat != D3DFMT_UNKNOWN;
        }
        if (sized) {
            present.BackBufferWidth = fullScreenWidth;
            present.BackBufferHeight = fullScreenHeight;
            present.BackBufferFormat = fullScreenFormat;
            fullScreenRect.right = fullScreenRect.left + static_cast<LONG>(fullScreenWidth);
            fullScreenRect.bottom = fullScreenRect.top + static_cast<LONG>(fullScreenHeight);
        }
        GetWindowRect(mainWindow, &windowedRect);
        SetWindowLongA(mainWindow, GWL_STYLE, static_cast<LONG>(fullScreenStyle));
        // The display mode never changes here: the window covers the device's monitor and the
        // back buffer of the chosen mode is scaled onto it.
        const UINT monitor = screenDevices[currentScreenDevice].monitor;
        const RECT& screen = monitors[monitor].screenRect;
        outlineRect = screen.right > screen.left ? screen : fullScreenRect;
    }
    PostMessageA(mainWindow, WM_EXITSIZEMOVE, 0, 0);
    return S_OK;
}

void JellyfishApp::ToggleTopmost(HWND window) {
    if (win9xFamily) return;
    alwaysOnTop = !alwaysOnTop;
    systemMenu = GetSystemMenu(window, FALSE);
    CheckMenuItem(systemMenu, kTopmostMenuItem, alwaysOnTop ? MF_CHECKED : MF_UNCHECKED);
    SetWindowPos(mainWindow, TopmostOrder(alwaysOnTop), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void JellyfishApp::HoldWindow(WINDOWPOS& position) {
    // During a move or size loop the window manager moves the window itself; holding it back
    // would fight it. The loop's end applies the 4:3 outline.
    if (inSizeMove) return;
    const RECT& target = applyOutline ? outlineRect : committedRect;
    position.x = target.left;
    position.y = target.top;
    position.cx = target.right - target.left;
    position.cy = target.bottom - target.top;
    if (applyOutline) {
        committedRect = outlineRect;
        applyOutline = false;
    }
}

void JellyfishApp::SizeOutline(WPARAM edge, const RECT& proposal) {
    // An inverted proposal counts as empty, and a height below the caption as no client height:
    // the minimum track size takes over instead of a wrapped-around size.
    UINT width = static_cast<UINT>(std::max(0L, static_cast<long>(proposal.right - proposal.left)));
    UINT height = static_cast<UINT>(std::max(0L, static_cast<long>(proposal.bottom - proposal.top)));
    const auto heightFor = [&](UINT w) { return static_cast<UINT>(w * 0.75 + captionHeight); };
    const auto widthFor = [&](UINT h) {
        return h > captionHeight ? static_cast<UINT>((h - captionHeight) * kFourThirds) : 0u;
    };
    switch (edge) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT: height = heightFor(width); break;
    case WMSZ_TOP:
    case WMSZ_BOTTOM: width = widthFor(height); break;
    default: {
        const UINT width43 = widthFor(height);
        if (width < width43) {
            width = width43;
        } else if (height < heightFor(width)) {
            height = heightFor(width);
        }
        break;
    }
    }
    width = std::max(width, minTrackWidth);
    height = std::max(height, minTrackHeight);
    outlineRect = RECT{proposal.left, proposal.top, proposal.left + static_cast<LONG>(width),
                       proposal.top + static_cast<LONG>(height)};
}

void JellyfishApp::ApplyOutline() {
    inSizeMove = false;
    firstOutline = true;
    applyOutline = true;
    SetWindowPos(mainWindow, TopmostOrder(alwaysOnTop), outlineRect.left, outlineRect.top,
                 outlineRect.right - outlineRect.left, outlineRect.bottom - outlineRect.top, SWP_FRAMECHANGED);
    committedRect = outlineRect;
    InvalidateRect(nullptr, nullptr, FALSE);
    // In the error state after a failed device creation there is no device to reset.
    if (currentDevice != nullptr) ResizeDevice();
    Resume();
}
