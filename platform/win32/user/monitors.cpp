// The multi-monitor and display-device calls over the display backend's monitor list.
#include "platform/win32/monitors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display/monitors.h"
#include "platform/win32/windowing.h"

namespace {

using driftglow::display::Monitor;

// Answers the Win32 monitor and display-device queries from the display backend's monitor list,
// which the accessor below returns by reference. Rectangle, point and window lookups meet in
// FromRect, which chooses by overlap, then by containment, then by the caller's default flag. The
// device calls pick an entry by name or index and fill the caller's structure after checking it.
// Pointers to entries refer into the backend's list, so they are used at once and not kept.
const std::vector<Monitor>& Monitors() { return driftglow::display::CurrentMonitors().Monitors(); }

// Both sides must be positive before multiplying, or two negative gaps would give a positive area.
// {0,0,100,100} and {50,60,200,200} share 50 * 40 = 2000; rectangles that merely touch share 0.
long OverlapArea(const RECT& a, const RECT& b) {
    const long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return (w > 0 && h > 0) ? w * h : 0;
}

// Each axis contributes its gap, or 0 where the ranges overlap. A rectangle 30 to the right of and
// 40 below a monitor gives 900 + 1600 = 2500. The root is not taken because the results are only
// compared with each other.
long DistanceSquared(const RECT& rect, const RECT& monitor) {
    const long dx =
        std::max({0L, static_cast<long>(monitor.left - rect.right), static_cast<long>(rect.left - monitor.right)});
    const long dy =
        std::max({0L, static_cast<long>(monitor.top - rect.bottom), static_cast<long>(rect.top - monitor.bottom)});
    return dx * dx + dy * dy;
}

// A primary monitor without a handle is passed over; the first monitor that has a handle then
// stands in, and null means that none has one.
HMONITOR Primary() {
    for (const Monitor& monitor : Monitors()) {
        if (monitor.primary && monitor.handle) return monitor.handle;
    }
    for (const Monitor& monitor : Monitors()) {
        if (monitor.handle) return monitor.handle;
    }
    return nullptr;
}

HMONITOR FromRect(const RECT& rect, DWORD flags) {
    HMONITOR best = nullptr;
    long bestArea = 0;
    for (const Monitor& monitor : Monitors()) {
        if (!monitor.handle) continue;
        const long area = OverlapArea(rect, monitor.rect);
        // The strict comparison keeps the earlier monitor on a tie and stops a zero overlap from
        // being chosen.
        if (area > bestArea) {
            bestArea = area;
            best = monitor.handle;
        }
    }
    // An empty rectangle inside a monitor has no area but still lies on it.
    if (best == nullptr) {
        for (const Monitor& monitor : Monitors()) {
            // Right and bottom edges are exclusive, so with monitors at 0..1920 and 1920..3840 a
            // left edge of 1920 belongs to the second only.
            if (monitor.handle && rect.left >= monitor.rect.left && rect.left < monitor.rect.right &&
                rect.top >= monitor.rect.top && rect.top < monitor.rect.bottom) {
                return monitor.handle;
            }
        }
    }
    // Any flag other than the two tested here falls through to the nearest-monitor search.
    if (best != nullptr || flags == MONITOR_DEFAULTTONULL) return best;
    if (flags == MONITOR_DEFAULTTOPRIMARY) return Primary();
    // Real distances are never negative, so -1 marks that no candidate has been measured yet.
    long bestDistance = -1;
    for (const Monitor& monitor : Monitors()) {
        if (!monitor.handle) continue;
        const long distance = DistanceSquared(rect, monitor.rect);
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = monitor.handle;
        }
    }
    return best;
}

// A null name means the primary monitor, or the first in the list if none is primary. A given name
// must match exactly, including case. The result points into the monitor list.
const Monitor* DeviceByName(LPCSTR name) {
    const auto& monitors = Monitors();
    if (name == nullptr) {
        for (const Monitor& monitor : monitors) {
            if (monitor.primary) return &monitor;
        }
        return monitors.empty() ? nullptr : &monitors.front();
    }
    for (const Monitor& monitor : monitors) {
        if (monitor.deviceName == name) return &monitor;
    }
    return nullptr;
}

// Text that does not fit is cut and still terminated, and the fixed format keeps percent signs in
// the text literal.
void CopyText(CHAR* target, std::size_t capacity, const std::string& text) {
    std::snprintf(target, capacity, "%s", text.c_str());
}

DWORD BitsOf(DWORD format) { return format == 22 || format == 21 ? 32 : 16; }

}  // namespace

HMONITOR WINAPI MonitorFromRect(const RECT* lprc, DWORD dwFlags) {
    if (lprc == nullptr) return nullptr;
    return FromRect(*lprc, dwFlags);
}

HMONITOR WINAPI MonitorFromPoint(POINT pt, DWORD dwFlags) {
    // One pixel of extent gives the point an area of 1, so the overlap search finds the monitor
    // that contains it.
    const RECT rect{pt.x, pt.y, pt.x + 1, pt.y + 1};
    return FromRect(rect, dwFlags);
}

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
    RECT rect{};
    // Without a rectangle there is nothing to measure, so a request for the nearest monitor also
    // gets the primary one.
    if (!GetWindowRect(hwnd, &rect)) return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : Primary();
    return FromRect(rect, dwFlags);
}

