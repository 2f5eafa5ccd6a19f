// The x11 backend: windows, their window-manager hints, events, drawing surfaces and monitors.
// Pictures and window surfaces live in x11_pictures.cpp.
#include "x11/x11_backend.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "egl/gl_availability.h"
#include "common/virtual_keys.h"
#include "x11/x11_monitors.h"

namespace driftglow::display {
namespace {

using x11::kFalse;
using x11::kNone;
using x11::kTrue;

// StructureNotifyMask brings the configure, map and unmap events and PropertyChangeMask the
// _NET_WM_STATE changes that Convert relies on. The close request is a ClientMessage, which the
// server delivers without any mask.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | PropertyChangeMask;

// Tries three sources in turn: the user's Xft.dpi resource, the screen's physical height, then 96.
// A value outside 48 to 480 counts as absent and falls through to the next source.
int DpiFromResources(Display* display, int screen) {
    if (const char* resources = XResourceManagerString(display)) {
        if (const char* found = std::strstr(resources, "Xft.dpi:")) {
            // 8 is the length of "Xft.dpi:". strtod skips the blank after the colon and stops at
            // the line's end; text that is no number gives 0, which the range check turns away.
            const double dpi = std::strtod(found + 8, nullptr);
            if (dpi >= 48 && dpi <= 480) return static_cast<int>(std::lround(dpi));
        }
    }
    const int millimetres = DisplayHeightMM(display, screen);
    // A display that reports no physical size must not reach the division. 2160 pixels over 340 mm
    // give 2160 * 25.4 / 340 = 161.4, so 161.
    if (millimetres > 0) {
        const double dpi = DisplayHeight(display, screen) * 25.4 / millimetres;
        if (dpi >= 48 && dpi <= 480) return static_cast<int>(std::lround(dpi));
    }
    return 96;
}

}  // namespace

// On failure the result is null and error says why. DISPLAY is read here for the messages alone;
// XOpenDisplay(nullptr) looks the same variable up itself.
std::unique_ptr<Backend> X11Backend::Open(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        error = "DISPLAY is not set";
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = std::string("cannot open display \"") + name + "\"";
        return nullptr;
    }
    // Must come before the constructor, which already sends requests: Xlib's default handler ends
    // the process on a protocol error.
    x11::InstallErrorHandlers();
    return std::unique_ptr<Backend>(new X11Backend(display));
}

X11Backend::X11Backend(Display* display)
    : display_(display), screen_(DefaultScreen(display)), root_(RootWindow(display, DefaultScreen(display))) {
    // A held key then sends repeated KeyPress events without a KeyRelease between them. Otherwise
    // Convert would turn each repeat into a KeyUp and KeyDown pair, as if the key were let go.
    XkbSetDetectableAutoRepeat(display_, kTrue, nullptr);
    ChooseVisual();
    monitors_ = x11::ReadMonitors(display_, screen_);
    dpi_ = DpiFromResources(display_, screen_);
    // One clear pixel serves as both shape and mask, so the cursor draws nothing. The server keeps
    // what the cursor needs, and the pixmap can be freed right after.
    char empty[1] = {0};
    const Pixmap blank = XCreateBitmapFromData(display_, root_, empty, 1, 1);
    XColor black{};
    blankCursor_ = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
    XFreePixmap(display_, blank);
}

X11Backend::~X11Backend() {
    // The cairo surfaces refer to display_ and have to go while it is still open. The X windows
    // themselves are not destroyed here; the server removes them when the connection ends.
    for (auto& [handle, window] : windows_) {
        if (window.cairo) cairo_surface_destroy(window.cairo);
    }
    if (screenSurface_) cairo_surface_destroy(screenSurface_);
    if (pictureGc_) XFreeGC(display_, pictureGc_);
    ReleaseSharedPicture();
    // The connection stays open: EGL contexts of the process may still refer to it at exit.
}

