// The window table and the class list, and the geometry derived from a window's record.
#include "user/window_table.h"

#include <algorithm>
#include <map>

#include "platform/context/layer_context.h"
#include "platform/display/native_windows.h"
#include "kernel/text_case.h"

namespace driftglow::win32 {
namespace {

// Keeps the window classes and window records of the current layer context and derives frames,
// client areas and screen positions from them. Records are owned by a map keyed by handle, while a
// separate list remembers the order in which they were added; adding and removing must update
// both. A record's rectangle is relative to its parent's client area, and the geometry functions
// climb the parent chain to reach the screen. Messages reach a window's procedure through its
// record, so a removed window gets none.
struct Tables {
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> order;
    // Above every X resource id (29 bits), so our handles never meet a foreign window's id.
    ULONG_PTR nextHandle = 0x20010000;
};

Tables& TheTables() { return driftglow::layer::Context::Current().Get<Tables>(); }

}  // namespace

// Frame widths per side, not a rectangle on screen. The checks run from the thickest border to the
// thinnest and the first match wins. A thick frame with caption and menu gives 4 at the sides and
// bottom and 4 + 19 + 19 = 42 on top.
RECT FrameFor(DWORD style, DWORD exStyle, bool menu) {
    int border = 0;
    if (style & WS_THICKFRAME) {
        border = GetSystemMetrics(SM_CXFRAME);
    } else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        border = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        border = GetSystemMetrics(SM_CXBORDER);
    }
    if (exStyle & WS_EX_CLIENTEDGE) border += 2;
    RECT frame{border, border, border, border};
    if ((style & WS_CAPTION) == WS_CAPTION) frame.top += GetSystemMetrics(SM_CYCAPTION);
    if (menu) frame.top += GetSystemMetrics(SM_CYMENU);
    return frame;
}

// Names match without regard to case. The shared pointer keeps the class alive for its holder even
// after RemoveWindowClass drops it from the list.
std::shared_ptr<WindowClass> FindWindowClass(const char* name) {
    if (name == nullptr) return nullptr;
    for (const auto& windowClass : TheTables().classes) {
        if (FoldCase(windowClass->name) == FoldCase(name)) return windowClass;
    }
    return nullptr;
}

// Refuses a name already present, which is why removal can stop at the first match. The class
// itself must not be null.
bool AddWindowClass(std::shared_ptr<WindowClass> windowClass) {
    if (FindWindowClass(windowClass->name.c_str())) return false;
    TheTables().classes.push_back(std::move(windowClass));
    return true;
}

bool RemoveWindowClass(const char* name) {
    auto& classes = TheTables().classes;
    const auto found = std::find_if(classes.begin(), classes.end(), [&](const auto& windowClass) {
        return FoldCase(windowClass->name) == FoldCase(name);
    });
    if (found == classes.end()) return false;
    classes.erase(found);
    return true;
}

Window* FindWindowRecord(HWND handle) {
    const auto found = TheTables().windows.find(handle);
    return found == TheTables().windows.end() ? nullptr : found->second.get();
}

// A handle without a record is adopted if the display knows its rectangle. Later calls find the
// stored record first and do not ask the display again.
Window* FindOrAdoptWindow(HWND handle) {
    if (handle == nullptr) return nullptr;
    if (Window* window = FindWindowRecord(handle)) return window;
    RECT client{};
    if (!display::CurrentWindows().ForeignWindowRect(handle, client)) return nullptr;
    auto window = std::make_unique<Window>();
    window->handle = handle;
    window->foreign = true;
    window->style = WS_VISIBLE;
    // The display's client rectangle serves as the window rectangle, as no frame is worked out for
    // a foreign window.
    window->rect = client;
    return &AddWindow(std::move(window));
}

Window& AddWindow(std::unique_ptr<Window> window) {
    Tables& all = TheTables();
    // Read before the move below, which leaves the pointer empty. The record stays at its address
    // while the map grows, so the returned reference holds until the record is removed or
    // replaced.
    const HWND handle = window->handle;
    all.order.push_back(handle);
    return *(all.windows[handle] = std::move(window));
}

void RemoveWindow(HWND handle) {
    Tables& all = TheTables();
    all.windows.erase(handle);
    all.order.erase(std::remove(all.order.begin(), all.order.end(), handle), all.order.end());
}

// Returns a copy, so callers can destroy windows while they walk it.
std::vector<HWND> AllWindows() { return TheTables().order; }

HWND NewWindowHandle() {
    const ULONG_PTR value = TheTables().nextHandle;
    TheTables().nextHandle += 4;
    return reinterpret_cast<HWND>(value);
}

// In the same coordinates as the window's rectangle. The result can be inverted when the window is
// smaller than its frame, so callers clamp where they need a size.
RECT ClientArea(const Window& window) {
    return RECT{window.rect.left + window.frame.left, window.rect.top + window.frame.top,
                window.rect.right - window.frame.right, window.rect.bottom - window.frame.bottom};
}

RECT WindowRectForClient(const Window& window, const RECT& client) {
    return RECT{client.left - window.frame.left, client.top - window.frame.top, client.right + window.frame.right,
                client.bottom + window.frame.bottom};
}

// Adds each ancestor's client corner to both edges, which shifts the rectangle and keeps its size.
// A frameless child at {10,10,60,40} in a parent whose client area starts at 104,123 lands at
// {114,133,164,163}. A parent without a record ends the climb.
RECT ScreenClientRect(const Window& window) {
    RECT rect = ClientArea(window);
    for (const Window* parent = FindWindowRecord(window.parent); parent != nullptr;
         parent = FindWindowRecord(parent->parent)) {
        const RECT parentClient = ClientArea(*parent);
        rect.left += parentClient.left;
        rect.right += parentClient.left;
        rect.top += parentClient.top;
        rect.bottom += parentClient.top;
    }
    return rect;
}

RECT ScreenWindowRect(const Window& window) { return WindowRectForClient(window, ScreenClientRect(window)); }

// Looks at parents only, so a window is not its own descendant, and ownership does not count.
bool IsDescendant(HWND window, HWND ancestor) {
    for (const Window* record = FindWindowRecord(window); record != nullptr;
         record = FindWindowRecord(record->parent)) {
        if (record->parent == ancestor) return true;
    }
    return false;
}

// Yields 0 if the window is gone or has no procedure. The procedure may remove the record, so
// callers must not use a Window pointer obtained before this call without looking it up again.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window* record = FindWindowRecord(window);
    if (record == nullptr || record->procedure == nullptr) return 0;
    return record->procedure(window, message, wParam, lParam);
}

}  // namespace driftglow::win32