BOOL WINAPI GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi) {
    const Monitor* monitor = driftglow::display::FindMonitor(hMonitor);
    // The caller states by cbSize which of the two structures it passed; the device name is
    // written only for the larger one, as the smaller has no room for it.
    if (monitor == nullptr || lpmi == nullptr ||
        (lpmi->cbSize != sizeof(MONITORINFO) && lpmi->cbSize != sizeof(MONITORINFOEXA))) {
        return FALSE;
    }
    lpmi->rcMonitor = monitor->rect;
    lpmi->rcWork = monitor->rect;
    lpmi->dwFlags = monitor->primary ? MONITORINFOF_PRIMARY : 0;
    if (lpmi->cbSize == sizeof(MONITORINFOEXA)) {
        CopyText(static_cast<MONITORINFOEXA*>(lpmi)->szDevice, CCHDEVICENAME, monitor->deviceName);
    }
    return TRUE;
}

BOOL WINAPI EnumDisplayMonitors(HDC hdc, const RECT* lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData) {
    if (hdc != nullptr || lpfnEnum == nullptr) return FALSE;
    // A copy: the callback may do anything, including asking for the monitors again.
    const std::vector<Monitor> monitors = Monitors();
    // Holds pointers into the local copy, primary monitors first and the others in list order.
    std::vector<const Monitor*> order;
    for (const Monitor& monitor : monitors) {
        if (monitor.handle && monitor.primary) order.push_back(&monitor);
    }
    for (const Monitor& monitor : monitors) {
        if (monitor.handle && !monitor.primary) order.push_back(&monitor);
    }
    for (const Monitor* monitor : order) {
        // The callback gets a pointer to this local rectangle. With a clip of {1800,0,2000,500}, a
        // monitor at {0,0,1920,1080} is reported as {1800,0,1920,500}, and one without overlap is
        // skipped.
        RECT rect = monitor->rect;
        if (lprcClip != nullptr) {
            if (OverlapArea(rect, *lprcClip) == 0) continue;
            rect = RECT{std::max(rect.left, lprcClip->left), std::max(rect.top, lprcClip->top),
                        std::min(rect.right, lprcClip->right), std::min(rect.bottom, lprcClip->bottom)};
        }
        if (!lpfnEnum(monitor->handle, nullptr, &rect, dwData)) break;
    }
    return TRUE;
}

// With a null device the index walks the monitor list, and FALSE past its end tells the caller to
// stop. With a device name there is a single monitor below it, so only index 0 succeeds.
BOOL WINAPI EnumDisplayDevicesA(LPCSTR lpDevice, DWORD iDevNum, PDISPLAY_DEVICEA lpDisplayDevice, DWORD) {
    if (lpDisplayDevice == nullptr || lpDisplayDevice->cb < sizeof(DISPLAY_DEVICEA)) return FALSE;
    const auto& monitors = Monitors();
    const Monitor* monitor = nullptr;
    std::string name;
    if (lpDevice == nullptr) {
        if (iDevNum >= monitors.size()) return FALSE;
        monitor = &monitors[iDevNum];
        name = monitor->deviceName;
    } else {
        monitor = DeviceByName(lpDevice);
        if (monitor == nullptr || iDevNum != 0) return FALSE;
        name = monitor->deviceName + "\\Monitor0";
    }
    // Saved because the clearing below wipes it. Only the known structure is cleared, even if the
    // caller declared a larger one.
    const DWORD size = lpDisplayDevice->cb;
    std::memset(lpDisplayDevice, 0, sizeof(DISPLAY_DEVICEA));
    lpDisplayDevice->cb = size;
    CopyText(lpDisplayDevice->DeviceName, sizeof lpDisplayDevice->DeviceName, name);
    CopyText(lpDisplayDevice->DeviceString, sizeof lpDisplayDevice->DeviceString, monitor->description);
    lpDisplayDevice->StateFlags = (monitor->attached ? DISPLAY_DEVICE_ATTACHED_TO_DESKTOP : 0) |
                                  (monitor->primary ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0);
    return TRUE;
}

BOOL WINAPI EnumDisplaySettingsA(LPCSTR lpszDeviceName, DWORD iModeNum, LPDEVMODEA lpDevMode) {
    const Monitor* monitor = DeviceByName(lpszDeviceName);
    if (monitor == nullptr || lpDevMode == nullptr) return FALSE;
    driftglow::display::Mode mode;
    DWORD fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    POINTL position{};
    if (iModeNum == ENUM_CURRENT_SETTINGS || iModeNum == ENUM_REGISTRY_SETTINGS) {
        // A detached monitor has no current mode to report, though its mode list can still be
        // enumerated by index.
        if (!monitor->attached) return FALSE;
        mode = monitor->current;
        position = POINTL{monitor->rect.left, monitor->rect.top};
        // Only the current settings carry a desktop position, so a listed mode leaves this bit
        // unset and its position zero.
        fields |= DM_POSITION;
    } else {
        if (iModeNum >= monitor->modes.size()) return FALSE;
        mode = monitor->modes[iModeNum];
    }
    // The caller's count of extra driver bytes outlives the clearing; those bytes themselves are
    // not touched.
    const WORD driverExtra = lpDevMode->dmDriverExtra;
    std::memset(lpDevMode, 0, sizeof(DEVMODEA));
    CopyText(reinterpret_cast<CHAR*>(lpDevMode->dmDeviceName), CCHDEVICENAME, monitor->deviceName);
    lpDevMode->dmSize = sizeof(DEVMODEA);
    lpDevMode->dmDriverExtra = driverExtra;
    lpDevMode->dmFields = fields;
    lpDevMode->dmPosition = position;
    lpDevMode->dmBitsPerPel = BitsOf(mode.format);
    lpDevMode->dmPelsWidth = mode.width;
    lpDevMode->dmPelsHeight = mode.height;
    lpDevMode->dmDisplayFrequency = mode.refreshRate;
    return TRUE;
}
