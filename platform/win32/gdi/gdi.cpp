// GDI device contexts, objects and rectangle drawing over cairo.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/context/layer_context.h"
#include "platform/display/monitors.h"
#include "platform/display/surfaces.h"
#include "gdi_context.h"
#include "platform/win32/kernel.h"
#include "user/message_queue.h"
#include "platform/win32/monitors.h"
#include "platform/win32/windowing.h"

namespace driftglow::win32 {
namespace {

// Windows' classic scheme.
COLORREF SystemColor(int index) {
    switch (index) {
    case COLOR_BACKGROUND: return RGB(58, 110, 165);
    case COLOR_ACTIVECAPTION: return RGB(10, 36, 106);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU:
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT: return RGB(10, 36, 106);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    // Other indices, even ones out of range, read as light grey, so a caller of GetSysColor cannot
    // tell an unknown index from a real grey.
    default: return RGB(192, 192, 192);
    }
}

constexpr int kSystemColorCount = 31;
// Handles are plain numbers, not pointers. Stock objects start at 0x60000, system-colour brushes
// at 0x61000, created objects at 0x62000 and device contexts at 0x70000, so a value shows which
// kind it is as long as the counters stay inside their ranges.
constexpr ULONG_PTR kStockBase = 0x60000;
constexpr ULONG_PTR kSystemBrushBase = 0x61000;

// Holds the GDI state of one layer context. Handles are keys into these maps, and the counters
// only go up, so a handle that was deleted is simply not found and does not come to mean a newer
// object.
struct Objects {
    // The stock objects and the system colours' brushes, there from the start.
    Objects() {
        // The last value marks an object as stock, which keeps DeleteObject from removing it; the
        // 1 before it is the width that matters for pens.
        const auto brush = [](COLORREF color, bool hollow = false) {
            return GdiObject{GdiObject::Kind::Brush, color, hollow, 1, true};
        };
        const auto pen = [](COLORREF color, bool hollow = false) {
            return GdiObject{GdiObject::Kind::Pen, color, hollow, 1, true};
        };
        stock[kStockBase + WHITE_BRUSH] = brush(RGB(255, 255, 255));
        stock[kStockBase + LTGRAY_BRUSH] = brush(RGB(192, 192, 192));
        stock[kStockBase + GRAY_BRUSH] = brush(RGB(128, 128, 128));
        stock[kStockBase + DKGRAY_BRUSH] = brush(RGB(64, 64, 64));
        stock[kStockBase + BLACK_BRUSH] = brush(RGB(0, 0, 0));
        // The colour 0 would be black, but hollow makes the drawing calls skip the brush.
        stock[kStockBase + NULL_BRUSH] = brush(0, true);
        stock[kStockBase + WHITE_PEN] = pen(RGB(255, 255, 255));
        stock[kStockBase + BLACK_PEN] = pen(RGB(0, 0, 0));
        stock[kStockBase + NULL_PEN] = pen(0, true);
        stock[kStockBase + SYSTEM_FONT] = GdiObject{GdiObject::Kind::Font, 0, false, 16, true};
        stock[kStockBase + DEFAULT_GUI_FONT] = GdiObject{GdiObject::Kind::Font, 0, false, 11, true};
        // These brushes share the stock map, so lookup and deletion treat them just like stock
        // objects.
        for (int index = 0; index < kSystemColorCount; ++index) {
            stock[kSystemBrushBase + static_cast<ULONG_PTR>(index)] = brush(SystemColor(index));
        }
    }

