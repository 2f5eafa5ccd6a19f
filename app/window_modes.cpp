// The saver window's two modes and its geometry: switching between full screen and a window, the
// always-on-top switch and the window menu, and the move and size loop that keeps the window 4:3.
#include "app/window_modes.h"

#include "platform/win32/layer_extensions.h"
#include "resource_ids.h"

#include <algorithm>

namespace driftglow::app {

namespace {

constexpr double kFourThirds = 1.3333333333333333;

// The window menu's items.
constexpr UINT kSettingsMenuItem = 137;
constexpr UINT kTopmostMenuItem = 138;

HWND TopmostOrder(bool alwaysOnTop) { return alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST; }

}  // namespace

WindowModes::WindowModes(host::SaverHost& host) : host_(host) {
    captionHeight = static_cast<UINT>(GetSystemMetrics(SM_CYCAPTION));
    minTrackWidth = static_cast<UINT>(GetSystemMetrics(SM_CXMIN));
    minTrackHeight = static_cast<UINT>(minTrackWidth * 0.75 + captionHeight);
    windowedRect = RECT{100, 100, 420, 340};
    AdjustWindowRect(&windowedRect, host.windowStyle, FALSE);
}

void WindowModes::ChooseFullScreenMode() {
    const host::AdapterRecord* first = host_.devices.adapterCount > 0 ? host_.devices.adapters[0] : nullptr;
    if (first == nullptr) return;
    desktopFormat = first->desktopMode.Format;
    fullScreenWidth = first->savedWidth;
    fullScreenHeight = first->savedHeight;
    fullScreenFormat = first->savedFormat;
    if (fullScreenWidth == 0 || fullScreenHeight == 0 || fullScreenFormat == D3DFMT_UNKNOWN) {
        // Automatic: the first adapter's desktop is the primary screen.
        fullScreenFormat = desktopFormat;
        fullScreenWidth = first->desktopMode.Width;
        fullScreenHeight = first->desktopMode.Height;
    }
    fullScreenRect.right = fullScreenRect.left + static_cast<LONG>(fullScreenWidth);
    fullScreenRect.bottom = fullScreenRect.top + static_cast<LONG>(fullScreenHeight);
}

void WindowModes::TakePendingMode() {
    const host::AdapterRecord* first = host_.devices.adapterCount > 0 ? host_.devices.adapters[0] : nullptr;
    if (first == nullptr) return;
    pendingWidth = first->savedWidth;
    pendingHeight = first->savedHeight;
    pendingFormat = first->savedFormat;
    if (pendingWidth != 0 && pendingHeight != 0 && pendingFormat != D3DFMT_UNKNOWN) pendingModeValid = true;
}

void WindowModes::AppendWindowMenuItems(HWND window) {
    systemMenu = GetSystemMenu(window, FALSE);
    AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(systemMenu, MF_STRING, kSettingsMenuItem, "Jellyfish Settings\tA/a");
    AppendMenuA(systemMenu, MF_STRING, kTopmostMenuItem, "Always On Top\tF4");
}

WORD WindowModes::MenuItemCommand(WPARAM item) const {
    if (item == kSettingsMenuItem) return resource_id::SettingsUpper;
    if (item == kTopmostMenuItem) return resource_id::Topmost;
    return 0;
}

void WindowModes::WindowCreated(HWND window) {
    if (host_.runMode == host::RunMode::Windowed && !win9xFamily) {
        AppendWindowMenuItems(window);
        menuItemsAdded = true;
    }
    // The window modes hold the main window, the first one made; the host places the others.
    if (host_.mainWindow == nullptr) {
        GetWindowRect(window, &committedRect);
        outlineRect = committedRect;
    }
    // The window manager sizes the window live during a drag; it keeps 4:3 only if told.
    driftglow::win32::KeepClientAspect(window, 4, 3);
}

HRESULT WindowModes::ToggleFullScreen() {
    if (host_.runMode != host::RunMode::FullScreen && host_.runMode != host::RunMode::Windowed) return S_OK;
    // The window modes are for one screen; with the scene on several (--every-screen) they stay.
    if (host_.devices.screenDeviceCount > 1) return S_OK;
    D3DPRESENT_PARAMETERS& present = host_.devices.screenDevices[host_.devices.currentScreenDevice].presentParams;
    if (host_.runMode == host::RunMode::FullScreen) {
        host_.runMode = host::RunMode::Windowed;
        fullScreenWidth = present.BackBufferWidth;
        fullScreenHeight = present.BackBufferHeight;
        fullScreenFormat = present.BackBufferFormat;
        present.Windowed = TRUE;
        host_.windowedDevices = TRUE;
        present.SwapEffect = host_.deviceRequests.windowedSwap;
        present.BackBufferFormat = desktopFormat;
        SetWindowLongA(host_.mainWindow, GWL_STYLE, static_cast<LONG>(host_.windowStyle));
        if (!menuItemsAdded && !win9xFamily) {
            AppendWindowMenuItems(host_.mainWindow);
            menuItemsAdded = true;
        }
        outlineRect = windowedRect;
    } else {
        host_.runMode = host::RunMode::FullScreen;
        present.Windowed = FALSE;
        host_.windowedDevices = FALSE;
        present.SwapEffect = host_.deviceRequests.fullScreenSwap;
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
        GetWindowRect(host_.mainWindow, &windowedRect);
        SetWindowLongA(host_.mainWindow, GWL_STYLE, static_cast<LONG>(host_.fullScreenStyle));
        // The display mode never changes here: the window covers the device's monitor and the
        // back buffer of the chosen mode is scaled onto it.
        const UINT monitor = host_.devices.screenDevices[host_.devices.currentScreenDevice].monitor;
        const RECT& screen = host_.devices.monitors[monitor].screenRect;
        outlineRect = screen.right > screen.left ? screen : fullScreenRect;
    }
    PostMessageA(host_.mainWindow, WM_EXITSIZEMOVE, 0, 0);
    return S_OK;
}

void WindowModes::ToggleTopmost(HWND window) {
    if (win9xFamily) return;
    alwaysOnTop = !alwaysOnTop;
    systemMenu = GetSystemMenu(window, FALSE);
    CheckMenuItem(systemMenu, kTopmostMenuItem, alwaysOnTop ? MF_CHECKED : MF_UNCHECKED);
    SetWindowPos(host_.mainWindow, TopmostOrder(alwaysOnTop), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void WindowModes::HoldWindow(WINDOWPOS& position) {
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

void WindowModes::SizeOutline(WPARAM edge, const RECT& proposal) {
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

void WindowModes::ApplyOutline() {
    inSizeMove = false;
    firstOutline = true;
    applyOutline = true;
    SetWindowPos(host_.mainWindow, TopmostOrder(alwaysOnTop), outlineRect.left, outlineRect.top,
                 outlineRect.right - outlineRect.left, outlineRect.bottom - outlineRect.top, SWP_FRAMECHANGED);
    committedRect = outlineRect;
    InvalidateRect(nullptr, nullptr, FALSE);
}

}  // namespace driftglow::app
