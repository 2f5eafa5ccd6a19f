// The x11 backend: one X window per HWND on the EGL config's visual, XRandR monitors, X events
// as window events, GDI through cairo on the windows, EGL window surfaces for a GPU's frames and
// X images for a software renderer's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/client_sizes.h"
#include "platform/display/backend.h"
#include "platform/display/frame_pacer.h"
#include "x11/x11_connection.h"

namespace driftglow::display {

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class X11Backend final : public Backend {
public:
    // Null, with the reason, when the display cannot be opened.
    static std::unique_ptr<Backend> Open(std::string& error);
    ~X11Backend() override;

    const char* Name() const override { return "x11"; }
    const std::vector<Monitor>& Monitors() const override { return monitors_; }
    unsigned EglPlatform() const override { return EGL_PLATFORM_X11_KHR; }
    void* EglNativeDisplay() const override { return display_; }
    bool WindowClientSize(HWND window, unsigned& width, unsigned& height) const override;
    void SetWindowClientSize(HWND window, unsigned width, unsigned height) override;
    void ForgetWindow(HWND window) override;
    bool PlacePicture(HWND window, unsigned width, unsigned height, bool keepAspect,
                      Placement& placement) const override;
    bool TakesPictures(bool softwareRendered) const override;
    std::uint32_t* PictureBuffer(HWND window, unsigned width, unsigned height) override;
    void ShowPicture(HWND window, const Placement& placement, int interval) override;
    bool MakeSurfaceCurrent(HWND window) override;
    void SwapSurface(HWND window, int interval) override;

    bool CreateNativeWindow(HWND window, const NativeWindowSpec& spec) override;
    void DestroyNativeWindow(HWND window) override;
    void MoveNativeWindow(HWND window, const RECT& client) override;
    void ShowNativeWindow(HWND window, bool visible, bool iconic) override;
    void SetNativeTitle(HWND window, const std::string& title) override;
    void SetNativeState(HWND window, bool topmost, bool fullScreen, const RECT& client) override;
    void SetNativeSizeHints(HWND window, const NativeSizeHints& hints) override;
    void SetPointerVisible(bool visible) override;
    bool WindowObscured(HWND window) const override;
    bool ForeignWindowRect(HWND window, RECT& client) override;
    unsigned long NativeWindowId(HWND window) const override { return IdOf(window); }
    HWND DesktopWindow() override { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(root_)); }
    void ReadEvents(std::vector<WindowEvent>& events) override;
    int EventDescriptor() const override { return ConnectionNumber(display_); }
    _cairo_surface* DrawingSurface(HWND window, unsigned width, unsigned height) override;
    void FlushDrawing(HWND window) override;
    int DesktopDpi() const override { return dpi_; }

    // How a software renderer's pictures reach the windows: as the backend chooses (shared memory
    // where the server offers it), always sent by XPutImage, or blitted and swapped as a GPU's
    // are. Tests try every way on one server.
    enum class PictureWay { Chosen, Sent, Swapped };
    void SetPictureWay(PictureWay way) { pictureWay_ = way; }

private:
    struct NativeWindow {
        ::Window id = 0;
        bool topLevel = true;
        // A child of the root window given as a parent: it stands for the root's own picture.
        bool onRoot = false;
        bool wantVisible = false;
        bool iconic = false;
        bool topmost = false;
        bool fullScreen = false;
        bool fullScreenLost = false;
        unsigned width = 1;
        unsigned height = 1;
        cairo_surface_t* cairo = nullptr;
        EGLSurface surface = EGL_NO_SURFACE;
        int swapInterval = -1;
        // Presents of software pictures, held to the monitor's refresh.
        FramePacer pacer;
        // The client area (screen coordinates for top-level windows) we last asked for, when, and
        // where the last ConfigureNotify put it. The time counts from the first reading of events
        // after the request (we may be busy in between); until then `answerPending` is set.
        RECT requested{};
        DWORD requestTime = 0;
        bool answerPending = false;
        // The X request that asked for it: ConfigureNotify events made before the server got there
        // (a restacking, say) carry the geometry from before and are passed over.
        unsigned long requestSerial = 0;
        RECT configured{};
        NativeSizeHints sizeHints;
        // A move or size loop of the window manager is open; its last change came at lastChange.
        bool sizeMove = false;
        DWORD lastChange = 0;
    };

    explicit X11Backend(Display* display);
    void ChooseVisual();
    Atom Intern(const char* name) const;
    // Window-manager side (x11_window_manager.cpp).
    bool EwmhManagerRunning() const;
    void WriteNetState(const NativeWindow& window);
    void SendNetState(const NativeWindow& window, Atom state, bool on);
    void WriteSizeHints(const NativeWindow& window);
    void WriteIcon(const NativeWindow& window, const std::vector<Frame>& icons);
    // Notes `client` as asked for now; RequestGeometry also asks the server for it (at least one
    // pixel wide and high) and takes its size as the window's.
    void MarkRequested(NativeWindow& window, const RECT& client);
    void RequestGeometry(NativeWindow& window, const RECT& client);
    bool PointerButtonsHeld() const;
    bool ChangedByWindowManager(NativeWindow& window, const RECT& client);
    void StartAnswerTimes();
    void EndQuietSizeMoves(std::vector<WindowEvent>& events);
    ::Window IdOf(HWND window) const;
    bool Convert(const XEvent& event, WindowEvent& converted);
    void ConvertStateChange(HWND handle, NativeWindow& window, WindowEvent& converted, bool& produced);
    // Pictures and window surfaces (x11_pictures.cpp).
    bool PutsPictures() const;
    unsigned RefreshRate(const NativeWindow& window) const;

    Display* display_;
    int screen_;
    ::Window root_;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    Colormap colormap_ = 0;
    EGLDisplay egl_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    std::vector<Monitor> monitors_;
    std::map<HWND, NativeWindow> windows_;
    std::map<::Window, HWND> handles_;
    std::set<::Window> foreign_;
    ClientSizes clientSizes_;
    Cursor blankCursor_ = 0;
    bool pointerVisible_ = true;
    cairo_surface_t* screenSurface_ = nullptr;
    // A software renderer's pictures on their way to the windows: in shared memory with the
    // server where it offers that (the image is not reused before the server has read it),
    // otherwise sent with XPutImage.
    bool SharedPictureReady(unsigned width, unsigned height);
    void ReleaseSharedPicture();
    GC pictureGc_ = nullptr;
    std::vector<std::uint32_t> picturePixels_;
    PictureWay pictureWay_ = PictureWay::Chosen;
    bool pictureShared_ = false;
    unsigned pictureWidth_ = 0;
    unsigned pictureHeight_ = 0;
    XShmSegmentInfo sharedSegment_{};
    XImage* sharedPicture_ = nullptr;
    bool sharedChecked_ = false;
    bool sharedUsable_ = false;
    bool sharedPending_ = false;
    int dpi_ = 96;
};

}  // namespace driftglow::display
