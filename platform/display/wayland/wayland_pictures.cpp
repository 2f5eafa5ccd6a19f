// Pictures and window surfaces on wayland. A software renderer's picture is written straight into
// a wl_shm buffer of the window's size (into memory beside it when bars are needed, then copied
// in); each window has a few such buffers, reused once the compositor releases them. GDI draws
// into an image of the window and is shown the same way. A GPU's frame goes through an EGL
// surface on a wl_egl_window. Both are paced to the output's refresh by us, not by frame
// callbacks, so a window the compositor does not show never blocks the loop.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "wayland/wayland_backend.h"

namespace driftglow::display {
namespace {

using Buffer = WaylandBackend::Buffer;

void Released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener = [] {
    wl_buffer_listener listener{};
    listener.release = Released;
    return listener;
}();

void Destroy(Buffer& buffer) {
    if (buffer.buffer) wl_buffer_destroy(buffer.buffer);
    if (buffer.pixels) munmap(buffer.pixels, buffer.bytes);
    buffer = Buffer{};
}

bool Make(Buffer& buffer, wl_shm* shm, wl_event_queue* releases, unsigned width, unsigned height) {
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    const int fd = memfd_create("driftglow-picture", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                       ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    // Words 0xXXRRGGBB in this machine's order, as the renderer reads its pixels back.
    buffer.buffer =
        wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                  static_cast<std::int32_t>(width * 4), WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    buffer.pixels = static_cast<std::uint32_t*>(memory);
    buffer.bytes = bytes;
    buffer.width = width;
    buffer.height = height;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer.buffer), releases);
    wl_buffer_add_listener(buffer.buffer, &kBufferListener, &buffer);
    return true;
}

}  // namespace

bool WaylandBackend::PlacePicture(HWND handle, unsigned width, unsigned height, bool keepAspect,
                                  Placement& placement) const {
    const NativeWindow* window = Find(handle);
    // Nothing may be shown before the compositor has configured the window.
    if (window == nullptr || !window->configured) return false;
    placement = FitPicture(width, height, window->width, window->height, keepAspect);
    return true;
}

// The compositor may still hold every buffer: its releases are on their way. They come on a
// queue of their own, so waiting for them dispatches nothing else: a configure that arrived
// meanwhile waits for the event loop and cannot resize the window under a picture being shown.
WaylandBackend::Buffer* WaylandBackend::FreeBuffer(NativeWindow& window, unsigned width, unsigned height) {
    wl_display_dispatch_queue_pending(display_, releases_);
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (Buffer& buffer : window.buffers) {
            if (buffer.busy) continue;
            if (buffer.buffer != nullptr && buffer.width == width && buffer.height == height) return &buffer;
            Destroy(buffer);
            return Make(buffer, shm_, releases_, width, height) ? &buffer : nullptr;
        }
        if (wl_display_roundtrip_queue(display_, releases_) < 0) return nullptr;
    }
    return nullptr;
}

void WaylandBackend::DestroyBuffers(NativeWindow& window) {
    for (Buffer& buffer : window.buffers) Destroy(buffer);
    window.picture = nullptr;
}

void WaylandBackend::Commit(NativeWindow& window, Buffer& buffer) {
    wl_surface_attach(window.surface, buffer.buffer, 0, 0);
    wl_surface_damage(window.surface, 0, 0, INT_MAX, INT_MAX);
    buffer.busy = true;
    wl_surface_commit(window.surface);
    wl_display_flush(display_);
}

std::uint32_t* WaylandBackend::PictureBuffer(HWND handle, unsigned width, unsigned height) {
    NativeWindow* window = Find(handle);
    if (window == nullptr || !window->configured || width == 0 || height == 0) return nullptr;
    window->picture = nullptr;
    window->staging.clear();
    if (width == window->width && height == window->height) {
        window->picture = FreeBuffer(*window, width, height);
        return window->picture ? window->picture->pixels : nullptr;
    }
    window->staging.resize(static_cast<std::size_t>(width) * height);
    return window->staging.data();
}

void WaylandBackend::ShowPicture(HWND handle, const Placement& place, int interval) {
    NativeWindow* window = Find(handle);
    if (window == nullptr || !window->configured) return;
    Buffer* buffer = window->picture;
    if (buffer == nullptr) {
        // A picture beside bars: copied into a whole window's buffer.
        if (window->staging.size() != static_cast<std::size_t>(place.width) * place.height) return;
        buffer = FreeBuffer(*window, window->width, window->height);
        if (buffer == nullptr) return;
        std::fill(buffer->pixels, buffer->pixels + static_cast<std::size_t>(buffer->width) * buffer->height, 0u);
        const unsigned columns =
            std::min(place.width, buffer->width - std::min(buffer->width, static_cast<unsigned>(std::max(0, place.x))));
        for (unsigned row = 0; row < place.height; ++row) {
            const long y = place.y + static_cast<long>(row);
            if (y < 0 || y >= static_cast<long>(buffer->height)) continue;
            std::memcpy(buffer->pixels + static_cast<std::size_t>(y) * buffer->width + std::max(0, place.x),
                        window->staging.data() + static_cast<std::size_t>(row) * place.width, columns * 4u);
        }
    } else if (buffer->width != place.width || buffer->height != place.height) {
        return;
    }
    window->picture = nullptr;
    window->pacer.Wait(RefreshRate(*window), interval);
    Commit(*window, *buffer);
}