// The window visual is the one of an EGL config that can draw into windows, so that the same X
// window serves both EGL presenting and cairo drawing.
void X11Backend::ChooseVisual() {
    // The screen's defaults stand if EGL is absent or none of its configs names an X visual; cairo
    // drawing then still works.
    visual_ = DefaultVisual(display_, screen_);
    depth_ = DefaultDepth(display_, screen_);
    egl_ = PlatformEglDisplay(EGL_PLATFORM_X11_KHR, display_);
    EGLint major = 0, minor = 0;
    if (egl_ != EGL_NO_DISPLAY && eglInitialize(egl_, &major, &minor)) {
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
                                     EGL_NONE};
        EGLint count = 0;
        EGLConfig configs[32];
        if (eglChooseConfig(egl_, attributes, configs, 32, &count)) {
            // The first config with an X visual is kept as a fallback, and the first one of depth
            // 24 ends the search. With depths 32, 32, 24 the first is stored, the second passed
            // over and the third replaces it. A 32-bit visual carries alpha, which a compositing
            // manager could blend with what lies behind the window.
            for (EGLint i = 0; i < count; ++i) {
                EGLint visualId = 0;
                eglGetConfigAttrib(egl_, configs[i], EGL_NATIVE_VISUAL_ID, &visualId);
                XVisualInfo wanted{};
                wanted.visualid = static_cast<VisualID>(visualId);
                int found = 0;
                XVisualInfo* info = XGetVisualInfo(display_, VisualIDMask, &wanted, &found);
                // A config without a matching X visual cannot serve a window that cairo also draws
                // on.
                if (info == nullptr) continue;
                const bool opaque = info->depth == 24;
                if (opaque || config_ == nullptr) {
                    config_ = configs[i];
                    // The Visual belongs to the Display, not to the XVisualInfo list, so the
                    // pointer outlives the XFree below.
                    visual_ = info->visual;
                    depth_ = info->depth;
                }
                XFree(info);
                if (opaque) break;
            }
        }
    } else {
        // A display that failed to initialize is dropped, so egl_ is either usable or
        // EGL_NO_DISPLAY.
        egl_ = EGL_NO_DISPLAY;
    }
    // A window whose visual differs from its parent's needs a colormap made for that visual, or
    // XCreateWindow fails with BadMatch.
    colormap_ = XCreateColormap(display_, root_, visual_, AllocNone);
}

// kFalse makes the server create a name it does not know yet, so the result can be written as a
// property name as well as compared.
Atom X11Backend::Intern(const char* name) const { return XInternAtom(display_, name, kFalse); }

::Window X11Backend::IdOf(HWND window) const {
    const auto found = windows_.find(window);
    if (found != windows_.end()) return found->second.id;
    // A handle that is not one of ours is taken to be the X id itself: handle 0x3A00007 means
    // window 0x3A00007. This is how foreign parents and owners are addressed.
    return static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window));
}

// clientSizes_ is a record apart from NativeWindow's width and height: the ConfigureNotify branch
// of Convert updates those two and leaves this one alone.
bool X11Backend::WindowClientSize(HWND window, unsigned& width, unsigned& height) const {
    return clientSizes_.Get(window, width, height);
}

void X11Backend::SetWindowClientSize(HWND window, unsigned width, unsigned height) {
    clientSizes_.Set(window, width, height);
}

void X11Backend::ForgetWindow(HWND window) { clientSizes_.Forget(window); }

