// Where pictures reach the screen: presented frames and what GDI draws.
//
// A presented frame comes one of two ways. A GPU's goes through the window's EGL surface: the
// caller makes it current, draws into framebuffer 0 and swaps. A software renderer's picture is
// in main memory already, so it is handed over as pixels, which is what the renderer's own swap
// would do without a full-window pass over them.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

struct _cairo_surface;

namespace driftglow::display {

// Where a picture lands in a window, in window pixels from the top left; the rest of the window
// is black.
struct Placement {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned windowWidth = 0;
    unsigned windowHeight = 0;
};

// A picture scaled to a window: full-screen pictures keep their aspect ratio (black bars),
// windowed ones stretch to the client area.
Placement FitPicture(unsigned width, unsigned height, unsigned windowWidth, unsigned windowHeight, bool keepAspect);

class Surfaces {
public:
    // Where a width x height picture goes in the window; false when the window has no surface.
    virtual bool PlacePicture(HWND window, unsigned width, unsigned height, bool keepAspect,
                              Placement& placement) const = 0;

    // Whether pictures are handed over as pixels: a software renderer's, where the display can
    // show them so.
    virtual bool TakesPictures(bool softwareRendered) const = 0;
    // Room for the window's next picture, width x height words 0xAARRGGBB, top row first; null
    // when there is none. It stays valid until ShowPicture.
    virtual std::uint32_t* PictureBuffer(HWND window, unsigned width, unsigned height) = 0;
    // Shows the picture at its placement, no sooner than `interval` refreshes after the last one
    // (0: at once).
    virtual void ShowPicture(HWND window, const Placement& placement, int interval) = 0;

    // Makes the window's EGL surface current with the current context; false when it cannot.
    virtual bool MakeSurfaceCurrent(HWND window) = 0;
    // Swaps it, waiting for `interval` vertical retraces.
    virtual void SwapSurface(HWND window, int interval) = 0;

    // The surface GDI draws on: the window's client area (resized to width x height when it
    // changed), or with a null window the whole screen. Owned by the display.
    virtual _cairo_surface* DrawingSurface(HWND window, unsigned width, unsigned height) = 0;
    // Makes what GDI drew visible.
    virtual void FlushDrawing(HWND window) = 0;

protected:
    ~Surfaces() = default;
};

// The surfaces of the process's display.
Surfaces& CurrentSurfaces();

}  // namespace driftglow::display
