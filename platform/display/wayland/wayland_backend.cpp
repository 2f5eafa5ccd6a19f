// The wayland backend: the connection and its globals, outputs as monitors, the windows' records,
// reading events and the EGL display. Roles live in wayland_shell.cpp, input in
// wayland_input.cpp, buffers and window surfaces in wayland_pictures.cpp.
#include "wayland/wayland_backend.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/monitor_modes.h"
#include "egl/gl_availability.h"

namespace driftglow::display {
namespace {

using Backend_ = WaylandBackend;

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    static_cast<Backend_*>(data)->OnGlobal(registry, name, interface, version);
}
void GlobalRemove(void* data, wl_registry*, std::uint32_t name) { static_cast<Backend_*>(data)->OnGlobalRemoved(name); }
const wl_registry_listener kRegistryListener{Global, GlobalRemove};

void Ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener{Ping};

// wl_output: its position, current mode and the modes it offers.
void OutputGeometry(void* data, wl_output* output, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                    std::int32_t, const char* make, const char* model, std::int32_t) {
    if (Backend_::Output* record = static_cast<Backend_*>(data)->OutputOf(output)) {
        record->x = x;
        record->y = y;
        if (record->description.empty()) record->description = std::string(make) + " " + model;
    }
}
void OutputMode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width, std::int32_t height,
                std::int32_t refresh) {
    Backend_::Output* record = static_cast<Backend_*>(data)->OutputOf(output);
    if (record == nullptr || width <= 0 || height <= 0) return;
    // Refresh rates come in millihertz.
    const unsigned rate = refresh > 0 ? static_cast<unsigned>(std::lround(refresh / 1000.0)) : kDefaultRefreshRate;
    AddMode(record->modes, static_cast<unsigned>(width), static_cast<unsigned>(height), rate, kX8R8G8B8);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        record->current = Mode{static_cast<unsigned>(width), static_cast<unsigned>(height), rate, kX8R8G8B8};
    }
}
void OutputDone(void*, wl_output*) {}
void OutputScale(void*, wl_output*, std::int32_t) {}
// Listeners are filled by name: newer protocol versions add members we do not bind.
const wl_output_listener kOutputListener = [] {
    wl_output_listener listener{};
    listener.geometry = OutputGeometry;
    listener.mode = OutputMode;
    listener.done = OutputDone;
    listener.scale = OutputScale;
    return listener;
}();

// xdg-output: the output's place and size in the compositor's layout, and its name.
Backend_::Output* XdgOutputRecord(void* data) { return static_cast<Backend_::Output*>(data); }
void LogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    XdgOutputRecord(data)->logicalX = x;
    XdgOutputRecord(data)->logicalY = y;
}
void LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    XdgOutputRecord(data)->logicalWidth = width;
    XdgOutputRecord(data)->logicalHeight = height;
}
void XdgOutputDone(void*, zxdg_output_v1*) {}
void XdgOutputName(void* data, zxdg_output_v1*, const char* name) { XdgOutputRecord(data)->name = name; }
void XdgOutputDescription(void* data, zxdg_output_v1*, const char* description) {
    XdgOutputRecord(data)->description = description;
}
const zxdg_output_v1_listener kXdgOutputListener = [] {
    zxdg_output_v1_listener listener{};
    listener.logical_position = LogicalPosition;
    listener.logical_size = LogicalSize;
    listener.done = XdgOutputDone;
    listener.name = XdgOutputName;
    listener.description = XdgOutputDescription;
    return listener;
}();

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
        std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

}  // namespace

std::unique_ptr<Backend> WaylandBackend::Open(std::string& error) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        error = std::string("cannot connect to the compositor \"") + (name ? name : "wayland-0") + "\"";
        return nullptr;
    }
    std::unique_ptr<WaylandBackend> backend(new WaylandBackend(display));
    if (!backend->Connect(error)) return nullptr;
    return backend;
}

WaylandBackend::WaylandBackend(wl_display* display) : display_(display), releases_(wl_display_create_queue(display)) {}

