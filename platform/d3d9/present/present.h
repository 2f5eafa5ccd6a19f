// Showing a device's back buffer in a window. A GPU's frame is blitted onto the window's surface
// and swapped; a software renderer's is read into the memory the display hands out, scaled to the
// window by the renderer on the way, or, when it is in main memory already (a software renderer's
// frame finished by the CPU), copied or scaled there by the CPU as the renderer would scale it.
// The framebuffers, the scaling renderbuffer and the CPU scale's tables are kept from frame to
// frame; the device drops its presenter when its back buffer is rebuilt.
#pragma once

#include <epoxy/gl.h>

#include "platform/display/surfaces.h"
#include "present/picture_scale.h"
#include "platform/win32/win_types.h"

namespace driftglow::d3d9 {

class GlContext;
class Surface;

// A finished back buffer (row 0 the top row) and how it is to be shown.
struct PresentedPicture {
    const Surface* surface = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    bool keepAspect = false;  // full screen: black bars rather than stretching
    int swapInterval = 1;     // refreshes to wait for, 0 for none
    bool softwareRendered = false;
};

class Presenter {
public:
    explicit Presenter(GlContext& context);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Leaves the context's framebuffer bindings changed; the device binds its own again.
    void Present(HWND window, const PresentedPicture& picture);

private:
    void CopyPicture(HWND window, const std::uint32_t* pixels, const PresentedPicture& picture,
                     const display::Placement& place);
    void PutPicture(HWND window, const PresentedPicture& picture, const display::Placement& place);
    void SwapPicture(HWND window, const PresentedPicture& picture, const display::Placement& place);
    void BindSource(GLuint texture);
    void BindScaled(unsigned width, unsigned height);
    void PrepareBlit();

    GlContext& context_;
    GLuint source_ = 0;
    GLuint sourceTexture_ = 0;
    GLuint scaled_ = 0;
    GLuint scaledStorage_ = 0;
    unsigned scaledWidth_ = 0;
    unsigned scaledHeight_ = 0;
    PictureScaler scaler_;
};

}  // namespace driftglow::d3d9
