// The display's own windows behind our HWNDs, and the foreign windows we draw into or watch.
#pragma once

#include <string>
#include <vector>

#include "platform/display/frame.h"
#include "platform/win32/win_types.h"

namespace driftglow::display {

// What the windowing code asks of a native window. Rectangles are client areas: in screen
// coordinates for top-level windows, in the parent's client coordinates for children.
struct NativeWindowSpec {
    HWND parent = nullptr;  // a window of ours or a foreign native id; null for top-level
    HWND owner = nullptr;   // top-level windows only
    RECT client{};
    bool visible = false;
    std::string title;
    std::vector<Frame> icons;  // top-level windows: their icon in each of its sizes
};

// What a top-level window asks of the window manager while the user sizes it, for its client
// area: a smallest size and a fixed width:height ratio (0:0 for none).
struct NativeSizeHints {
    unsigned minWidth = 0;
    unsigned minHeight = 0;
    unsigned aspectWidth = 0;
    unsigned aspectHeight = 0;
};

class NativeWindows {
public:
    // Create may fail (e.g. a foreign parent that does not exist).
    virtual bool CreateNativeWindow(HWND window, const NativeWindowSpec& spec) = 0;
    virtual void DestroyNativeWindow(HWND window) = 0;
    virtual void MoveNativeWindow(HWND window, const RECT& client) = 0;
    virtual void ShowNativeWindow(HWND window, bool visible, bool iconic) = 0;
    virtual void SetNativeTitle(HWND window, const std::string& title) = 0;
    // Topmost and full screen; `client` is where the window is going (screen coordinates), which
    // picks the monitor a window manager makes it full screen on.
    virtual void SetNativeState(HWND window, bool topmost, bool fullScreen, const RECT& client) = 0;
    virtual void SetNativeSizeHints(HWND window, const NativeSizeHints& hints) = 0;

    // Client size of a window as the windowing code last reported it; false when unknown.
    virtual bool WindowClientSize(HWND window, unsigned& width, unsigned& height) const = 0;
    virtual void SetWindowClientSize(HWND window, unsigned width, unsigned height) = 0;
    virtual void ForgetWindow(HWND window) = 0;

    // Shows or hides the pointer over every window of ours, present and future.
    virtual void SetPointerVisible(bool visible) = 0;
    // Whether a full-screen window is out of view: iconified, or its full-screen state taken
    // away by the window manager. Full-screen devices are lost meanwhile.
    virtual bool WindowObscured(HWND window) const = 0;
    // A foreign window's client area in screen coordinates; false when there is no such window.
    // Watched from then on: its disappearance comes as a Destroyed event.
    virtual bool ForeignWindowRect(HWND window, RECT& client) = 0;
    // The native window id of a window of ours, or a foreign window's own id; 0 when the display
    // has no native windows. Dialogs of other toolkits are made transient for it.
    virtual unsigned long NativeWindowId(HWND window) const = 0;
    // The window that covers the whole screen (on X11 the root window), as a foreign window:
    // ForeignWindowRect answers for it, and the windows made as its children show on the desktop.
    virtual HWND DesktopWindow() = 0;

protected:
    ~NativeWindows() = default;
};

// The windows of the process's display.
NativeWindows& CurrentWindows();

}  // namespace driftglow::display
