// DrawTextA and TextOutA: Pango lays the text out in the system's sans face, cairo draws it.
#include <algorithm>
#include <string>

#include "platform/display/monitors.h"
#include "gdi_context.h"

#include <pango/pangocairo.h>
// GLib's own TRUE and FALSE macros would shadow the layer's constants.
#undef TRUE
#undef FALSE

namespace driftglow::win32 {
namespace {

// Without DT_NOPREFIX "&x" shows as x (the mnemonic marker) and "&&" as a single "&".
std::string VisibleText(LPCSTR text, int length, UINT format) {
    // A negative length means the text ends at its terminating zero; any other length copies
    // exactly that many bytes.
    std::string source = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
    if (format & DT_NOPREFIX) return source;
    std::string shown;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Skipping the marker and then copying the next byte unseen handles both cases: "A&&B &C"
        // gives "A&B C". A '&' at the very end has nothing to mark and is kept.
        if (source[i] == '&' && i + 1 < source.size()) ++i;
        shown += source[i];
    }
    return shown;
}

// The caller owns the returned layout and must unref it, as DrawTextA and TextOutA do.
PangoLayout* MakeLayout(const DeviceContext& dc, const std::string& text) {
    PangoLayout* layout = pango_cairo_create_layout(dc.cairo);
    pango_cairo_context_set_resolution(pango_layout_get_context(layout), 96.0);
    // For a font, GdiObject's width field carries the text height; without a font object 11 is
    // used.
    const GdiObject* font = FindGdiObject(dc.font);
    PangoFontDescription* description = pango_font_description_from_string("Sans");
    // The font's height is in pixels at the desktop's DPI.
    const double pixels = (font ? font->width : 11) * display::CurrentMonitors().DesktopDpi() / 96.0;
    // An absolute size bypasses the point-to-pixel conversion. Pango counts in 1/PANGO_SCALE, so
    // 11 at 144 DPI is 16.5 pixels, passed as 16896.
    pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // Invalid UTF-8 (8-bit texts) is shown byte by byte as Latin-1.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        gchar* converted =
            g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
        // With -1 the converted text is read up to its first zero byte. A failed conversion gives
        // an empty layout, and g_free accepts null.
        pango_layout_set_text(layout, converted ? converted : "", -1);
        g_free(converted);
    }
    return layout;
}

// The point (x, y) is the layout's top left corner, not the baseline. The clip must be final
// before this call, because BeginDrawing applies it.
void DrawLayout(DeviceContext& dc, PangoLayout* layout, double x, double y) {
    BeginDrawing(dc);
    if (dc.backgroundMode == OPAQUE) {
        PangoRectangle logical;
        // The logical rectangle may start right of x: an 80 pixel line centred by Pango in a width
        // of 200 has logical.x 60, so the offset must be added for the background to lie under the
        // text.
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        SetSourceColor(dc.cairo, dc.backgroundColor);
        cairo_rectangle(dc.cairo, x + logical.x, y + logical.y, logical.width, logical.height);
        cairo_fill(dc.cairo);
    }
    SetSourceColor(dc.cairo, dc.textColor);
    cairo_move_to(dc.cairo, x, y);
    pango_cairo_show_layout(dc.cairo, layout);
    EndDrawing(dc);
}

}  // namespace
}  // namespace driftglow::win32

using namespace driftglow::win32;

// Lays the text out, measures it, then either reports the size in the rectangle (DT_CALCRECT) or
// places and draws it. Returns the text height in pixels, or 0 for an unknown DC or a null
// pointer.
int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    DeviceContext* dc = FindDeviceContext(hdc);
    if (dc == nullptr || lpchText == nullptr || lprc == nullptr) return 0;
    PangoLayout* layout = MakeLayout(*dc, VisibleText(lpchText, cchText, format));
    const int width = std::max(0, static_cast<int>(lprc->right - lprc->left));
    // DT_SINGLELINE overrides wrapping. Unwrapped layouts keep Pango's width of -1, which the
    // placement below tests.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                       : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_LEFT);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    const int height = logical.height;
    // Measuring keeps left and top, moves right and bottom to fit the text, and draws nothing.
    if (format & DT_CALCRECT) {
        lprc->right = lprc->left + logical.width;
        lprc->bottom = lprc->top + height;
        g_object_unref(layout);
        return height;
    }
    double x = lprc->left;
    // For a rectangle from 10 to 110 and text 40 wide, centring gives x = 40 and right alignment
    // 70. Wrapped layouts are already aligned by Pango, so shifting x as well would move them
    // twice.
    if (pango_layout_get_width(layout) < 0) {
        // Unwrapped text is aligned within the rectangle by hand: Pango aligns only in a width.
        if (format & DT_CENTER) x = lprc->left + (width - logical.width) / 2.0;
        if (format & DT_RIGHT) x = lprc->right - logical.width;
    }
    double y = lprc->top;
    // With top 20, bottom 50 and height 15, DT_VCENTER gives y = 27 and DT_BOTTOM 35; DT_BOTTOM
    // wins if both are set.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = lprc->top + ((lprc->bottom - lprc->top) - height) / 2;
        if (format & DT_BOTTOM) y = lprc->bottom - height;
    }
    if (!(format & DT_NOCLIP)) {
        const cairo_rectangle_int_t bounds{lprc->left, lprc->top, width,
                                           std::max(0, static_cast<int>(lprc->bottom - lprc->top))};
        // The intersection changes the region in place, so a copy is kept and put back after
        // drawing. The DC then holds a different region pointer than before the call.
        cairo_region_t* saved = cairo_region_copy(dc->clip);
        cairo_region_intersect_rectangle(dc->clip, &bounds);
        DrawLayout(*dc, layout, x, y);
        cairo_region_destroy(dc->clip);
        dc->clip = saved;
    } else {
        DrawLayout(*dc, layout, x, y);
    }
    g_object_unref(layout);
    return height;
}

// Draws at (x, y) with no '&' handling and no clip beyond the DC's own. A negative count is taken
// as 0.
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    DeviceContext* dc = FindDeviceContext(hdc);
    if (dc == nullptr || lpString == nullptr) return FALSE;
    PangoLayout* layout = MakeLayout(*dc, std::string(lpString, static_cast<std::size_t>(std::max(0, c))));
    DrawLayout(*dc, layout, x, y);
    g_object_unref(layout);
    return TRUE;
}