// Creates the window unmapped; ShowNativeWindow maps it. On failure false is returned before
// either map has an entry, so there is nothing to undo.
bool X11Backend::CreateNativeWindow(HWND handle, const NativeWindowSpec& spec) {
    NativeWindow window;
    ::Window parent = root_;
    if (spec.parent != nullptr) {
        parent = IdOf(spec.parent);
        window.topLevel = false;
    }
    // X refuses a window of width or height 0. An empty or inverted rectangle becomes 1: left 100
    // and right 90 give -10, which is raised to 1 before the cast to unsigned could wrap it.
    window.width = static_cast<unsigned>(std::max(1L, static_cast<long>(spec.client.right - spec.client.left)));
    window.height = static_cast<unsigned>(std::max(1L, static_cast<long>(spec.client.bottom - spec.client.top)));
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap_;
    attributes.background_pixel = BlackPixel(display_, screen_);
    // Given although the border is 0 wide: without it the parent's border is inherited, which is a
    // BadMatch when the depths differ.
    attributes.border_pixel = 0;
    attributes.event_mask = kEventMask;
    attributes.cursor = pointerVisible_ ? kNone : blankCursor_;
    // Drawn on the root window: no window manager frames or places it, and it stays below every
    // other window (ShowNativeWindow), as a picture on the root itself would.
    window.onRoot = !window.topLevel && parent == root_;
    attributes.override_redirect = window.onRoot ? kTrue : kFalse;
    // XCreateWindow hands out an id without waiting for the server, so a nonzero id proves
    // nothing. A refusal, for instance because a foreign parent has gone, shows only as a trapped
    // error.
    x11::ErrorTrap trap(display_);
    window.id = XCreateWindow(
        display_, parent, spec.client.left, spec.client.top, window.width, window.height, 0, depth_, InputOutput,
        visual_, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask | CWCursor | CWOverrideRedirect, &attributes);
    if (trap.Failed() || window.id == 0) return false;
    // Built from the raised sizes, not from spec.client, since MoveNativeWindow compares against
    // this rectangle to decide whether a request is needed.
    window.configured = RECT{spec.client.left, spec.client.top, spec.client.left + static_cast<LONG>(window.width),
                             spec.client.top + static_cast<LONG>(window.height)};
    MarkRequested(window, window.configured);
    if (window.topLevel) {
        XClassHint classHint{const_cast<char*>("driftglow"), const_cast<char*>("driftglow")};
        XSetClassHint(display_, window.id, &classHint);
        Atom deleteWindow = Intern("WM_DELETE_WINDOW");
        // With this protocol announced the window manager sends a message, which Convert turns
        // into Close, rather than cutting the connection.
        XSetWMProtocols(display_, window.id, &deleteWindow, 1);
        WriteSizeHints(window);
        // Xlib takes 32-bit property data as an array of long, even where long has 64 bits, so an
        // int must not be passed here.
        const long pid = getpid();
        XChangeProperty(display_, window.id, Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        if (spec.owner != nullptr) XSetTransientForHint(display_, window.id, IdOf(spec.owner));
        WriteIcon(window, spec.icons);
    }
    // handles_ leads from an event's X id to the handle, windows_ from the handle to the state.
    // Both must be filled before SetNativeTitle, which looks the window up. The map holds a copy,
    // so later changes to the local would be lost.
    handles_[window.id] = handle;
    windows_[handle] = window;
    SetNativeTitle(handle, spec.title);
    return true;
}

void X11Backend::DestroyNativeWindow(HWND handle) {
    const auto found = windows_.find(handle);
    if (found == windows_.end()) return;
    NativeWindow& window = found->second;
    if (window.surface != EGL_NO_SURFACE) {
        // EGL puts off destroying a surface that is still current. The context stays current
        // without a surface, so its objects remain usable.
        if (eglGetCurrentSurface(EGL_DRAW) == window.surface) {
            eglMakeCurrent(egl_, EGL_NO_SURFACE, EGL_NO_SURFACE, eglGetCurrentContext());
        }
        eglDestroySurface(egl_, window.surface);
    }
    if (window.cairo) cairo_surface_destroy(window.cairo);
    // The window may already be gone with a foreign parent; the error is ignored.
    XDestroyWindow(display_, window.id);
    XFlush(display_);
    // window refers into the entry of windows_, so its id has to be read before that entry is
    // erased. Events still queued for the id find no handle in Convert and are dropped.
    handles_.erase(window.id);
    windows_.erase(found);
    clientSizes_.Forget(handle);
}

void X11Backend::MoveNativeWindow(HWND handle, const RECT& client) {
    const auto found = windows_.find(handle);
    if (found == windows_.end()) return;
    NativeWindow& window = found->second;
    // Where the window already is (the window manager put it there during a drag) needs no request.
    if (!SameRect(client, window.configured)) RequestGeometry(window, client);
    // A cairo xlib surface does not follow its window's size and would go on clipping to the old
    // one.
    if (window.cairo)
        cairo_xlib_surface_set_size(window.cairo, static_cast<int>(window.width), static_cast<int>(window.height));
    XFlush(display_);
}

void X11Backend::ShowNativeWindow(HWND handle, bool visible, bool iconic) {
    const auto found = windows_.find(handle);
    if (found == windows_.end()) return;
    NativeWindow& window = found->second;
    // Recorded before the requests, because Convert judges the resulting events by these fields.
    // An UnmapNotify with wantVisible false or iconic already true is our own doing and is not
    // reported as Iconified; likewise a MapNotify with iconic false is not a Restored.
    window.wantVisible = visible;
    window.iconic = iconic;
    if (!visible) {
        if (window.topLevel) {
            // Withdrawing also sends the window manager a synthetic unmap, which it needs to let
            // go of a window that is iconified and so already unmapped.
            XWithdrawWindow(display_, window.id, screen_);
        } else {
            XUnmapWindow(display_, window.id);
        }
    } else if (iconic && window.topLevel) {
        XIconifyWindow(display_, window.id, screen_);
    } else if (window.onRoot) {
        XMapWindow(display_, window.id);
        XLowerWindow(display_, window.id);
    } else {
        // The window manager places the window as it maps it: its answer comes from now.
        if (window.topLevel) MarkRequested(window, window.requested);
        XMapRaised(display_, window.id);
    }
    XFlush(display_);
}

void X11Backend::SetNativeTitle(HWND handle, const std::string& title) {
    const auto found = windows_.find(handle);
    if (found == windows_.end() || !found->second.topLevel) return;
    const ::Window id = found->second.id;
    // WM_NAME serves window managers that do not know _NET_WM_NAME, the property that is defined
    // to hold UTF-8. Child windows have no title and return above.
    XStoreName(display_, id, title.c_str());
    XChangeProperty(display_, id, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XFlush(display_);
}

void X11Backend::SetPointerVisible(bool visible) {
    if (pointerVisible_ == visible) return;
    pointerVisible_ = visible;
    // kNone means the parent's cursor. Windows made later agree with these, since
    // CreateNativeWindow picks the cursor from pointerVisible_.
    for (const auto& [handle, window] : windows_) XDefineCursor(display_, window.id, visible ? kNone : blankCursor_);
    XFlush(display_);
}

bool X11Backend::WindowObscured(HWND handle) const {
    // Child windows and unknown handles count as not obscured. A full-screen window that lost that
    // state counts as obscured even while it is still on the screen.
    const auto found = windows_.find(handle);
    return found != windows_.end() && found->second.topLevel &&
           (found->second.iconic || !found->second.wantVisible || found->second.fullScreenLost);
}

bool X11Backend::ForeignWindowRect(HWND handle, RECT& client) {
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
    // X resource ids have 29 bits; anything else cannot be a window.
    if (value == 0 || value > 0x1FFFFFFF || windows_.count(handle)) return false;
    const ::Window id = static_cast<::Window>(value);
    // The window belongs to another program and can vanish between any two requests, hence the
    // check after each of them.
    x11::ErrorTrap trap(display_);
    XWindowAttributes attributes{};
    const bool exists = XGetWindowAttributes(display_, id, &attributes) != 0;
    int x = 0, y = 0;
    ::Window child = 0;
    if (!exists || trap.Failed() || !XTranslateCoordinates(display_, id, root_, 0, 0, &x, &y, &child) ||
        trap.Failed()) {
        return false;
    }
    client = RECT{x, y, x + attributes.width, y + attributes.height};
    // The first successful query also starts the watch: from then on Convert reports the window's
    // moves as Configure and its end as Destroyed. insert yields true only for a new id, so later
    // queries do not select again.
    if (foreign_.insert(id).second) {
        XSelectInput(display_, id, StructureNotifyMask);
        handles_[id] = handle;
    }
    return true;
}

void X11Backend::ReadEvents(std::vector<WindowEvent>& events) {
    // Runs before any event is converted, and EndQuietSizeMoves after the last one, as it works on
    // the collected list.
    StartAnswerTimes();
    // XPending flushes our requests and reads what has arrived without blocking, so XNextEvent is
    // called only when an event is waiting. New events are appended; the vector is not cleared.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        WindowEvent converted;
        if (!Convert(event, converted)) continue;
        // Only the last of a run of pointer motions counts.
        if (converted.kind == WindowEvent::Kind::Motion && !events.empty() &&
            events.back().kind == WindowEvent::Kind::Motion && events.back().window == converted.window) {
            // Motions at x = 10, 12 and 15 leave one event at 15. A button press between them
            // breaks the run, so a click keeps its place among the movements.
            events.back() = converted;
        } else {
            events.push_back(converted);
        }
    }
    EndQuietSizeMoves(events);
}

// Reads the whole property anew and compares it with the stored state, so a notification that
// changes neither flag produces nothing. At most one event comes out, and hiding goes first: a
// window that is hidden and loses full screen in one change yields Iconified, with the loss merely
// recorded.
void X11Backend::ConvertStateChange(HWND handle, NativeWindow& window, WindowEvent& converted, bool& produced) {
    bool hidden = false, fullScreen = false;
    for (const unsigned long atom : x11::ReadProperty(display_, window.id, Intern("_NET_WM_STATE"), XA_ATOM, 32)) {
        hidden = hidden || atom == Intern("_NET_WM_STATE_HIDDEN");
        fullScreen = fullScreen || atom == Intern("_NET_WM_STATE_FULLSCREEN");
    }
    // Without a window manager the property holds what we wrote ourselves, so nothing is lost.
    const bool lost = window.fullScreen && !fullScreen;
    converted.window = handle;
    produced = true;
    if (hidden != window.iconic) {
        window.iconic = hidden;
        window.fullScreenLost = lost;
        converted.kind = hidden ? WindowEvent::Kind::Iconified : WindowEvent::Kind::Restored;
    } else if (lost != window.fullScreenLost) {
        window.fullScreenLost = lost;
        converted.kind = lost ? WindowEvent::Kind::FullScreenLost : WindowEvent::Kind::Restored;
    } else {
        produced = false;
    }
}

bool X11Backend::Convert(const XEvent& event, WindowEvent& converted) {
    // For DestroyNotify, xany.window is the window the event was reported to; the one destroyed is
    // in a field of its own.
    const ::Window id = event.type == DestroyNotify ? event.xdestroywindow.window : event.xany.window;
    const auto known = handles_.find(id);
    if (known == handles_.end()) return false;
    const HWND handle = known->second;
    converted.window = handle;
    if (foreign_.count(id)) {
        if (event.type == DestroyNotify) {
            converted.kind = WindowEvent::Kind::Destroyed;
            // Both entries go, so that an id the server hands out again is watched afresh by
            // ForeignWindowRect.
            foreign_.erase(id);
            handles_.erase(known);
            return true;
        }
        if (event.type != ConfigureNotify) return false;
        int x = 0, y = 0;
        ::Window child = 0;
        // ConfigureNotify gives a position relative to the parent, which is often the window
        // manager's frame; the event is to carry screen coordinates.
        XTranslateCoordinates(display_, id, root_, 0, 0, &x, &y, &child);
        converted.kind = WindowEvent::Kind::Configure;
        converted.rect = RECT{x, y, x + event.xconfigure.width, y + event.xconfigure.height};
        return true;
    }
    // Every id in handles_ is either in foreign_ or has its entry in windows_; at() would throw if
    // the two maps fell out of step.
    NativeWindow& window = windows_.at(handle);
    // X reports the modifiers as they were just before the event, so the press of Shift itself
    // arrives with shift false.
    const auto modifiers = [&](unsigned state) {
        converted.shift = (state & ShiftMask) != 0;
        converted.control = (state & ControlMask) != 0;
        converted.alt = (state & Mod1Mask) != 0;
    };
    switch (event.type) {
    case x11::kExposeEvent:
        converted.kind = WindowEvent::Kind::Expose;
        converted.rect = RECT{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                              event.xexpose.y + event.xexpose.height};
        return true;
    case ConfigureNotify: {
        // The serial tells the last request the server had handled when it sent the event. With
        // requestSerial 120, an event of serial 118 shows the geometry from before our request and
        // is dropped, while 120 passes. Taking the old one would set the window back to where it
        // was.
        if (event.xconfigure.serial < window.requestSerial) return false;
        int x = event.xconfigure.x, y = event.xconfigure.y;
        // A framed top-level window would report its place inside the frame. A child keeps the
        // position relative to its parent.
        if (window.topLevel) {
            ::Window child = 0;
            XTranslateCoordinates(display_, window.id, root_, 0, 0, &x, &y, &child);
        }
        window.width = static_cast<unsigned>(event.xconfigure.width);
        window.height = static_cast<unsigned>(event.xconfigure.height);
        if (window.cairo) cairo_xlib_surface_set_size(window.cairo, event.xconfigure.width, event.xconfigure.height);
        converted.kind = WindowEvent::Kind::Configure;
        converted.rect = RECT{x, y, x + event.xconfigure.width, y + event.xconfigure.height};
        converted.byWindowManager = ChangedByWindowManager(window, converted.rect);
        return true;
    }
    case KeyPress:
    case KeyRelease: {
        XKeyEvent key = event.xkey;
        char text[8] = {};
        KeySym typed = 0;
        const int length = XLookupString(&key, text, sizeof text, &typed, nullptr);
        converted.kind = event.type == KeyPress ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
        // The keysym of the first layout without modifiers names the key, so Shift+1 is still the
        // key 1. The typed keysym is tried only when that one has no virtual key.
        converted.virtualKey =
            VirtualKeyOfKeysym(XkbKeycodeToKeysym(display_, static_cast<KeyCode>(key.keycode), 0, 0));
        if (converted.virtualKey == 0) converted.virtualKey = VirtualKeyOfKeysym(typed);
        converted.scanCode = key.keycode;
        // Only a single byte counts as a character; keys that type nothing or several bytes give
        // 0. Control+A gives the byte 1.
        converted.character = length == 1 ? text[0] : 0;
        modifiers(key.state);
        return converted.virtualKey != 0;
    }
    case ButtonPress:
    case ButtonRelease:
        converted.kind = event.type == ButtonPress ? WindowEvent::Kind::ButtonDown : WindowEvent::Kind::ButtonUp;
        // X numbers the buttons as WindowEvent does, with the wheel as 4 and 5, so the number
        // passes through unchanged.
        converted.button = event.xbutton.button;
        converted.x = event.xbutton.x;
        converted.y = event.xbutton.y;
        modifiers(event.xbutton.state);
        return true;
    case MotionNotify:
        converted.kind = WindowEvent::Kind::Motion;
        converted.x = event.xmotion.x;
        converted.y = event.xmotion.y;
        modifiers(event.xmotion.state);
        return true;
    case EnterNotify:
        converted.kind = WindowEvent::Kind::Enter;
        converted.x = event.xcrossing.x;
        converted.y = event.xcrossing.y;
        return true;
    case ClientMessage:
        // The message only asks for closing: the window stays until DestroyNativeWindow is called.
        if (event.xclient.message_type != Intern("WM_PROTOCOLS") ||
            static_cast<Atom>(event.xclient.data.l[0]) != Intern("WM_DELETE_WINDOW")) {
            return false;
        }
        converted.kind = WindowEvent::Kind::Close;
        return true;
    case UnmapNotify:
        // What remains is an unmapping we did not ask for, taken as the window manager iconifying
        // the window. If it changes _NET_WM_STATE too, whichever event comes first sets iconic and
        // the other finds nothing new.
        if (!window.topLevel || !window.wantVisible || window.iconic) return false;
        window.iconic = true;
        converted.kind = WindowEvent::Kind::Iconified;
        return true;
    case MapNotify:
        if (!window.iconic) return false;
        window.iconic = false;
        converted.kind = WindowEvent::Kind::Restored;
        return true;
    case PropertyNotify: {
        // Property changes of every kind arrive here, our own title and hints among them.
        if (event.xproperty.atom != Intern("_NET_WM_STATE")) return false;
        bool produced = false;
        ConvertStateChange(handle, window, converted, produced);
        return produced;
    }
    // A DestroyNotify for one of our own windows ends here as well; its entries stay until
    // DestroyNativeWindow.
    default: return false;
    }
}

_cairo_surface* X11Backend::DrawingSurface(HWND handle, unsigned width, unsigned height) {
    // A null handle means the whole screen, drawn on the root window with the root's default
    // visual, not the one chosen for our windows. The passed size is ignored then.
    if (handle == nullptr) {
        if (screenSurface_ == nullptr) {
            screenSurface_ =
                cairo_xlib_surface_create(display_, root_, DefaultVisual(display_, screen_),
                                          DisplayWidth(display_, screen_), DisplayHeight(display_, screen_));
        }
        return screenSurface_;
    }
    const auto found = windows_.find(handle);
    if (found == windows_.end()) return nullptr;
    NativeWindow& window = found->second;
    width = std::max(1u, width);
    height = std::max(1u, height);
    if (window.cairo == nullptr) {
        window.cairo =
            cairo_xlib_surface_create(display_, window.id, visual_, static_cast<int>(width), static_cast<int>(height));
    } else {
        cairo_xlib_surface_set_size(window.cairo, static_cast<int>(width), static_cast<int>(height));
    }
    // The backend owns the surface and reuses it for the window's next drawing; callers must not
    // destroy it.
    return window.cairo;
}

void X11Backend::FlushDrawing(HWND handle) {
    cairo_surface_t* surface = handle == nullptr ? screenSurface_ : nullptr;
    if (const auto found = windows_.find(handle); found != windows_.end()) surface = found->second.cairo;
    // cairo has to turn its pending drawing into X requests before XFlush can send them. XFlush
    // runs even without a surface, for requests made by other means.
    if (surface != nullptr) cairo_surface_flush(surface);
    XFlush(display_);
}

}  // namespace driftglow::display
