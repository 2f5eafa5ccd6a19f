// Present on x11: the back buffer is blitted onto the window's EGL surface (scaled to the client
// area, with black bars when a full-screen image keeps its aspect ratio) and swapped. The
// device's context stays current with that surface afterwards, so the next frame's present
// needs no context switch; the device itself only ever draws into framebuffer objects.
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/display/x11_backend.h"

namespace driftglow::display {
namespace {

struct Placement {
    GLint x, y, width, height;
};

// Where the image lands in a window of the given size, in window pixels from the top left.
Placement Place(unsigned imageWidth, unsigned imageHeight, unsigned windowWidth, unsigned windowHeight, bool keepAspect) {
    if (!keepAspect || imageWidth == 0 || imageHeight == 0) {
        return Placement{0, 0, static_cast<GLint>(windowWidth), static_cast<GLint>(windowHeight)};
    }
    const double scale = std::min(static_cast<double>(windowWidth) / imageWidth, static_cast<double>(windowHeight) / imageHeight);
    const auto width = static_cast<GLint>(imageWidth * scale + 0.5);
    const auto height = static_cast<GLint>(imageHeight * scale + 0.5);
    return Placement{(static_cast<GLint>(windowWidth) - width) / 2, (static_cast<GLint>(windowHeight) - height) / 2, width, height};
}

// The GL state the blit touches, put back afterwards so the device's own state cache holds.
class SavedState {
public:
    SavedState() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
        scissor_ = glIsEnabled(GL_SCISSOR_TEST);
        srgb_ = glIsEnabled(GL_FRAMEBUFFER_SRGB);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_);
        glGetBooleanv(GL_COLOR_WRITEMASK, mask_);
    }
    ~SavedState() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
        if (scissor_) glEnable(GL_SCISSOR_TEST);
        if (srgb_) glEnable(GL_FRAMEBUFFER_SRGB);
        glClearColor(clear_[0], clear_[1], clear_[2], clear_[3]);
        glColorMask(mask_[0], mask_[1], mask_[2], mask_[3]);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    GLint draw_ = 0;
    GLint read_ = 0;
    GLboolean scissor_ = GL_FALSE;
    GLboolean srgb_ = GL_FALSE;
    GLfloat clear_[4] = {};
    GLboolean mask_[4] = {};
};

}  // namespace

void X11Backend::Present(HWND handle, const PresentedImage& image) {
    const auto found = windows_.find(handle);
    const EGLContext context = eglGetCurrentContext();
    if (found == windows_.end() || egl_ == EGL_NO_DISPLAY || config_ == nullptr || context == EGL_NO_CONTEXT) return;
    NativeWindow& window = found->second;
    if (window.surface == EGL_NO_SURFACE) {
        window.surface = eglCreateWindowSurface(egl_, config_, static_cast<EGLNativeWindowType>(window.id), nullptr);
        if (window.surface == EGL_NO_SURFACE) return;
    }
    if (eglGetCurrentSurface(EGL_DRAW) != window.surface &&
        !eglMakeCurrent(egl_, window.surface, window.surface, context)) {
        return;
    }
    if (window.swapInterval != image.SwapInterval()) {
        window.swapInterval = image.SwapInterval();
        eglSwapInterval(egl_, window.swapInterval);
    }
    const unsigned width = image.Width();
    const unsigned height = image.Height();
    const Placement place = Place(width, height, window.width, window.height, image.KeepAspect());
    {
        SavedState saved;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A context first made current without a surface has no draw buffer for the window.
        glDrawBuffer(GL_BACK);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_FRAMEBUFFER_SRGB);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (place.x > 0 || place.y > 0) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        GLuint source = 0;
        glGenFramebuffers(1, &source);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image.GlTexture(), 0);
        // Row 0 of the image is its top row; the window's GL rows count from the bottom.
        const GLint top = static_cast<GLint>(window.height) - place.y;
        const bool sameSize = place.width == static_cast<GLint>(width) && place.height == static_cast<GLint>(height);
        glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), place.x, top, place.x + place.width,
                          top - place.height, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        glDeleteFramebuffers(1, &source);
    }
    eglSwapBuffers(egl_, window.surface);
    XFlush(display_);
}

}  // namespace driftglow::display