    std::map<ULONG_PTR, GdiObject> stock;
    std::map<ULONG_PTR, GdiObject> created;
    ULONG_PTR nextObject = 0x62000;
    // Owns the contexts; a pointer from FindDeviceContext holds until CloseContext erases the
    // entry.
    std::map<ULONG_PTR, std::unique_ptr<DeviceContext>> contexts;
    ULONG_PTR nextContext = 0x70000;
};

Objects& TheObjects() { return driftglow::layer::Context::Current().Get<Objects>(); }

// Takes ownership and selects the default objects, so the first SelectObject of each kind has a
// valid previous handle to return.
HDC AddContext(std::unique_ptr<DeviceContext> context) {
    Objects& all = TheObjects();
    const ULONG_PTR value = all.nextContext;
    all.nextContext += 4;
    context->brush = reinterpret_cast<HGDIOBJ>(kStockBase + WHITE_BRUSH);
    context->pen = reinterpret_cast<HGDIOBJ>(kStockBase + BLACK_PEN);
    context->font = reinterpret_cast<HGDIOBJ>(kStockBase + DEFAULT_GUI_FONT);
    all.contexts[value] = std::move(context);
    return reinterpret_cast<HDC>(value);
}

// The screen as one surface: monitors' union, with the virtual screen's origin at (0, 0) of
// the surface.
RECT VirtualScreen() {
    return RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Opens a context on a window's surface, or on the screen's when the window is null. The clip
// starts as the client area, cut down to paintArea when one is given. Returns null when the window
// has no client rectangle or no surface is to be had.
HDC OpenContext(HWND window, const RECT* paintArea) {
    auto context = std::make_unique<DeviceContext>();
    context->window = window;
    cairo_surface_t* surface = nullptr;
    cairo_rectangle_int_t area{};
    if (window == nullptr) {
        const RECT screen = VirtualScreen();
        surface = display::CurrentSurfaces().DrawingSurface(nullptr, 0, 0);
        area = cairo_rectangle_int_t{screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top};
    } else {
        RECT client{};
        if (!GetClientRect(window, &client)) return nullptr;
        // A client rectangle starts at (0, 0), so right and bottom are its width and height.
        surface = display::CurrentSurfaces().DrawingSurface(window, static_cast<unsigned>(client.right),
                                                            static_cast<unsigned>(client.bottom));
        area = cairo_rectangle_int_t{0, 0, client.right, client.bottom};
        if (paintArea != nullptr) {
            const cairo_rectangle_int_t paint{paintArea->left, paintArea->top, paintArea->right - paintArea->left,
                                              paintArea->bottom - paintArea->top};
            cairo_region_t* region = cairo_region_create_rectangle(&area);
            // For a client 200 wide and a paint area from 150 to 250, the clip runs from 150 to
            // 200. An empty paint area gives an empty clip, and nothing drawn shows.
            cairo_region_intersect_rectangle(region, &paint);
            context->clip = region;
        }
    }
    if (surface == nullptr) return nullptr;
    context->cairo = cairo_create(surface);
    if (window == nullptr) {
        const RECT screen = VirtualScreen();
        // With a monitor to the left of the primary one, screen.left may be -1920; shifting by
        // 1920 puts that column at 0 of the surface. The clip needs no change of its own, as it is
        // drawn through the same shift.
        cairo_translate(context->cairo, -screen.left, -screen.top);
    }
    if (context->clip == nullptr) context->clip = cairo_region_create_rectangle(&area);
    return AddContext(std::move(context));
}

// Ends a context from any of the opening calls. Pending drawing is flushed before the cairo
// context goes, then the display side is told to flush the window. The map entry is erased last
// because the reference used here points into it.
void CloseContext(HDC dc) {
    Objects& all = TheObjects();
    const auto found = all.contexts.find(reinterpret_cast<ULONG_PTR>(dc));
    if (found == all.contexts.end()) return;
    DeviceContext& context = *found->second;
    cairo_surface_flush(cairo_get_target(context.cairo));
    cairo_destroy(context.cairo);
    cairo_region_destroy(context.clip);
    display::CurrentSurfaces().FlushDrawing(context.window);
    all.contexts.erase(found);
}

}  // namespace

DeviceContext* FindDeviceContext(HDC dc) {
    const auto found = TheObjects().contexts.find(reinterpret_cast<ULONG_PTR>(dc));
    return found == TheObjects().contexts.end() ? nullptr : found->second.get();
}

const GdiObject* FindGdiObject(HGDIOBJ object) {
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(object);
    Objects& all = TheObjects();
    // Values 1 to 31 are a system colour plus one cast to a brush: COLOR_WINDOW is 5, so 6 finds
    // brush 5. Zero falls through both maps and gives null.
    if (value >= 1 && value <= kSystemColorCount) return &all.stock[kSystemBrushBase + value - 1];
    if (const auto found = all.stock.find(value); found != all.stock.end()) return &found->second;
    if (const auto found = all.created.find(value); found != all.created.end()) return &found->second;
    return nullptr;
}

void SetSourceColor(cairo_t* cairo, COLORREF color) {
    // The colour keeps red in its low byte, and cairo wants parts from 0 to 1, so 128 becomes
    // about 0.502.
    cairo_set_source_rgb(cairo, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// Sets up cairo for one drawing call and must be paired with EndDrawing. The clip is rebuilt from
// the region each time because ExcludeClipRect may have changed it since the last call.
void BeginDrawing(DeviceContext& dc) {
    cairo_save(dc.cairo);
    // Anything left in the path would otherwise become part of the clip.
    cairo_new_path(dc.cairo);
    const int count = cairo_region_num_rectangles(dc.clip);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t rect;
        cairo_region_get_rectangle(dc.clip, i, &rect);
        cairo_rectangle(dc.cairo, rect.x, rect.y, rect.width, rect.height);
    }
    // Clips to the union of the rectangles and clears the path. With an empty region the path is
    // empty too, and cairo then lets nothing through.
    cairo_clip(dc.cairo);
    // Edges then cover whole pixels instead of blending with what lies beside them.
    cairo_set_antialias(dc.cairo, CAIRO_ANTIALIAS_NONE);
    // The XOR-style pens draw a visible outline that a second drawing over the same place takes
    // away again only approximately; cairo has no bitwise raster operations.
    if (dc.rop2 == R2_NOTXORPEN || dc.rop2 == R2_XORPEN) cairo_set_operator(dc.cairo, CAIRO_OPERATOR_DIFFERENCE);
}

// Takes back the clip, the operator and the source colour in one step, so nothing carries over
// into the next call.
void EndDrawing(DeviceContext& dc) { cairo_restore(dc.cairo); }

}  // namespace driftglow::win32

using namespace driftglow::win32;
namespace display = driftglow::display;

HDC WINAPI GetDC(HWND hWnd) { return OpenContext(hWnd, nullptr); }

// The window is ignored; the handle alone decides. Returns 0 when it is unknown, for example when
// released twice.
int WINAPI ReleaseDC(HWND, HDC hDC) {
    if (FindDeviceContext(hDC) == nullptr) return 0;
    CloseContext(hDC);
    return 1;
}

HDC WINAPI CreateDCA(LPCSTR pwszDriver, LPCSTR, LPCSTR, const void*) {
    if (pwszDriver == nullptr || std::string(pwszDriver) != "DISPLAY") return nullptr;
    const HDC dc = OpenContext(nullptr, nullptr);
    // If opening failed, the handle is null, no context is found and null is returned.
    if (DeviceContext* context = FindDeviceContext(dc)) context->created = true;
    return dc;
}

// Closes a context the same way ReleaseDC does, wherever it came from.
BOOL WINAPI DeleteDC(HDC hdc) {
    if (FindDeviceContext(hdc) == nullptr) return FALSE;
    CloseContext(hdc);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    Window* window = FindWindowRecord(hWnd);
    if (window == nullptr || lpPaint == nullptr) return nullptr;
    *lpPaint = PAINTSTRUCT{};
    // A window with nothing invalid gets an empty area, so its paint context lets nothing through.
    const RECT area = window->invalid ? window->invalidRect : RECT{};
    const bool erase = window->eraseDue;
    // Both flags are cleared before WM_ERASEBKGND goes out, so an area the handler invalidates
    // stays due for another paint.
    window->invalid = false;
    window->eraseDue = false;
    const HDC dc = OpenContext(hWnd, &area);
    lpPaint->hdc = dc;
    lpPaint->rcPaint = area;
    // TRUE in fErase means the window procedure did not erase the background and the caller still
    // has to.
    if (erase && dc != nullptr)
        lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* lpPaint) {
    if (lpPaint == nullptr) return FALSE;
    // Only the handle in the structure is used; a null one from a BeginPaint that got no context
    // is passed over.
    CloseContext(lpPaint->hdc);
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    // A null window means all of the layer's windows; foreign ones are left out here and refused
    // below.
    if (hWnd == nullptr) {
        for (HWND handle : AllWindows()) {
            if (Window* window = FindWindowRecord(handle); window != nullptr && !window->foreign) {
                InvalidateWindow(*window, nullptr, bErase != FALSE);
            }
        }
        return TRUE;
    }
    Window* window = FindWindowRecord(hWnd);
    if (window == nullptr || window->foreign) return FALSE;
    InvalidateWindow(*window, lpRect, bErase != FALSE);
    return TRUE;
}

// A rectangle that covers just part of the invalid area changes nothing: with 0 to 100 invalid,
// validating 0 to 50 leaves all of it due. The result is TRUE either way.
BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return FALSE;
    // The invalid area is kept as one rectangle: validating a part that covers it clears it.
    if (lpRect == nullptr ||
        (lpRect->left <= window->invalidRect.left && lpRect->top <= window->invalidRect.top &&
         lpRect->right >= window->invalidRect.right && lpRect->bottom >= window->invalidRect.bottom)) {
        window->invalid = false;
        window->eraseDue = false;
    }
    return TRUE;
}

// Only reads the area: it stays invalid until BeginPaint or ValidateRect clears it. The erase
// argument is ignored.
BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
    const Window* window = FindWindowRecord(hWnd);
    if (window == nullptr || !window->invalid) {
        if (lpRect) *lpRect = RECT{};
        return FALSE;
    }
    if (lpRect) *lpRect = window->invalidRect;
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
    const Window* window = FindWindowRecord(hWnd);
    if (window == nullptr) return FALSE;
    // Calls the window procedure straight away instead of waiting for the queue. A hidden window
    // keeps its invalid area for later.
    if (window->invalid && IsWindowVisible(hWnd)) SendMessageA(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

// Answers for the first monitor in the list, whichever context is given. With no monitor known,
// the sizes and the refresh rate are 0.
int WINAPI GetDeviceCaps(HDC, int index) {
    const auto& monitors = display::CurrentMonitors().Monitors();
    const display::Monitor* primary = monitors.empty() ? nullptr : &monitors.front();
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return display::CurrentMonitors().DesktopDpi();
    case HORZRES: return primary ? static_cast<int>(primary->rect.right - primary->rect.left) : 0;
    case VERTRES: return primary ? static_cast<int>(primary->rect.bottom - primary->rect.top) : 0;
    case BITSPIXEL: return primary && primary->current.format != 22 ? 16 : 32;
    case PLANES: return 1;
    case VREFRESH: return primary ? static_cast<int>(primary->current.refreshRate) : 0;
    default: return 0;
    }
}

HGDIOBJ WINAPI GetStockObject(int i) {
    const ULONG_PTR value = kStockBase + static_cast<ULONG_PTR>(i);
    // Only numbers entered in Objects give a handle; a gap such as 9 gives null.
    return TheObjects().stock.count(value) ? reinterpret_cast<HGDIOBJ>(value) : nullptr;
}

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    // Unlike GetSysColor, this refuses an index outside 0 to 30, as no brush exists for it.
    if (nIndex < 0 || nIndex >= kSystemColorCount) return nullptr;
    return reinterpret_cast<HBRUSH>(kSystemBrushBase + static_cast<ULONG_PTR>(nIndex));
}

