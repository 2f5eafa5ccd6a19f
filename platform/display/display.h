// Display backends: where monitors, their modes, windows' sizes and presented frames come from.
//
// One backend is chosen per process (DRIFTGLOW_DISPLAY=headless|x11; otherwise x11 when a display
// opens, else headless) and answers for the whole platform layer. Monitors are listed in the
// order the system reports them, the primary first. Mode and pixel formats are D3DFORMAT values
// (22 X8R8G8B8, 23 R5G6B5, 24 X1R5G5B5), so the Direct3D layer passes them on unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

struct _cairo_surface;

namespace driftglow::display {

struct Mode {
    unsigned width = 0;
    unsigned height = 0;
    unsigned refreshRate = 0;
    DWORD format = 0;
};

struct Monitor {
    std::string deviceName;   // "\\.\DISPLAY1"
    std::string description;  // what the display settings show as the adapter's name
    HMONITOR handle = nullptr;
    RECT rect{};  // in virtual-screen coordinates
    bool primary = false;
    bool attached = true;
    Mode current;
    std::vector<Mode> modes;
};

// One presented picture: rows top to bottom, each pixel 0xAARRGGBB.
struct Frame {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t> pixels;
};

// A device's finished back buffer, handed to the backend at Present. A backend that keeps frames
// in memory reads it; a backend with window surfaces would copy it on the GPU instead.
class PresentedImage {
public:
    virtual unsigned Width() const = 0;
    virtual unsigned Height() const = 0;
    // The pixels as the screen shows them: top row first, opaque.
    virtual Frame Read() const = 0;
    // The OpenGL texture that holds it (row 0 the top row), in the current context.
    virtual unsigned GlTexture() const = 0;
    // Full-screen images keep their aspect ratio on the monitor (black bars); windowed ones
    // stretch to the client area.
    virtual bool KeepAspect() const = 0;
    // Vertical retraces to wait for at the swap (0: none).
    virtual int SwapInterval() const = 0;
    // Drawn by a software renderer: the pixels are in main memory already, so the screen is
    // better served by copying them than by a GL pass over them.
    virtual bool SoftwareRendered() const { return false; }

protected:
    ~PresentedImage() = default;
};

// What the windowing code asks of a native window. Rectangles are client areas: in screen
// coordinates for top-level windows, in the parent's client coordinates for children.
struct NativeWindowSpec {
    HWND parent = nullptr;  // a window of ours or a foreign native id; null for top-level
    HWND owner = nullptr;   // top-level windows only
    RECT client{};
    bool visible = false;
    std::string title;
    std::vector<Frame> icons;  // top-level windows: their icon in each of its sizes
};

// What a top-level window asks of the window manager while the user sizes it, for its client
// area: a smallest size and a fixed width:height ratio (0:0 for none).
struct NativeSizeHints {
    unsigned minWidth = 0;
    unsigned minHeight = 0;
    unsigned aspectWidth = 0;
    unsigned aspectHeight = 0;
};

// Input and window-system happenings, read from the backend and turned into messages by the
// windowing code. Coordinates are client coordinates of `window`.
struct WindowEvent {
    enum class Kind {
        Expose,         // rect needs repainting
        Configure,      // rect is the new client area (screen coordinates for top-level)
        KeyDown,
        KeyUp,
        ButtonDown,     // button 1 left, 2 middle, 3 right, 4 and 5 the wheel up and down
        ButtonUp,
        Motion,
        Enter,
        Close,          // the window manager asks to close
        Destroyed,      // a foreign window we watch has gone
        Iconified,
        Restored,
        FullScreenLost,
        SizeMoveEnd,    // the window manager's move or size loop is over
    };
    Kind kind = Kind::Expose;
    HWND window = nullptr;
    RECT rect{};
    int x = 0;
    int y = 0;
    unsigned button = 0;
    unsigned virtualKey = 0;
    unsigned scanCode = 0;
    char character = 0;  // what the key types, 0 for none
    bool shift = false;
    bool control = false;
    bool alt = false;
    DWORD time = 0;      // milliseconds, the clock of timeGetTime
    // Configure: the window manager moved or sized the window (a drag, or another program's
    // request), rather than answering a request of ours. It opens a move or size loop.
    bool byWindowManager = false;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    virtual const std::vector<Monitor>& Monitors() const = 0;

    // The EGL platform (an EGL_PLATFORM_* value) and native display the GL contexts are made on.
    virtual unsigned EglPlatform() const = 0;
    virtual void* EglNativeDisplay() const = 0;

    // Client size of a window as the windowing code last reported it; false when unknown.
    virtual bool WindowClientSize(HWND window, unsigned& width, unsigned& height) const = 0;
    virtual void SetWindowClientSize(HWND window, unsigned width, unsigned height) = 0;
    virtual void ForgetWindow(HWND window) = 0;

    // Shows a device's back buffer in a window.
    virtual void Present(HWND window, const PresentedImage& image) = 0;

    // Native windows. Create may fail (e.g. a foreign parent that does not exist).
    virtual bool CreateNativeWindow(HWND window, const NativeWindowSpec& spec) = 0;
    virtual void DestroyNativeWindow(HWND window) = 0;
    virtual void MoveNativeWindow(HWND window, const RECT& client) = 0;
    virtual void ShowNativeWindow(HWND window, bool visible, bool iconic) = 0;
    virtual void SetNativeTitle(HWND window, const std::string& title) = 0;
    // Topmost and full screen; `client` is where the window is going (screen coordinates), which
    // picks the monitor a window manager makes it full screen on.
    virtual void SetNativeState(HWND window, bool topmost, bool fullScreen, const RECT& client) = 0;
    virtual void SetNativeSizeHints(HWND window, const NativeSizeHints& hints) = 0;
    // Shows or hides the pointer over every window of ours, present and future.
    virtual void SetPointerVisible(bool visible) = 0;
    // Whether a full-screen window is out of view: iconified, or its full-screen state taken
    // away by the window manager. Full-screen devices are lost meanwhile.
    virtual bool WindowObscured(HWND window) const = 0;
    // A foreign window's client area in screen coordinates; false when there is no such window.
    // Watched from then on: its disappearance comes as a Destroyed event.
    virtual bool ForeignWindowRect(HWND window, RECT& client) = 0;
    // The native window id of a window of ours, or a foreign window's own id; 0 when the backend
    // has no native windows. Dialogs of other toolkits are made transient for it.
    virtual unsigned long NativeWindowId(HWND window) const = 0;
    // The window that covers the whole screen (on X11 the root window), as a foreign window:
    // ForeignWindowRect answers for it, and the windows made as its children show on the desktop.
    virtual HWND DesktopWindow() = 0;

    // Events that arrived since the last call, oldest first; never blocks.
    virtual void ReadEvents(std::vector<WindowEvent>& events) = 0;
    // A descriptor that becomes readable when events arrive, or -1.
    virtual int EventDescriptor() const = 0;

    // The surface GDI draws on: the window's client area (resized to width x height when it
    // changed), or with a null window the whole screen. Owned by the backend.
    virtual _cairo_surface* DrawingSurface(HWND window, unsigned width, unsigned height) = 0;
    // Makes what GDI drew visible.
    virtual void FlushDrawing(HWND window) = 0;

    virtual int DesktopDpi() const = 0;
};

// The process's backend, chosen on first use.
Backend& CurrentBackend();

// The monitor with this handle, or null.
const Monitor* FindMonitor(HMONITOR handle);

}  // namespace driftglow::display
