// WindowModes: the saver window's modes and geometry — full screen or a window, always on top,
// the window menu's two items, the rectangle the window is held to and the 4:3 outline of a move
// or size loop. The window procedure hands it the messages that concern these and does the rest
// (pausing, the device reset at a loop's end) itself.
//
// It switches the host it is given: the run mode, the main window's style and position, and the
// present parameters of the current screen device.
#pragma once

#include "host/saver_host.h"

namespace driftglow::app {

class WindowModes {
public:
    // Reads the caption height and the smallest window from the system, and sets the window's
    // first rectangle.
    explicit WindowModes(host::SaverHost& host);
    WindowModes(const WindowModes&) = delete;
    WindowModes& operator=(const WindowModes&) = delete;

    // Sets the full-screen size and format from the first adapter's saved mode, or from its
    // desktop mode when the mode is automatic.
    void ChooseFullScreenMode();
    // A saver window was made: the window menu gets its items in Windowed, the main window's
    // first rectangle is held, and the window manager is told the 4:3 rule.
    void WindowCreated(HWND window);
    // Switches FullScreen <-> Windowed; the WM_EXITSIZEMOVE it posts moves the window and resets
    // the device. Nothing in the other modes.
    HRESULT ToggleFullScreen();
    void ToggleTopmost(HWND window);
    // The accelerator command a window-menu item stands for, or 0 for any other item.
    WORD MenuItemCommand(WPARAM item) const;
    // The saved mode of the first adapter, applied at the next switch to full screen.
    void TakePendingMode();

    // The move and size loop: the window manager moves the window itself while it runs; window
    // positions outside it keep the committed rectangle, and its end commits the outline.
    void EnterSizeMove() { inSizeMove = true; }
    bool InSizeMove() const { return inSizeMove; }
    void HoldWindow(WINDOWPOS& position);
    void MoveOutline(const RECT& proposal) { outlineRect = proposal; }
    // The outline of a size loop, 4:3 from the proposal's top-left corner. The window itself
    // shows the drag, so no outline is drawn.
    void SizeOutline(WPARAM edge, const RECT& proposal);
    // Moves the window to the outline and commits it; the caller then resets the device.
    void ApplyOutline();

    bool alwaysOnTop = false;
    bool win9xFamily = false;
    bool menuItemsAdded = false;
    HMENU systemMenu = nullptr;
    // The 4:3 sizing rule's frame part and smallest outline.
    UINT captionHeight = 0;
    UINT minTrackWidth = 0;
    UINT minTrackHeight = 0;
    RECT windowedRect{};
    RECT fullScreenRect{};
    D3DFORMAT desktopFormat = D3DFMT_UNKNOWN;
    UINT fullScreenWidth = 0;
    UINT fullScreenHeight = 0;
    D3DFORMAT fullScreenFormat = D3DFMT_UNKNOWN;
    UINT pendingWidth = 0;
    UINT pendingHeight = 0;
    D3DFORMAT pendingFormat = D3DFMT_UNKNOWN;
    bool pendingModeValid = false;
    // The rectangle the window is held to, and the drag outline that becomes it at the loop's end.
    RECT committedRect{};
    RECT outlineRect{};
    bool inSizeMove = false;
    bool firstOutline = true;
    bool applyOutline = false;

private:
    void AppendWindowMenuItems(HWND window);

    host::SaverHost& host_;
};

}  // namespace driftglow::app