DWORD WINAPI GetSysColor(int nIndex) { return SystemColor(nIndex); }

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    Objects& all = TheObjects();
    const ULONG_PTR value = all.nextObject;
    all.nextObject += 4;
    // Keeps the three colour bytes and drops the top one.
    all.created[value] = GdiObject{GdiObject::Kind::Brush, color & 0xFFFFFF, false, 1, false};
    return reinterpret_cast<HBRUSH>(value);
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    Objects& all = TheObjects();
    const ULONG_PTR value = all.nextObject;
    all.nextObject += 4;
    // Only PS_NULL changes the pen, by making it hollow; other styles are not stored and draw as a
    // solid line. A width of 0 or less becomes 1.
    all.created[value] =
        GdiObject{GdiObject::Kind::Pen, color & 0xFFFFFF, iStyle == PS_NULL, std::max(1, cWidth), false};
    return reinterpret_cast<HPEN>(value);
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    DeviceContext* dc = FindDeviceContext(hdc);
    const GdiObject* object = FindGdiObject(h);
    if (dc == nullptr || object == nullptr) return nullptr;
    // The object's kind picks the slot, so selecting a pen leaves the brush and font alone.
    HGDIOBJ* slot = object->kind == GdiObject::Kind::Brush ? &dc->brush
                    : object->kind == GdiObject::Kind::Pen ? &dc->pen
                                                           : &dc->font;
    // Returns the previous handle so that the caller can put it back. The slot holds a handle, not
    // the object, so an object deleted while selected is just not found at the next drawing.
    return std::exchange(*slot, h);
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    const GdiObject* object = FindGdiObject(ho);
    if (object == nullptr) return FALSE;
    // Stock objects report success but stay, so shared handles keep working for other users.
    if (!object->stock) TheObjects().created.erase(reinterpret_cast<ULONG_PTR>(ho));
    return TRUE;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = FindDeviceContext(hdc);
    // 0 can mean failure because the valid modes are 1 and 2.
    if (dc == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    return std::exchange(dc->backgroundMode, mode);
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = FindDeviceContext(hdc);
    // RGB leaves the top byte zero, so 0xFFFFFFFF cannot be mistaken for a previous colour made
    // with it.
    return dc ? std::exchange(dc->backgroundColor, color) : 0xFFFFFFFF;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = FindDeviceContext(hdc);
    return dc ? std::exchange(dc->textColor, color) : 0xFFFFFFFF;
}

