// Device contexts and GDI objects inside the layer, shared by the drawing and the text calls.
#pragma once

#include <cairo.h>

#include <vector>

#include "platform/win32/gdi.h"

namespace driftglow::win32 {

struct GdiObject {
    enum class Kind { Brush, Pen, Font } kind = Kind::Brush;
    COLORREF color = 0;
    bool hollow = false;  // NULL_BRUSH, NULL_PEN
    int width = 1;
    bool stock = false;
};

struct DeviceContext {
    HWND window = nullptr;  // null for the screen
    bool created = false;   // CreateDCA, released by DeleteDC
    cairo_t* cairo = nullptr;
    cairo_region_t* clip = nullptr;  // in the DC's coordinates
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    int backgroundMode = OPAQUE;
    COLORREF backgroundColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int rop2 = R2_COPYPEN;
};

DeviceContext* FindDeviceContext(HDC dc);
// The object behind a handle, including stock objects and system colours given as COLOR_x + 1.
const GdiObject* FindGdiObject(HGDIOBJ object);
// Starts a drawing operation: saves the cairo state and applies the clip and raster operation.
void BeginDrawing(DeviceContext& dc);
void EndDrawing(DeviceContext& dc);
void SetSourceColor(cairo_t* cairo, COLORREF color);

}  // namespace driftglow::win32
