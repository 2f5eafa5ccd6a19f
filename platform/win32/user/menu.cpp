// Window menus: one per window, made with its default items on first use.
#include <map>
#include <memory>

#include "platform/context/layer_context.h"
#include "platform/win32/menu.h"
#include "kernel/layer_state.h"
#include "user/popup_menus.h"
#include "window_menu.h"
#include "platform/win32/windowing.h"

namespace driftglow::win32 {
namespace {

constexpr UINT kCloseCommand = 0xF060;  // SC_CLOSE

struct Menu {
    HWND window = nullptr;
    std::vector<MenuItem> items;
};

struct Menus {
    // An HMENU is the address of its Menu. Holding each one by unique_ptr keeps that address fixed
    // while the map changes.
    std::map<HWND, std::unique_ptr<Menu>> byWindow;
};

Menus& TheMenus() { return driftglow::layer::Context::Current().Get<Menus>(); }

std::vector<MenuItem> DefaultItems() { return {{kCloseCommand, "&Close\tAlt+F4", false, false, false}}; }

// The handle is compared with the addresses of live menus and is not followed, so a stale or
// invented HMENU gives nullptr.
Menu* FindMenu(HMENU handle) {
    for (auto& [window, menu] : TheMenus().byWindow) {
        if (reinterpret_cast<HMENU>(menu.get()) == handle) {
            return menu.get();
        }
    }
    return nullptr;
}

// A position counts separators, while a search by id skips them, as their id is 0. The result
// points into the items vector, so it must not be kept across AppendMenuA.
MenuItem* FindEntry(Menu& menu, UINT id, UINT flags) {
    if (flags & MF_BYPOSITION) {
        return id < menu.items.size() ? &menu.items[id] : nullptr;
    }
    for (MenuItem& item : menu.items) {
        if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

// GetSystemMenu creates the default menu if the program never asked for one, so the lookup also
// works for an untouched window. The result is 0 when no popup implementation has been set.
UINT ShowWindowMenu(HWND window, POINT where) {
    Menu* menu = FindMenu(GetSystemMenu(window, FALSE));
    PopupMenus* popups = TheProgramSetUp().popupMenus;
    return menu && popups ? popups->ShowPopupMenu(window, menu->items, where) : 0;
}

void TrackWindowMenu(HWND window, LPARAM where) {
    POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    // -1 is tested as a whole value, since its two halves would otherwise read as the point (-1,
    // -1). The menu then opens at the client area's top left corner.
    if (where == -1) {
        at = POINT{0, 0};
        ClientToScreen(window, &at);
    }
    // The enter and exit messages are sent as a pair around the menu, even when nothing is shown
    // or chosen.
    SendMessageA(window, WM_ENTERMENULOOP, TRUE, 0);
    const UINT chosen = ShowWindowMenu(window, at);
    SendMessageA(window, WM_EXITMENULOOP, TRUE, 0);
    // The choice is posted, so it runs from the message loop after the menu has gone. For the
    // default item this leads through SC_CLOSE in DefWindowProcA to WM_CLOSE.
    if (chosen != 0) PostMessageA(window, WM_SYSCOMMAND, chosen, 0);
}

// Destroys the menu too, so from here on FindMenu no longer recognises its HMENU.
void ForgetWindowMenu(HWND window) { TheMenus().byWindow.erase(window); }

// The pointer is stored as it is and not owned: the object must outlive its use here, or be
// replaced by null first.
void UsePopupMenus(PopupMenus* popups) { TheProgramSetUp().popupMenus = popups; }

}  // namespace driftglow::win32

using namespace driftglow::win32;

HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert) {
    if (hWnd == nullptr) {
        return nullptr;
    }
    auto& slot = TheMenus().byWindow[hWnd];
    // Reverting replaces the Menu object instead of editing it, so an HMENU obtained earlier stops
    // working and the program must call again with FALSE to get the new one.
    if (!slot || bRevert) {
        slot = std::make_unique<Menu>();
        slot->window = hWnd;
        slot->items = DefaultItems();
    }
    return bRevert ? nullptr : reinterpret_cast<HMENU>(slot.get());
}

// A separator gets id 0 and no text, whatever was passed. MF_DISABLED is folded into grayed, so
// GetMenuState later reports MF_GRAYED for either flag.
BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    Menu* menu = FindMenu(hMenu);
    if (menu == nullptr) {
        return FALSE;
    }
    MenuItem item;
    item.separator = (uFlags & MF_SEPARATOR) != 0;
    item.id = item.separator ? 0 : static_cast<UINT>(uIDNewItem);
    item.text = item.separator || lpNewItem == nullptr ? "" : lpNewItem;
    item.checked = (uFlags & MF_CHECKED) != 0;
    item.grayed = (uFlags & (MF_GRAYED | MF_DISABLED)) != 0;
    menu->items.push_back(std::move(item));
    return TRUE;
}

// uCheck holds two things: MF_BYPOSITION selects how the item is found, and MF_CHECKED is the new
// state. The result is the old state, or -1 for an unknown menu or item, because 0 already means
// MF_UNCHECKED.
DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    Menu* menu = FindMenu(hMenu);
    MenuItem* item = menu ? FindEntry(*menu, uIDCheckItem, uCheck) : nullptr;
    if (item == nullptr) {
        return static_cast<DWORD>(-1);
    }
    const DWORD previous = item->checked ? MF_CHECKED : MF_UNCHECKED;
    item->checked = (uCheck & MF_CHECKED) != 0;
    return previous;
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    Menu* menu = FindMenu(hMenu);
    const MenuItem* item = menu ? FindEntry(*menu, uId, uFlags) : nullptr;
    if (item == nullptr) {
        return static_cast<UINT>(-1);
    }
    return (item->checked ? MF_CHECKED : 0) | (item->grayed ? MF_GRAYED : 0) | (item->separator ? MF_SEPARATOR : 0);
}

int WINAPI GetMenuItemCount(HMENU hMenu) {
    const Menu* menu = FindMenu(hMenu);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}