int WINAPI SetROP2(HDC hdc, int rop2) {
    DeviceContext* dc = FindDeviceContext(hdc);
    // Any value is stored and returned; BeginDrawing gives special treatment to R2_NOTXORPEN and
    // R2_XORPEN only.
    return dc ? std::exchange(dc->rop2, rop2) : 0;
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    DeviceContext* dc = FindDeviceContext(hDC);
    const GdiObject* brush = FindGdiObject(hbr);
    if (dc == nullptr || lprc == nullptr || brush == nullptr || brush->kind != GdiObject::Kind::Brush) return 0;
    // A hollow brush counts as success with nothing drawn.
    if (brush->hollow) return 1;
    BeginDrawing(*dc);
    SetSourceColor(dc->cairo, brush->color);
    cairo_rectangle(dc->cairo, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top);
    cairo_fill(dc->cairo);
    EndDrawing(*dc);
    return 1;
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    if (lprc == nullptr || lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 0;
    // Four strips one pixel thick, all inside the rectangle: for (0, 0, 10, 5) the bottom one
    // covers row 4 and the right one column 9.
    const RECT edges[] = {{lprc->left, lprc->top, lprc->right, lprc->top + 1},
                          {lprc->left, lprc->bottom - 1, lprc->right, lprc->bottom},
                          {lprc->left, lprc->top, lprc->left + 1, lprc->bottom},
                          {lprc->right - 1, lprc->top, lprc->right, lprc->bottom}};
    for (const RECT& edge : edges) {
        // An unknown context or a handle that is no brush fails at the first edge, before anything
        // is drawn.
        if (!FillRect(hDC, &edge, hbr)) return 0;
    }
    return 1;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDeviceContext(hdc);
    if (dc == nullptr) return FALSE;
    // Either object may be null if it was deleted while selected; its part of the drawing is then
    // left out.
    const GdiObject* brush = FindGdiObject(dc->brush);
    const GdiObject* pen = FindGdiObject(dc->pen);
    BeginDrawing(*dc);
    // The inside is filled first over the full rectangle; done after the outline, it would paint
    // over it.
    if (brush != nullptr && !brush->hollow) {
        SetSourceColor(dc->cairo, brush->color);
        cairo_rectangle(dc->cairo, left, top, right - left, bottom - top);
        cairo_fill(dc->cairo);
    }
    if (pen != nullptr && !pen->hollow) {
        // A pen of width w draws centred on the rectangle's edge, inside the right and bottom.
        const double half = pen->width / 2.0;
        SetSourceColor(dc->cairo, pen->color);
        cairo_set_line_width(dc->cairo, pen->width);
        // For a pen of width 1 on (0, 0, 10, 10) the path runs from 0.5 to 9.5, and the stroke
        // covers exactly 0 to 10.
        cairo_rectangle(dc->cairo, left + half, top + half, right - left - 2 * half, bottom - top - 2 * half);
        cairo_stroke(dc->cairo);
    }
    EndDrawing(*dc);
    return TRUE;
}

// Cuts the rectangle out of the context's own region, which later drawing calls read; nothing here
// puts it back, so it lasts until the context is closed.
int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDeviceContext(hdc);
    if (dc == nullptr) return ERROR;
    const cairo_rectangle_int_t excluded{left, top, right - left, bottom - top};
    // An empty or reversed rectangle leaves the clip as it was.
    if (excluded.width > 0 && excluded.height > 0) cairo_region_subtract_rectangle(dc->clip, &excluded);
    const int count = cairo_region_num_rectangles(dc->clip);
    // Cutting off the left half of a single rectangle leaves one, a simple region; cutting a hole
    // in its middle leaves several, a complex one.
    return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}
