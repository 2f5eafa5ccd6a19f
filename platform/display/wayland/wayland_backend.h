// The wayland backend: one wl_surface per top-level HWND, an xdg toplevel for windows and a
// layer-shell overlay surface for full-screen ones (a full-screen xdg toplevel where the
// compositor has no layer shell), wl_outputs as monitors, the seat's keyboard (xkbcommon) and
// pointer as window events, wl_shm buffers for a software renderer's pictures and for GDI, and
// EGL window surfaces on wl_egl_window for a GPU's frames. There are no windows of other programs
// to draw into.
#pragma once

#include <cairo.h>
#include <epoxy/egl.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <wayland-egl.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/client_sizes.h"
#include "platform/display/backend.h"
#include "platform/display/frame_pacer.h"
#include "wayland/wlr-layer-shell-unstable-v1-client.h"
#include "wayland/xdg-output-unstable-v1-client.h"
#include "wayland/xdg-shell-client.h"

namespace driftglow::display {

class WaylandBackend final : public Backend {
public:
    // Null, with the reason, when no compositor answers.
    static std::unique_ptr<Backend> Open(std::string& error);
    ~WaylandBackend() override;

    const char* Name() const override { return "wayland"; }
    const std::vector<Monitor>& Monitors() const override { return monitors_; }
    unsigned EglPlatform() const override { return eglPlatform_; }
    void* EglNativeDisplay() const override;
    int DesktopDpi() const override { return 96; }

    bool CreateNativeWindow(HWND window, const NativeWindowSpec& spec) override;
    void DestroyNativeWindow(HWND window) override;
    void MoveNativeWindow(HWND window, const RECT& client) override;
    void ShowNativeWindow(HWND window, bool visible, bool iconic) override;
    void SetNativeTitle(HWND window, const std::string& title) override;
    void SetNativeState(HWND window, bool topmost, bool fullScreen, const RECT& client) override;
    void SetNativeSizeHints(HWND window, const NativeSizeHints& hints) override;
    bool WindowClientSize(HWND window, unsigned& width, unsigned& height) const override;
    void SetWindowClientSize(HWND window, unsigned width, unsigned height) override;
    void ForgetWindow(HWND window) override { clientSizes_.Forget(window); }
    void SetPointerVisible(bool visible) override;
    bool WindowObscured(HWND window) const override;
    // Wayland names no windows of other programs: none can be found or drawn into.
    bool ForeignWindowRect(HWND, RECT&) override { return false; }
    unsigned long NativeWindowId(HWND) const override { return 0; }
    HWND DesktopWindow() override { return nullptr; }

    void ReadEvents(std::vector<WindowEvent>& events) override;
    int EventDescriptor() const override { return wl_display_get_fd(display_); }

    bool PlacePicture(HWND window, unsigned width, unsigned height, bool keepAspect,
                      Placement& placement) const override;
    bool TakesPictures(bool softwareRendered) const override { return softwareRendered || config_ == nullptr; }
    std::uint32_t* PictureBuffer(HWND window, unsigned width, unsigned height) override;
    void ShowPicture(HWND window, const Placement& placement, int interval) override;
    bool MakeSurfaceCurrent(HWND window) override;
    void SwapSurface(HWND window, int interval) override;
    _cairo_surface* DrawingSurface(HWND window, unsigned width, unsigned height) override;
    void FlushDrawing(HWND window) override;

    // Listener callbacks reach the backend through these (wayland_*.cpp).
    struct Output {
        wl_output* output = nullptr;
        zxdg_output_v1* xdgOutput = nullptr;
        std::uint32_t globalName = 0;
        std::string name;
        std::string description;
        int x = 0, y = 0;                // from wl_output.geometry
        int logicalX = 0, logicalY = 0;  // from xdg-output, when it came
        int logicalWidth = 0, logicalHeight = 0;
        std::vector<Mode> modes;
        Mode current;
    };
    // A shared-memory picture; busy from its commit until the compositor releases it.
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint32_t* pixels = nullptr;
        std::size_t bytes = 0;
        unsigned width = 0, height = 0;
        bool busy = false;
    };
    struct NativeWindow {
        WaylandBackend* backend = nullptr;
        HWND handle = nullptr;
        bool topLevel = true;
        wl_surface* surface = nullptr;
        xdg_surface* xdgSurface = nullptr;
        xdg_toplevel* toplevel = nullptr;
        zwlr_layer_surface_v1* layer = nullptr;
        std::string title;
        bool wantVisible = false;
        bool fullScreen = false;
        bool configured = false;                       // the role's first configure has been acked
        bool resizing = false;                         // the compositor's interactive resize is on
        bool sizeMoveOpen = false;                     // a Configure by the compositor opened a size-move loop
        unsigned width = 1, height = 1;                // the client size buffers are made at
        RECT requested{};                              // where the windowing code wants the client area
        unsigned pendingWidth = 0, pendingHeight = 0;  // from the toplevel's configure
        NativeSizeHints hints;
        std::array<Buffer, 3> buffers;
        Buffer* picture = nullptr;           // the buffer PictureBuffer handed out
        std::vector<std::uint32_t> staging;  // a picture smaller than the window, before its bars
        cairo_surface_t* cairo = nullptr;
        wl_egl_window* eglWindow = nullptr;
        EGLSurface eglSurface = EGL_NO_SURFACE;
        FramePacer pacer;
    };

