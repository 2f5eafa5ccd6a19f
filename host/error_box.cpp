// The error display of the saver modes: a box with the error's text that drifts across each
// saver window (in Preview it fills the preview and stays), painted when the window procedure
// answers WM_PAINT in the error state.
#include "host/saver_host.h"

namespace driftglow::host {

namespace {

// Moves and paints the error box with GDI instead of Direct3D. Each animation step works on the
// box kept in every monitor record that has a window: the first step places it, later ones bounce
// and move it and invalidate the areas that changed. The paint method then finds the record for
// its window's monitor and draws from that same box. Both use the same rounding, so the painted
// box matches the invalidated area.
constexpr float kBoxWidth = 300.0f;
constexpr float kBoxHeight = 150.0f;

// Indices into a monitor's errorBox array: position and size in client pixels, speeds in pixels
// per second.
enum ErrorBoxField { BoxX, BoxY, BoxWidth, BoxHeight, BoxSpeedX, BoxSpeedY };

// The box in whole pixels, truncated toward zero.
RECT BoxRect(const float* box) {
    return RECT{static_cast<LONG>(box[BoxX]), static_cast<LONG>(box[BoxY]),
                static_cast<LONG>(box[BoxX] + box[BoxWidth]), static_cast<LONG>(box[BoxY] + box[BoxHeight])};
}

RECT ScreenToClientRect(HWND window, const RECT& screen) {
    POINT corners[2] = {{screen.left, screen.top}, {screen.right, screen.bottom}};
    ScreenToClient(window, &corners[0]);
    ScreenToClient(window, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Reverses a speed that would carry the box past an edge in this step.
void Bounce(float position, float size, float& speed, float step, LONG low, LONG high) {
    // With a speed of 192, a step of 0.05 s and a width of 300, a box at 1615 would reach 1924.6;
    // beyond an edge at 1920 the speed becomes -192. Checking the direction as well keeps a box
    // already heading back from being turned again.
    const float moved = step * speed;
    if ((speed > 0.0f && position + size + moved > static_cast<float>(high)) ||
        (speed < 0.0f && position + moved < static_cast<float>(low))) {
        speed = -speed;
    }
}

}  // namespace

void SaverHost::AnimateErrorBox() {
    if (devices.screenDeviceCount > 0) ReleaseAllDevices();
    // The time is taken once per call, so the boxes on all monitors move by the same interval.
    const float step = errors.StepAt(timeGetTime());
    if (errors.errorText[0] == '\0') GetErrorText(errors.errorCode, errors.errorText, sizeof errors.errorText);

    for (UINT m = 0; m < devices.monitorCount; ++m) {
        MonitorRecord& monitor = devices.monitors[m];
        if (monitor.window == nullptr) continue;
        const RECT area =
            runMode == RunMode::FullScreen ? ScreenToClientRect(monitor.window, monitor.screenRect) : renderArea;
        float* box = monitor.errorBox;
        // A width of 0 marks a box that has not been placed yet.
        if (box[BoxWidth] == 0.0f) {
            if (runMode == RunMode::Preview) {
                box[BoxX] = 0.0f;
                box[BoxY] = 0.0f;
                box[BoxWidth] = static_cast<float>(area.right - area.left);
                box[BoxHeight] = static_cast<float>(area.bottom - area.top);
                box[BoxSpeedX] = 0.0f;
                box[BoxSpeedY] = 0.0f;
                // The preview box does not move and later steps skip it, so it is painted here at
                // once.
                InvalidateRect(monitor.window, nullptr, FALSE);
                UpdateWindow(monitor.window);
            } else {
                box[BoxWidth] = kBoxWidth;
                box[BoxHeight] = kBoxHeight;
                // Centres the box: in an area 1920 wide and 1080 high it starts at 810, 465, with
                // speeds of 192 and 54 pixels per second.
                box[BoxX] = static_cast<float>(area.left + area.right - kBoxWidth) * 0.5f;
                box[BoxY] = static_cast<float>(area.top + area.bottom - kBoxHeight) * 0.5f;
                box[BoxSpeedX] = 0.1f * static_cast<float>(area.right - area.left);
                box[BoxSpeedY] = 0.05f * static_cast<float>(area.bottom - area.top);
            }
            continue;
        }
        if (runMode == RunMode::Preview) continue;
        Bounce(box[BoxX], box[BoxWidth], box[BoxSpeedX], step, area.left, area.right);
        Bounce(box[BoxY], box[BoxHeight], box[BoxSpeedY], step, area.top, area.bottom);
        const RECT before = BoxRect(box);
        box[BoxX] += step * box[BoxSpeedX];
        box[BoxY] += step * box[BoxSpeedY];
        const RECT after = BoxRect(box);
        // A step below one pixel may leave the truncated corner in place, and then nothing is
        // repainted; the fraction stays in the float position and counts in later steps.
        if (after.left != before.left || after.top != before.top) {
            // Both rectangles are needed: the old one to be blackened where the box has left, the
            // new one to show it.
            InvalidateRect(monitor.window, &before, FALSE);
            InvalidateRect(monitor.window, &after, FALSE);
            UpdateWindow(monitor.window);
        }
    }
}

void SaverHost::PaintErrorBox(HWND window, HDC dc) {
    const HMONITOR nearest = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    const MonitorRecord* monitor = nullptr;
    for (UINT m = 0; m < devices.monitorCount && monitor == nullptr; ++m) {
        if (nearest != nullptr && devices.monitors[m].monitorHandle == nearest) monitor = &devices.monitors[m];
    }
    if (monitor == nullptr) return;

    const RECT box = BoxRect(monitor->errorBox);
    // Win32 accepts a system colour index plus one in place of a brush handle.
    FillRect(dc, &box, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FrameRect(dc, &box, black);
    RECT measured = box;
    // DT_CALCRECT measures without drawing and changes the rectangle, hence the copy. A text 32
    // high in a box from 465 to 615 starts at 524.
    DrawTextA(dc, errors.errorText, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    RECT text = box;
    text.top = (box.top + box.bottom - (measured.bottom - measured.top)) / 2;
    DrawTextA(dc, errors.errorText, -1, &text, DT_WORDBREAK | DT_CENTER);

    // The box is cut out of the clip region after it is drawn, so the black fill of the rest of
    // the screen cannot cover it.
    ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
    const RECT screen = ScreenToClientRect(window, monitor->screenRect);
    FillRect(dc, &screen, black);
}

}  // namespace driftglow::host
