// Present on x11, two ways. A GPU's picture is blitted onto the window's EGL surface (scaled to
// the client area, with black bars when a full-screen image keeps its aspect ratio) and swapped;
// the device's context stays current with that surface afterwards, so the next frame's present
// needs no context switch. A software renderer's picture is in main memory already: it is read
// out of its texture and put into the window (through shared memory where the server offers it,
// else XPutImage), which is what the renderer's own swap does, without the full-window shader
// pass that a GL blit costs it. The device itself only ever draws into framebuffer objects.
#include <epoxy/gl.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

#include "platform/display/testing.h"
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
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer_);
    }
    ~SavedState() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer_));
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
    GLint renderbuffer_ = 0;
    GLboolean scissor_ = GL_FALSE;
    GLboolean srgb_ = GL_FALSE;
    GLfloat clear_[4] = {};
    GLboolean mask_[4] = {};
};

testing::SoftwarePictureWay softwarePictureWay = testing::SoftwarePictureWay::Chosen;

// Pixels are read as 32-bit words in this machine's byte order.
const int kNativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// Blits never write outside the target, in every channel, without sRGB conversion.
void PrepareBlit() {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace

void X11Backend::Present(HWND handle, const PresentedImage& image) {
    const auto found = windows_.find(handle);
    const EGLContext context = eglGetCurrentContext();
    if (found == windows_.end() || context == EGL_NO_CONTEXT) return;
    if (image.SoftwareRendered() && softwarePictureWay != testing::SoftwarePictureWay::Swapped && PutsPictures()) {
        found->second.pacer.Wait(RefreshRate(found->second), image.SwapInterval());
        PutPicture(found->second, image);
    } else {
        SwapPicture(found->second, image, context);
    }
}

// The refresh rate of the monitor under a top-level window's centre; children (previews, hack
// windows) and windows off every monitor go by the primary monitor, which comes first.
unsigned X11Backend::RefreshRate(const NativeWindow& window) const {
    if (monitors_.empty()) return 0;
    const RECT& r = window.configured;
    const LONG x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    for (const Monitor& monitor : monitors_) {
        if (window.topLevel && x >= monitor.rect.left && x < monitor.rect.right && y >= monitor.rect.top &&
            y < monitor.rect.bottom) {
            return monitor.current.refreshRate;
        }
    }
    return monitors_.front().current.refreshRate;
}

// Pixels read as 32-bit words 0xAARRGGBB fit a 24-bit true-colour visual with these masks.
bool X11Backend::PutsPictures() const {
    return visual_ != nullptr && depth_ == 24 && visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 &&
           visual_->blue_mask == 0xFF;
}

void X11Backend::PutPicture(NativeWindow& window, const PresentedImage& image) {
    const Placement place = Place(image.Width(), image.Height(), window.width, window.height, image.KeepAspect());
    if (place.width <= 0 || place.height <= 0) return;
    const auto width = static_cast<unsigned>(place.width);
    const auto height = static_cast<unsigned>(place.height);
    const bool shared = softwarePictureWay != testing::SoftwarePictureWay::Sent && SharedPictureReady(width, height);
    if (!shared) picturePixels_.resize(static_cast<std::size_t>(width) * height);
    {
        SavedState saved;
        GLuint framebuffers[2] = {};
        glGenFramebuffers(2, framebuffers);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image.GlTexture(), 0);
        GLuint scaled = 0;
        if (width != image.Width() || height != image.Height()) {
            // Scaled by the renderer into a picture of the placed size first.
            glGenRenderbuffers(1, &scaled);
            glBindRenderbuffer(GL_RENDERBUFFER, scaled);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, place.width, place.height);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaled);
            PrepareBlit();
            glBlitFramebuffer(0, 0, static_cast<GLint>(image.Width()), static_cast<GLint>(image.Height()), 0, 0, place.width,
                              place.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
        }
        // Row 0 is the top row, as X wants it.
        glReadPixels(0, 0, place.width, place.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     shared ? static_cast<void*>(sharedPicture_->data) : picturePixels_.data());
        glDeleteFramebuffers(2, framebuffers);
        if (scaled != 0) glDeleteRenderbuffers(1, &scaled);
    }
    if (pictureGc_ == nullptr) pictureGc_ = XCreateGC(display_, window.id, 0, nullptr);
    if (shared) {
        XShmPutImage(display_, window.id, pictureGc_, sharedPicture_, 0, 0, place.x, place.y, width, height, x11::kFalse);
        sharedPending_ = true;
    } else if (XImage* picture = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                              reinterpret_cast<char*>(picturePixels_.data()), width, height, 32, 0)) {
        // The words are in this machine's order; Xlib converts them for the server if need be.
        picture->byte_order = kNativeByteOrder;
        XPutImage(display_, window.id, pictureGc_, picture, 0, 0, place.x, place.y, width, height);
        picture->data = nullptr;
        XDestroyImage(picture);
    }
    // The bars beside a picture that keeps its aspect ratio.
    XSetForeground(display_, pictureGc_, 0);
    const int right = place.x + place.width;
    const int bottom = place.y + place.height;
    if (place.x > 0) XFillRectangle(display_, window.id, pictureGc_, 0, 0, static_cast<unsigned>(place.x), window.height);
    if (right < static_cast<int>(window.width)) {
        XFillRectangle(display_, window.id, pictureGc_, right, 0, window.width - static_cast<unsigned>(right), window.height);
    }
    if (place.y > 0) XFillRectangle(display_, window.id, pictureGc_, 0, 0, window.width, static_cast<unsigned>(place.y));
    if (bottom < static_cast<int>(window.height)) {
        XFillRectangle(display_, window.id, pictureGc_, 0, bottom, window.width, window.height - static_cast<unsigned>(bottom));
    }
    XFlush(display_);
}