WaylandBackend::~WaylandBackend() {
    for (auto& [handle, window] : windows_) {
        if (window->cairo) cairo_surface_destroy(window->cairo);
    }
    if (screenSurface_) cairo_surface_destroy(screenSurface_);
    if (arrow_) wl_surface_destroy(arrow_);
    if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
    if (xkbState_) xkb_state_unref(xkbState_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
    // The connection stays open: EGL contexts of the process may still refer to it at exit.
    wl_display_flush(display_);
}

bool WaylandBackend::Connect(std::string& error) {
    // Before the first roundtrip: a seat with a keyboard sends its keymap during it.
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (xkb_ == nullptr) {
        error = "xkbcommon cannot start";
        return false;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then what the outputs and the seat tell about themselves.
    for (int round = 0; round < 3; ++round) {
        if (wl_display_roundtrip(display_) < 0) {
            error = "the compositor closed the connection";
            return false;
        }
        if (round == 0 && outputManager_ != nullptr) {
            for (const auto& output : outputs_) {
                output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(outputManager_, output->output);
                zxdg_output_v1_add_listener(output->xdgOutput, &kXdgOutputListener, output.get());
            }
        }
    }
    if (compositor_ == nullptr || shm_ == nullptr || wmBase_ == nullptr) {
        error = "the compositor lacks wl_compositor, wl_shm or xdg_wm_base";
        return false;
    }
    ReadMonitors();
    ChooseEgl();
    return true;
}

void WaylandBackend::OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    const std::string_view kind = interface;
    if (kind == wl_compositor_interface.name) {
        compositor_ = Bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (kind == wl_shm_interface.name) {
        shm_ = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (kind == xdg_wm_base_interface.name) {
        wmBase_ = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, this);
    } else if (kind == zwlr_layer_shell_v1_interface.name) {
        layerShell_ = Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 4);
    } else if (kind == zxdg_output_manager_v1_interface.name) {
        outputManager_ = Bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 2);
    } else if (kind == wl_seat_interface.name && seat_ == nullptr) {
        seat_ = Bind<wl_seat>(registry, name, wl_seat_interface, version, 5);
        ListenToSeat();
    } else if (kind == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->globalName = name;
        output->output = Bind<wl_output>(registry, name, wl_output_interface, version, 3);
        wl_output_add_listener(output->output, &kOutputListener, this);
        outputs_.push_back(std::move(output));
    }
}

// The monitor list is read once, at start-up, as on the other backends. An output that goes away
// is released, and its monitor is left without one: a window made full screen there goes where
// the compositor puts it.
void WaylandBackend::OnGlobalRemoved(std::uint32_t name) {
    const auto gone = std::ranges::find(outputs_, name, &Output::globalName);
    if (gone == outputs_.end()) return;
    wl_output* output = (*gone)->output;
    std::ranges::replace(monitorOutputs_, output, nullptr);
    if ((*gone)->xdgOutput) zxdg_output_v1_destroy((*gone)->xdgOutput);
    if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output);
    } else {
        wl_output_destroy(output);
    }
    outputs_.erase(gone);
}

WaylandBackend::Output* WaylandBackend::OutputOf(wl_output* output) {
    for (auto& record : outputs_) {
        if (record->output == output) return record.get();
    }
    return nullptr;
}

// One monitor per output, at its logical place where xdg-output gives it (its size there is what
// surfaces on it measure), else at the output's own position and mode.
void WaylandBackend::ReadMonitors() {
    std::vector<Monitor> monitors;
    for (const auto& output : outputs_) {
        Monitor monitor;
        const bool logical = output->logicalWidth > 0 && output->logicalHeight > 0;
        const int x = logical ? output->logicalX : output->x;
        const int y = logical ? output->logicalY : output->y;
        const int width = logical ? output->logicalWidth : static_cast<int>(output->current.width);
        const int height = logical ? output->logicalHeight : static_cast<int>(output->current.height);
        if (width <= 0 || height <= 0) continue;
        monitor.rect = RECT{x, y, x + width, y + height};
        monitor.description = output->name.empty() ? output->description : output->name;
        monitor.primary = monitors.empty();
        monitor.current =
            Mode{static_cast<unsigned>(width), static_cast<unsigned>(height),
                 output->current.refreshRate ? output->current.refreshRate : kDefaultRefreshRate, kX8R8G8B8};
        for (const Mode& mode : output->modes) {
            if (mode.width <= monitor.current.width && mode.height <= monitor.current.height) {
                AddMode(monitor.modes, mode.width, mode.height, mode.refreshRate, kX8R8G8B8);
            }
        }
        if (monitor.modes.empty()) {
            AddMode(monitor.modes, monitor.current.width, monitor.current.height, monitor.current.refreshRate,
                    kX8R8G8B8);
        }
        AddUsualSizes(monitor.modes, monitor.current.width, monitor.current.height, kX8R8G8B8);
        monitors.push_back(std::move(monitor));
        monitorOutputs_.push_back(output->output);
    }
    if (monitors.empty()) {
        // No output yet (a compositor starting up): one of the usual size, as X11 without XRandR.
        Monitor monitor;
        monitor.description = "Wayland output";
        monitor.rect = RECT{0, 0, 1024, 768};
        monitor.current = Mode{1024, 768, kDefaultRefreshRate, kX8R8G8B8};
        AddMode(monitor.modes, 1024, 768, kDefaultRefreshRate, kX8R8G8B8);
        AddUsualSizes(monitor.modes, 1024, 768, kX8R8G8B8);
        monitors.push_back(std::move(monitor));
        monitorOutputs_.push_back(nullptr);
    }
    monitors_ = FinishMonitorList(std::move(monitors));
}