    void OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void OnGlobalRemoved(std::uint32_t name);
    Output* OutputOf(wl_output* output);
    void OnToplevelConfigure(NativeWindow& window, int width, int height, bool resizing);
    void OnSurfaceConfigure(NativeWindow& window, std::uint32_t serial);
    void OnLayerConfigure(NativeWindow& window, std::uint32_t serial, unsigned width, unsigned height);
    void OnClose(NativeWindow& window);
    void Configured(NativeWindow& window, unsigned width, unsigned height);
    void Push(const WindowEvent& event) { pending_.push_back(event); }
    // Input (wayland_input.cpp).
    void ListenToSeat();
    void OnSeatCapabilities(std::uint32_t capabilities);
    void OnKeymap(std::uint32_t format, int fd, std::uint32_t size);
    void OnKeyboardFocus(wl_surface* surface, const wl_array* keys);
    void OnKey(std::uint32_t key, bool down);
    void ReleaseKeysNotIn(std::span<const std::uint32_t> stillHeld);
    void OnModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    void OnRepeatInfo(std::int32_t rate, std::int32_t delay) {
        repeatRate_ = rate;
        repeatDelay_ = delay;
    }
    void OnPointerEnter(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    void OnPointerLeave() { pointerFocus_ = nullptr; }
    void OnPointerMotion(wl_fixed_t x, wl_fixed_t y);
    void OnPointerButton(std::uint32_t button, bool down);
    void OnPointerAxis(std::uint32_t axis, wl_fixed_t value);

private:
    explicit WaylandBackend(wl_display* display);
    bool Connect(std::string& error);
    void ChooseEgl();
    void ReadMonitors();
    NativeWindow* Find(HWND window);
    const NativeWindow* Find(HWND window) const;
    NativeWindow* WindowOf(wl_surface* surface);
    // Roles (wayland_shell.cpp): given when the window is first shown, taken away when it is hidden
    // or changes between layer and toplevel (a wl_surface keeps its first role for life).
    void Map(NativeWindow& window);
    void Unmap(NativeWindow& window);
    bool Mapped(const NativeWindow& window) const { return window.layer != nullptr || window.toplevel != nullptr; }
    void DestroyBuffers(NativeWindow& window);
    void ApplyToplevelHints(NativeWindow& window);
    // The monitor under the centre of a client area (the first when none is).
    std::size_t MonitorIndexFor(const RECT& client) const;
    RECT ClientRect(const NativeWindow& window) const;
    void Resize(NativeWindow& window, unsigned width, unsigned height);
    // Buffers (wayland_pictures.cpp).
    Buffer* FreeBuffer(NativeWindow& window, unsigned width, unsigned height);
    void Commit(NativeWindow& window, Buffer& buffer);
    void ReleaseSurfaces(NativeWindow& window);
    unsigned RefreshRate(const NativeWindow& window) const;
    // Input state.
    void KeyEvent(NativeWindow& window, std::uint32_t keycode, bool down);
    void RepeatKeys();
    void ApplyCursor();
    bool ArrowReady();

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zxdg_output_manager_v1* outputManager_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_event_queue* releases_ = nullptr;  // the wl_shm buffers' releases (wayland_pictures.cpp)
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<Monitor> monitors_;
    std::vector<wl_output*> monitorOutputs_;  // the output of each monitor
    std::map<HWND, std::unique_ptr<NativeWindow>> windows_;
    ClientSizes clientSizes_;
    std::deque<WindowEvent> pending_;
    bool layerShellMissingTold_ = false;

    unsigned eglPlatform_ = EGL_PLATFORM_WAYLAND_KHR;
    EGLDisplay egl_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    cairo_surface_t* screenSurface_ = nullptr;

    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* xkbState_ = nullptr;
    HWND keyboardFocus_ = nullptr;
    HWND pointerFocus_ = nullptr;
    std::uint32_t pointerSerial_ = 0;
    bool pointerVisible_ = true;
    // The cursor theme's arrow, shown over our windows while the pointer is visible.
    wl_cursor_theme* cursorTheme_ = nullptr;
    wl_surface* arrow_ = nullptr;
    int arrowHotspotX_ = 0, arrowHotspotY_ = 0;
    bool arrowTried_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    std::int32_t repeatRate_ = 25, repeatDelay_ = 600;
    std::uint32_t repeatKey_ = 0;  // the held key that repeats, 0 for none
    // Evdev codes of the keys reported pressed and not yet released, whichever window had them.
    std::vector<std::uint32_t> heldKeys_;
    std::chrono::steady_clock::time_point nextRepeat_{};
};

}  // namespace driftglow::display