unsigned WaylandBackend::RefreshRate(const NativeWindow& window) const {
    return monitors_.empty() ? 0 : monitors_[MonitorIndexFor(window.requested)].current.refreshRate;
}

bool WaylandBackend::MakeSurfaceCurrent(HWND handle) {
    NativeWindow* window = Find(handle);
    const EGLContext context = eglGetCurrentContext();
    if (window == nullptr || !window->configured || context == EGL_NO_CONTEXT || config_ == nullptr) return false;
    if (window->eglSurface == EGL_NO_SURFACE) {
        window->eglWindow =
            wl_egl_window_create(window->surface, static_cast<int>(window->width), static_cast<int>(window->height));
        if (window->eglWindow == nullptr) return false;
        window->eglSurface =
            eglCreateWindowSurface(egl_, config_, reinterpret_cast<EGLNativeWindowType>(window->eglWindow), nullptr);
        if (window->eglSurface == EGL_NO_SURFACE) {
            wl_egl_window_destroy(window->eglWindow);
            window->eglWindow = nullptr;
            return false;
        }
        if (!eglMakeCurrent(egl_, window->eglSurface, window->eglSurface, context)) return false;
        // Paced by us: a swap that waited for the compositor's frame callback would block for as
        // long as the window is out of view.
        eglSwapInterval(egl_, 0);
        return true;
    }
    return eglGetCurrentSurface(EGL_DRAW) == window->eglSurface ||
           eglMakeCurrent(egl_, window->eglSurface, window->eglSurface, context);
}

void WaylandBackend::SwapSurface(HWND handle, int interval) {
    NativeWindow* window = Find(handle);
    if (window == nullptr || window->eglSurface == EGL_NO_SURFACE) return;
    window->pacer.Wait(RefreshRate(*window), interval);
    eglSwapBuffers(egl_, window->eglSurface);
}

void WaylandBackend::ReleaseSurfaces(NativeWindow& window) {
    if (window.eglSurface != EGL_NO_SURFACE) {
        if (eglGetCurrentSurface(EGL_DRAW) == window.eglSurface) {
            eglMakeCurrent(egl_, EGL_NO_SURFACE, EGL_NO_SURFACE, eglGetCurrentContext());
        }
        eglDestroySurface(egl_, window.eglSurface);
        window.eglSurface = EGL_NO_SURFACE;
    }
    if (window.eglWindow) wl_egl_window_destroy(window.eglWindow);
    window.eglWindow = nullptr;
}

// GDI draws into an image of the client area; FlushDrawing shows it.
_cairo_surface* WaylandBackend::DrawingSurface(HWND handle, unsigned width, unsigned height) {
    if (handle == nullptr) {
        // No program may draw over the whole screen on wayland: what is drawn there stays unseen.
        if (screenSurface_ == nullptr) screenSurface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        return screenSurface_;
    }
    NativeWindow* window = Find(handle);
    if (window == nullptr) return nullptr;
    width = std::max(1u, width);
    height = std::max(1u, height);
    if (window->cairo != nullptr && (static_cast<unsigned>(cairo_image_surface_get_width(window->cairo)) != width ||
                                     static_cast<unsigned>(cairo_image_surface_get_height(window->cairo)) != height)) {
        cairo_surface_destroy(window->cairo);
        window->cairo = nullptr;
    }
    if (window->cairo == nullptr) {
        window->cairo =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
    }
    return window->cairo;
}

void WaylandBackend::FlushDrawing(HWND handle) {
    NativeWindow* window = Find(handle);
    if (window == nullptr || window->cairo == nullptr || !window->configured || !Mapped(*window)) return;
    cairo_surface_flush(window->cairo);
    Buffer* buffer = FreeBuffer(*window, window->width, window->height);
    if (buffer == nullptr) return;
    const auto* source = cairo_image_surface_get_data(window->cairo);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(window->cairo));
    const unsigned columns =
        std::min(buffer->width, static_cast<unsigned>(cairo_image_surface_get_width(window->cairo)));
    const unsigned rows =
        std::min(buffer->height, static_cast<unsigned>(cairo_image_surface_get_height(window->cairo)));
    std::fill(buffer->pixels, buffer->pixels + static_cast<std::size_t>(buffer->width) * buffer->height, 0u);
    for (unsigned row = 0; row < rows; ++row) {
        std::memcpy(buffer->pixels + static_cast<std::size_t>(row) * buffer->width, source + row * stride,
                    columns * 4u);
    }
    Commit(*window, *buffer);
}

}  // namespace driftglow::display