// GL contexts live on the compositor's EGL display where it offers window surfaces and
// surfaceless contexts; otherwise on Mesa's surfaceless platform, and frames go as pictures.
void WaylandBackend::ChooseEgl() {
    egl_ = PlatformEglDisplay(EGL_PLATFORM_WAYLAND_KHR, display_);
    EGLint major = 0, minor = 0;
    if (egl_ == EGL_NO_DISPLAY || !eglInitialize(egl_, &major, &minor) ||
        !epoxy_has_egl_extension(egl_, "EGL_KHR_surfaceless_context") ||
        !epoxy_has_egl_extension(egl_, "EGL_KHR_no_config_context")) {
        egl_ = EGL_NO_DISPLAY;
        eglPlatform_ = EGL_PLATFORM_SURFACELESS_MESA;
        return;
    }
    // Opaque first: an alpha channel would let the compositor blend the window with what is below.
    for (const EGLint alpha : {0, 8}) {
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_WINDOW_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     alpha,
                                     EGL_NONE};
        EGLint count = 0;
        if (eglChooseConfig(egl_, attributes, &config_, 1, &count) && count == 1) return;
        config_ = nullptr;
    }
}

void* WaylandBackend::EglNativeDisplay() const {
    return eglPlatform_ == EGL_PLATFORM_WAYLAND_KHR ? static_cast<void*>(display_) : nullptr;
}

WaylandBackend::NativeWindow* WaylandBackend::Find(HWND window) {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.get();
}

const WaylandBackend::NativeWindow* WaylandBackend::Find(HWND window) const {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : found->second.get();
}

WaylandBackend::NativeWindow* WaylandBackend::WindowOf(wl_surface* surface) {
    if (surface == nullptr) return nullptr;
    for (auto& [handle, window] : windows_) {
        if (window->surface == surface) return window.get();
    }
    return nullptr;
}

bool WaylandBackend::WindowClientSize(HWND window, unsigned& width, unsigned& height) const {
    return clientSizes_.Get(window, width, height);
}

void WaylandBackend::SetWindowClientSize(HWND window, unsigned width, unsigned height) {
    clientSizes_.Set(window, width, height);
}

bool WaylandBackend::WindowObscured(HWND handle) const {
    const NativeWindow* window = Find(handle);
    return window != nullptr && window->topLevel && !window->wantVisible;
}

void WaylandBackend::ReadEvents(std::vector<WindowEvent>& events) {
    // Events EGL read for us wait in the queue; then whatever the socket holds now.
    wl_display_dispatch_pending(display_);
    if (wl_display_prepare_read(display_) == 0) {
        pollfd descriptor{wl_display_get_fd(display_), POLLIN, 0};
        if (poll(&descriptor, 1, 0) > 0) {
            wl_display_read_events(display_);
        } else {
            wl_display_cancel_read(display_);
        }
    }
    wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    if (wl_display_get_error(display_) != 0) {
        // The compositor has gone, and with it every window of ours: as the X11 backend does.
        static const char message[] = "driftglow: the Wayland compositor went away; ending\n";
        if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
            // Nothing more to tell.
        }
        _exit(0);
    }
    RepeatKeys();
    while (!pending_.empty()) {
        const WindowEvent event = pending_.front();
        pending_.pop_front();
        // Only the last of a run of pointer motions counts.
        if (event.kind == WindowEvent::Kind::Motion && !events.empty() &&
            events.back().kind == WindowEvent::Kind::Motion && events.back().window == event.window) {
            events.back() = event;
        } else {
            events.push_back(event);
        }
    }
}

}  // namespace driftglow::display
