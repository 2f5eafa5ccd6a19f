// Windows on wayland and their roles: an xdg toplevel (title, app id "driftglow", smallest size)
// for a window, a layer-shell surface on the overlay layer of its output, anchored to every edge
// and taking the keyboard, for a full-screen one. The compositor's configure events become the
// windowing code's Configure events; a size it chooses for a toplevel is a move-size of the
// window manager, ended at once unless the user is still dragging.
#include <cstdio>

#include "wayland/wayland_backend.h"

namespace driftglow::display {
namespace {

using NativeWindow = WaylandBackend::NativeWindow;

// Each role object carries its window, and the window its backend.
WaylandBackend& BackendOf(void* data) { return *static_cast<NativeWindow*>(data)->backend; }

void SurfaceConfigure(void* data, xdg_surface*, std::uint32_t serial) {
    BackendOf(data).OnSurfaceConfigure(*static_cast<NativeWindow*>(data), serial);
}
const xdg_surface_listener kSurfaceListener = [] {
    xdg_surface_listener listener{};
    listener.configure = SurfaceConfigure;
    return listener;
}();

void ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array* states) {
    bool resizing = false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof *state; ++i)
        resizing = resizing || state[i] == XDG_TOPLEVEL_STATE_RESIZING;
    BackendOf(data).OnToplevelConfigure(*static_cast<NativeWindow*>(data), width, height, resizing);
}
void ToplevelClose(void* data, xdg_toplevel*) { BackendOf(data).OnClose(*static_cast<NativeWindow*>(data)); }
const xdg_toplevel_listener kToplevelListener = [] {
    xdg_toplevel_listener listener{};
    listener.configure = ToplevelConfigure;
    listener.close = ToplevelClose;
    return listener;
}();

void LayerConfigure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width,
                    std::uint32_t height) {
    BackendOf(data).OnLayerConfigure(*static_cast<NativeWindow*>(data), serial, width, height);
}
void LayerClosed(void* data, zwlr_layer_surface_v1*) { BackendOf(data).OnClose(*static_cast<NativeWindow*>(data)); }
const zwlr_layer_surface_v1_listener kLayerListener = [] {
    zwlr_layer_surface_v1_listener listener{};
    listener.configure = LayerConfigure;
    listener.closed = LayerClosed;
    return listener;
}();

constexpr std::uint32_t kAllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

}  // namespace

bool WaylandBackend::CreateNativeWindow(HWND handle, const NativeWindowSpec& spec) {
    // Children exist only inside windows of ours, where nothing of this program puts any; the
    // windows of other programs cannot be named.
    if (spec.parent != nullptr && Find(spec.parent) == nullptr) return false;
    auto window = std::make_unique<NativeWindow>();
    window->backend = this;
    window->handle = handle;
    window->topLevel = spec.parent == nullptr;
    window->requested = spec.client;
    window->width = static_cast<unsigned>(std::max(1L, static_cast<long>(Width(spec.client))));
    window->height = static_cast<unsigned>(std::max(1L, static_cast<long>(Height(spec.client))));
    window->title = spec.title;
    if (window->topLevel) window->surface = wl_compositor_create_surface(compositor_);
    windows_[handle] = std::move(window);
    return true;
}

void WaylandBackend::DestroyNativeWindow(HWND handle) {
    NativeWindow* window = Find(handle);
    if (window == nullptr) return;
    Unmap(*window);
    if (window->surface) wl_surface_destroy(window->surface);
    if (window->cairo) cairo_surface_destroy(window->cairo);
    if (keyboardFocus_ == handle) keyboardFocus_ = nullptr;
    if (pointerFocus_ == handle) pointerFocus_ = nullptr;
    windows_.erase(handle);
    clientSizes_.Forget(handle);
    wl_display_flush(display_);
}

std::size_t WaylandBackend::MonitorIndexFor(const RECT& client) const {
    const LONG x = (client.left + client.right) / 2, y = (client.top + client.bottom) / 2;
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
        const RECT& r = monitors_[i].rect;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return 0;
}