bool X11Backend::SharedPictureReady(unsigned width, unsigned height) {
    if (!sharedChecked_) {
        sharedChecked_ = true;
        // The server must read our words as they are: same byte order, same machine.
        sharedUsable_ = XShmQueryExtension(display_) && ImageByteOrder(display_) == kNativeByteOrder;
    }
    if (!sharedUsable_) return false;
    // The server may still be reading the last picture.
    if (sharedPending_) {
        XSync(display_, x11::kFalse);
        sharedPending_ = false;
    }
    if (sharedPicture_ != nullptr && static_cast<unsigned>(sharedPicture_->width) == width &&
        static_cast<unsigned>(sharedPicture_->height) == height) {
        return true;
    }
    ReleaseSharedPicture();
    sharedPicture_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &sharedSegment_,
                                     width, height);
    if (sharedPicture_ == nullptr || sharedPicture_->bits_per_pixel != 32 ||
        sharedPicture_->bytes_per_line != static_cast<int>(width * 4)) {
        ReleaseSharedPicture();
        sharedUsable_ = false;
        return false;
    }
    sharedSegment_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(width) * height * 4, IPC_CREAT | 0600);
    sharedSegment_.shmaddr = sharedSegment_.shmid >= 0 ? static_cast<char*>(shmat(sharedSegment_.shmid, nullptr, 0))
                                                       : reinterpret_cast<char*>(-1);
    bool attached = sharedSegment_.shmaddr != reinterpret_cast<char*>(-1);
    if (attached) {
        sharedPicture_->data = sharedSegment_.shmaddr;
        sharedSegment_.readOnly = x11::kFalse;
        // A server elsewhere (or one that refuses) cannot attach it.
        x11::ErrorTrap trap(display_);
        attached = XShmAttach(display_, &sharedSegment_) && !trap.Failed();
    }
    // Gone once both sides let go, however the process ends.
    if (sharedSegment_.shmid >= 0) shmctl(sharedSegment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (sharedSegment_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(sharedSegment_.shmaddr);
        sharedSegment_ = XShmSegmentInfo{};
        ReleaseSharedPicture();
        sharedUsable_ = false;
        return false;
    }
    return true;
}

void X11Backend::ReleaseSharedPicture() {
    if (sharedPicture_ == nullptr) return;
    if (sharedPicture_->data != nullptr) {
        XShmDetach(display_, &sharedSegment_);
        XSync(display_, x11::kFalse);
        shmdt(sharedSegment_.shmaddr);
        sharedPicture_->data = nullptr;
    }
    XDestroyImage(sharedPicture_);
    sharedPicture_ = nullptr;
    sharedSegment_ = XShmSegmentInfo{};
    sharedPending_ = false;
}

void X11Backend::SwapPicture(NativeWindow& window, const PresentedImage& image, EGLContext context) {
    if (egl_ == EGL_NO_DISPLAY || config_ == nullptr) return;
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
        PrepareBlit();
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

void testing::SetSoftwarePictureWay(testing::SoftwarePictureWay way) { softwarePictureWay = way; }

}  // namespace driftglow::display
