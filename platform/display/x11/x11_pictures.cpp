// Pictures and window surfaces on x11. A GPU's frame is drawn by the caller onto the window's EGL
// surface and swapped; the caller's context stays current with that surface afterwards, so the
// next frame needs no context switch. A software renderer's picture comes as pixels and goes
// into the window through shared memory where the server offers it, else XPutImage, which is
// what the renderer's own swap does.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>

#include "x11/x11_backend.h"

namespace driftglow::display {
namespace {

// Pixels are read as 32-bit words in this machine's byte order.
const int kNativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

}  // namespace

bool X11Backend::PlacePicture(HWND handle, unsigned width, unsigned height, bool keepAspect,
                              Placement& placement) const {
    const auto found = windows_.find(handle);
    if (found == windows_.end()) return false;
    placement = FitPicture(width, height, found->second.width, found->second.height, keepAspect);
    return true;
}

bool X11Backend::TakesPictures(bool softwareRendered) const {
    return softwareRendered && pictureWay_ != PictureWay::Swapped && PutsPictures();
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

std::uint32_t* X11Backend::PictureBuffer(HWND handle, unsigned width, unsigned height) {
    if (windows_.find(handle) == windows_.end() || width == 0 || height == 0) return nullptr;
    pictureWidth_ = width;
    pictureHeight_ = height;
    pictureShared_ = pictureWay_ != PictureWay::Sent && SharedPictureReady(width, height);
    if (pictureShared_) return reinterpret_cast<std::uint32_t*>(sharedPicture_->data);
    picturePixels_.resize(static_cast<std::size_t>(width) * height);
    return picturePixels_.data();
}

void X11Backend::ShowPicture(HWND handle, const Placement& place, int interval) {
    const auto found = windows_.find(handle);
    if (found == windows_.end() || place.width != pictureWidth_ || place.height != pictureHeight_) return;
    NativeWindow& window = found->second;
    window.pacer.Wait(RefreshRate(window), interval);
    const unsigned width = place.width;
    const unsigned height = place.height;
    if (pictureGc_ == nullptr) pictureGc_ = XCreateGC(display_, window.id, 0, nullptr);
    if (pictureShared_) {
        XShmPutImage(display_, window.id, pictureGc_, sharedPicture_, 0, 0, place.x, place.y, width, height,
                     x11::kFalse);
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
    const int right = place.x + static_cast<int>(width);
    const int bottom = place.y + static_cast<int>(height);
    if (place.x > 0)
        XFillRectangle(display_, window.id, pictureGc_, 0, 0, static_cast<unsigned>(place.x), window.height);
    if (right < static_cast<int>(window.width)) {
        XFillRectangle(display_, window.id, pictureGc_, right, 0, window.width - static_cast<unsigned>(right),
                       window.height);
    }
    if (place.y > 0)
        XFillRectangle(display_, window.id, pictureGc_, 0, 0, window.width, static_cast<unsigned>(place.y));
    if (bottom < static_cast<int>(window.height)) {
        XFillRectangle(display_, window.id, pictureGc_, 0, bottom, window.width,
                       window.height - static_cast<unsigned>(bottom));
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
    sharedPicture_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                                     &sharedSegment_, width, height);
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

bool X11Backend::MakeSurfaceCurrent(HWND handle) {
    const auto found = windows_.find(handle);
    const EGLContext context = eglGetCurrentContext();
    if (found == windows_.end() || context == EGL_NO_CONTEXT || egl_ == EGL_NO_DISPLAY || config_ == nullptr)
        return false;
    NativeWindow& window = found->second;
    if (window.surface == EGL_NO_SURFACE) {
        window.surface = eglCreateWindowSurface(egl_, config_, static_cast<EGLNativeWindowType>(window.id), nullptr);
        if (window.surface == EGL_NO_SURFACE) return false;
    }
    return eglGetCurrentSurface(EGL_DRAW) == window.surface ||
           eglMakeCurrent(egl_, window.surface, window.surface, context);
}

void X11Backend::SwapSurface(HWND handle, int interval) {
    const auto found = windows_.find(handle);
    if (found == windows_.end() || found->second.surface == EGL_NO_SURFACE) return;
    NativeWindow& window = found->second;
    if (window.swapInterval != interval) {
        window.swapInterval = interval;
        eglSwapInterval(egl_, window.swapInterval);
    }
    eglSwapBuffers(egl_, window.surface);
    XFlush(display_);
}

}  // namespace driftglow::display