void WaylandBackend::Map(NativeWindow& window) {
    if (!window.topLevel || Mapped(window)) return;
    wl_output* output = monitorOutputs_.empty() ? nullptr : monitorOutputs_[MonitorIndexFor(window.requested)];
    window.configured = false;
    if (window.fullScreen && layerShell_ != nullptr) {
        window.layer = zwlr_layer_shell_v1_get_layer_surface(layerShell_, window.surface, output,
                                                             ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "driftglow");
        zwlr_layer_surface_v1_add_listener(window.layer, &kLayerListener, &window);
        zwlr_layer_surface_v1_set_size(window.layer, 0, 0);
        zwlr_layer_surface_v1_set_anchor(window.layer, kAllEdges);
        // Over panels and their exclusive zones as well.
        zwlr_layer_surface_v1_set_exclusive_zone(window.layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(window.layer,
                                                         ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    } else {
        if (window.fullScreen && !layerShellMissingTold_) {
            layerShellMissingTold_ = true;
            std::fprintf(stderr,
                         "driftglow: the compositor has no layer shell (zwlr_layer_shell_v1); "
                         "full screen is a full-screen window on each output instead\n");
        }
        window.xdgSurface = xdg_wm_base_get_xdg_surface(wmBase_, window.surface);
        xdg_surface_add_listener(window.xdgSurface, &kSurfaceListener, &window);
        window.toplevel = xdg_surface_get_toplevel(window.xdgSurface);
        xdg_toplevel_add_listener(window.toplevel, &kToplevelListener, &window);
        xdg_toplevel_set_title(window.toplevel, window.title.c_str());
        xdg_toplevel_set_app_id(window.toplevel, "driftglow");
        ApplyToplevelHints(window);
        if (window.fullScreen) xdg_toplevel_set_fullscreen(window.toplevel, output);
    }
    // The first commit carries no buffer; the compositor answers with a configure.
    wl_surface_commit(window.surface);
    wl_display_flush(display_);
}

// A wl_surface keeps the first role it was given, so a window that loses its role starts again
// with a new surface. The window keeps the keyboard until the compositor's leave: keys it sends
// before it has seen the old surface go are still this window's, and a lost release would make
// the key's next press look like an auto-repeat.
void WaylandBackend::Unmap(NativeWindow& window) {
    if (!Mapped(window)) return;
    ReleaseSurfaces(window);
    if (window.layer) zwlr_layer_surface_v1_destroy(window.layer);
    if (window.toplevel) xdg_toplevel_destroy(window.toplevel);
    if (window.xdgSurface) xdg_surface_destroy(window.xdgSurface);
    window.layer = nullptr;
    window.toplevel = nullptr;
    window.xdgSurface = nullptr;
    wl_surface_destroy(window.surface);
    DestroyBuffers(window);
    window.surface = wl_compositor_create_surface(compositor_);
    window.configured = false;
    window.sizeMoveOpen = false;
    if (pointerFocus_ == window.handle) pointerFocus_ = nullptr;
    wl_display_flush(display_);
}

void WaylandBackend::ApplyToplevelHints(NativeWindow& window) {
    if (window.toplevel == nullptr) return;
    const bool rules = !window.fullScreen;
    xdg_toplevel_set_min_size(window.toplevel, rules ? static_cast<std::int32_t>(window.hints.minWidth) : 0,
                              rules ? static_cast<std::int32_t>(window.hints.minHeight) : 0);
}

void WaylandBackend::MoveNativeWindow(HWND handle, const RECT& client) {
    NativeWindow* window = Find(handle);
    if (window == nullptr) return;
    window->requested = client;
    Resize(*window, static_cast<unsigned>(std::max(1L, static_cast<long>(Width(client)))),
           static_cast<unsigned>(std::max(1L, static_cast<long>(Height(client)))));
}

void WaylandBackend::Resize(NativeWindow& window, unsigned width, unsigned height) {
    if (window.width == width && window.height == height) return;
    window.width = width;
    window.height = height;
    if (window.eglWindow)
        wl_egl_window_resize(window.eglWindow, static_cast<int>(width), static_cast<int>(height), 0, 0);
    if (window.cairo) {
        cairo_surface_destroy(window.cairo);
        window.cairo = nullptr;
    }
}

void WaylandBackend::ShowNativeWindow(HWND handle, bool visible, bool iconic) {
    NativeWindow* window = Find(handle);
    if (window == nullptr) return;
    window->wantVisible = visible;
    if (!visible) {
        Unmap(*window);
        return;
    }
    Map(*window);
    if (iconic && window->toplevel) xdg_toplevel_set_minimized(window->toplevel);
    wl_display_flush(display_);
}

void WaylandBackend::SetNativeTitle(HWND handle, const std::string& title) {
    NativeWindow* window = Find(handle);
    if (window == nullptr) return;
    window->title = title;
    if (window->toplevel) {
        xdg_toplevel_set_title(window->toplevel, title.c_str());
        wl_display_flush(display_);
    }
}

// Full screen is a layer surface where the compositor has the layer shell, so a window that goes
// in or out of it changes role; without the shell a toplevel is asked to be full screen. Wayland
// has no way for a window to stay above the others: topmost is not told.
void WaylandBackend::SetNativeState(HWND handle, bool, bool fullScreen, const RECT& client) {
    NativeWindow* window = Find(handle);
    if (window == nullptr || !window->topLevel || window->fullScreen == fullScreen) return;
    window->fullScreen = fullScreen;
    window->requested = client;
    if (!Mapped(*window)) return;
    if (layerShell_ != nullptr) {
        Unmap(*window);
        if (window->wantVisible) Map(*window);
        return;
    }
    ApplyToplevelHints(*window);
    if (fullScreen) {
        xdg_toplevel_set_fullscreen(window->toplevel,
                                    monitorOutputs_.empty() ? nullptr : monitorOutputs_[MonitorIndexFor(client)]);
    } else {
        xdg_toplevel_unset_fullscreen(window->toplevel);
    }
    wl_display_flush(display_);
}

void WaylandBackend::SetNativeSizeHints(HWND handle, const NativeSizeHints& hints) {
    NativeWindow* window = Find(handle);
    if (window == nullptr) return;
    window->hints = hints;
    ApplyToplevelHints(*window);
}

RECT WaylandBackend::ClientRect(const NativeWindow& window) const {
    RECT rect = window.requested;
    if (window.fullScreen && !monitors_.empty()) rect = monitors_[MonitorIndexFor(window.requested)].rect;
    rect.right = rect.left + static_cast<LONG>(window.width);
    rect.bottom = rect.top + static_cast<LONG>(window.height);
    return rect;
}

void WaylandBackend::OnToplevelConfigure(NativeWindow& window, int width, int height, bool resizing) {
    window.pendingWidth = width > 0 ? static_cast<unsigned>(width) : 0;
    window.pendingHeight = height > 0 ? static_cast<unsigned>(height) : 0;
    window.resizing = resizing;
}

void WaylandBackend::OnSurfaceConfigure(NativeWindow& window, std::uint32_t serial) {
    xdg_surface_ack_configure(window.xdgSurface, serial);
    Configured(window, window.pendingWidth, window.pendingHeight);
}

void WaylandBackend::OnLayerConfigure(NativeWindow& window, std::uint32_t serial, unsigned width, unsigned height) {
    zwlr_layer_surface_v1_ack_configure(window.layer, serial);
    window.resizing = false;
    Configured(window, width, height);
}

// A size of 0 leaves the choice to us. A full-screen window is where the compositor puts it; any
// other size it chooses (a tiling layout, the user's drag) is the window manager's move-size.
void WaylandBackend::Configured(NativeWindow& window, unsigned width, unsigned height) {
    const bool first = !window.configured;
    window.configured = true;
    const bool sized = width > 0 && height > 0 && (width != window.width || height != window.height);
    if (sized) {
        Resize(window, width, height);
        WindowEvent event;
        event.kind = WindowEvent::Kind::Configure;
        event.window = window.handle;
        event.rect = ClientRect(window);
        event.byWindowManager = !window.fullScreen;
        window.sizeMoveOpen = window.sizeMoveOpen || event.byWindowManager;
        Push(event);
    }
    if (window.sizeMoveOpen && !window.resizing) {
        window.sizeMoveOpen = false;
        WindowEvent ended;
        ended.kind = WindowEvent::Kind::SizeMoveEnd;
        ended.window = window.handle;
        Push(ended);
    }
    if (first || sized) {
        WindowEvent expose;
        expose.kind = WindowEvent::Kind::Expose;
        expose.window = window.handle;
        expose.rect = RECT{0, 0, static_cast<LONG>(window.width), static_cast<LONG>(window.height)};
        Push(expose);
    }
}

void WaylandBackend::OnClose(NativeWindow& window) {
    WindowEvent event;
    event.kind = WindowEvent::Kind::Close;
    event.window = window.handle;
    Push(event);
}

}  // namespace driftglow::display
