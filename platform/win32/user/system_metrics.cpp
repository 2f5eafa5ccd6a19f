// GetSystemMetrics, SystemParametersInfoA and MessageBeep. Frame metrics are Windows' classic
// ones, so AdjustWindowRect gives the familiar sizes; screen metrics come from the monitors.
#include <algorithm>
#include <cstdio>

#include "platform/context/layer_context.h"
#include "platform/display/frame.h"
#include "platform/display/monitors.h"
#include "platform/win32/windowing.h"

namespace {

// SPI_SETSCREENSAVERRUNNING's flag.
struct ScreenSaverFlag {
    bool running = false;
};

// Returns a reference so that one accessor serves both reading and setting; the flag lives in the
// current layer context, not in a global.
bool& ScreenSaverRunning() { return driftglow::layer::Context::Current().Get<ScreenSaverFlag>().running; }

// Bounding box of the attached monitors, or all zeros if there are none. Monitors at
// {0,0,1920,1080} and {-1280,0,0,1024} give {-1280,0,1920,1080}.
RECT VirtualScreen() {
    const auto& monitors = driftglow::display::CurrentMonitors().Monitors();
    RECT all{};
    bool first = true;
    for (const auto& monitor : monitors) {
        if (!monitor.attached) continue;
        // The first monitor replaces the zero rectangle instead of joining it; otherwise the
        // origin would be drawn into the box even when no monitor covers it.
        if (first) {
            all = monitor.rect;
            first = false;
            continue;
        }
        all = RECT{std::min(all.left, monitor.rect.left), std::min(all.top, monitor.rect.top),
                   std::max(all.right, monitor.rect.right), std::max(all.bottom, monitor.rect.bottom)};
    }
    return all;
}

// With no monitor marked primary, the whole virtual screen stands in for it.
RECT PrimaryScreen() {
    for (const auto& monitor : driftglow::display::CurrentMonitors().Monitors()) {
        if (monitor.primary) return monitor.rect;
    }
    return VirtualScreen();
}

}  // namespace

// Screen values are worked out from the monitor list at each call, while frame and icon sizes are
// constants. FrameFor in the window table builds its borders from these constants, so changing one
// moves client areas too. An unknown index gives 0.
int WINAPI GetSystemMetrics(int nIndex) {
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return PrimaryScreen().right - PrimaryScreen().left;
    case SM_CYSCREEN: return PrimaryScreen().bottom - PrimaryScreen().top;
    // The height left below a caption: 1080 - 19 = 1061 on a 1080-line screen.
    case SM_CYFULLSCREEN: return PrimaryScreen().bottom - PrimaryScreen().top - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    // Measured on the virtual screen, so a window can be dragged across several monitors: a 3200
    // wide desktop allows 3212.
    case SM_CXMAXTRACK: return GetSystemMetrics(SM_CXVIRTUALSCREEN) + 12;
    case SM_CYMAXTRACK: return GetSystemMetrics(SM_CYVIRTUALSCREEN) + 12;
    // Negative when an attached monitor lies to the left of the origin.
    case SM_XVIRTUALSCREEN: return VirtualScreen().left;
    case SM_YVIRTUALSCREEN: return VirtualScreen().top;
    case SM_CXVIRTUALSCREEN: return VirtualScreen().right - VirtualScreen().left;
    case SM_CYVIRTUALSCREEN: return VirtualScreen().bottom - VirtualScreen().top;
    // Counts attached monitors only, the same ones that make up the virtual screen.
    case SM_CMONITORS: {
        const auto& monitors = driftglow::display::CurrentMonitors().Monitors();
        return static_cast<int>(
            std::count_if(monitors.begin(), monitors.end(), [](const auto& m) { return m.attached; }));
    }
    case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CXPADDEDBORDER: return 0;
    default: return 0;
    }
}

// Actions not handled here return FALSE, and the last argument is ignored.
BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT uiParam, LPVOID pvParam, UINT) {
    switch (uiAction) {
    case SPI_SETSCREENSAVERRUNNING:
        // There is no system-wide flag to set on Linux; the previous state is reported as asked.
        if (pvParam != nullptr) *static_cast<BOOL*>(pvParam) = ScreenSaverRunning() ? TRUE : FALSE;
        // Must follow the write above, or the caller would get the new state in place of the
        // previous one.
        ScreenSaverRunning() = uiParam != 0;
        return TRUE;
    case SPI_GETSCREENSAVERRUNNING:
        if (pvParam == nullptr) return FALSE;
        *static_cast<BOOL*>(pvParam) = ScreenSaverRunning() ? TRUE : FALSE;
        return TRUE;
    // The work area is the entire primary screen, in line with GetMonitorInfoA, which reports
    // equal monitor and work rectangles.
    case SPI_GETWORKAREA:
        if (pvParam == nullptr) return FALSE;
        *static_cast<RECT*>(pvParam) = PrimaryScreen();
        return TRUE;
    default: return FALSE;
    }
}

// Sends the terminal's bell character to stderr; the requested sound type makes no difference.
BOOL WINAPI MessageBeep(UINT) {
    std::fputc('\a', stderr);
    return TRUE;
}
