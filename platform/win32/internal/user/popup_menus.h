// What pops a window's menu up. The windowing keeps the menus' items; showing them is the
// dialogs' business (a GtkMenu on a desktop, a scripted choice headless), so the dialogs hand the
// windowing this interface when their view is chosen, and the windowing never reaches up to them.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/win_types.h"

namespace driftglow::win32 {

struct MenuItem {
    UINT id = 0;
    std::string text;  // empty for a separator
    bool separator = false;
    bool checked = false;
    bool grayed = false;
};

class PopupMenus {
public:
    // A popup menu at a screen position; the chosen item's id, or 0.
    virtual UINT ShowPopupMenu(HWND owner, const std::vector<MenuItem>& items, POINT where) = 0;

protected:
    ~PopupMenus() = default;
};

// The popup menus from now on; NULL when none can be shown (a window menu then chooses nothing).
void UsePopupMenus(PopupMenus* menus);

}  // namespace driftglow::win32
