// The x11 backend's dealings with the window manager: the EWMH state of top-level windows (above,
// full screen), the size hints it keeps while the user drags, telling its own moves and sizes
// from the answers to ours, and the end of its move or size loop. Without an EWMH window manager
// the windows stay where we put them and the state is a property we keep ourselves.
#include <algorithm>
#include <chrono>

#include "x11/x11_backend.h"

namespace driftglow::display {
namespace {

using x11::kFalse;

constexpr long kNetStateRemove = 0;
constexpr long kNetStateAdd = 1;
constexpr long kSourceApplication = 1;
// A window manager does not tell us when the user lets go of a frame it drags: the loop ends
// once no button is held and no change came for this long.
constexpr DWORD kQuietEndMilliseconds = 150;
// A change read within this time of a request of ours (counted from the first reading of events
// after it) is the window manager's answer to it, perhaps adjusted to the hints, not a move or
// size of its own.
constexpr DWORD kAnswerMilliseconds = 250;

DWORD Milliseconds() {
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

// An EWMH window manager names a window of its own on the root, which names itself back.
bool X11Backend::EwmhManagerRunning() const {
    const Atom check = Intern("_NET_SUPPORTING_WM_CHECK");
    const auto readWindow = [&](::Window on, ::Window& value) {
        const std::vector<unsigned long> items = x11::ReadProperty(display_, on, check, XA_WINDOW, 1);
        value = items.size() == 1 ? static_cast<::Window>(items[0]) : 0;
        return value != 0;
    };
    x11::ErrorTrap trap(display_);
    ::Window manager = 0, self = 0;
    return readWindow(root_, manager) && readWindow(manager, self) && self == manager && !trap.Failed();
}

// The state a window manager reads when the window is mapped, or, without one, the state itself.
void X11Backend::WriteNetState(const NativeWindow& window) {
    Atom states[2];
    int count = 0;
    if (window.topmost) states[count++] = Intern("_NET_WM_STATE_ABOVE");
    if (window.fullScreen) states[count++] = Intern("_NET_WM_STATE_FULLSCREEN");
    XChangeProperty(display_, window.id, Intern("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), count);
}

// A change of state of a mapped window goes to the window manager as a client message.
void X11Backend::SendNetState(const NativeWindow& window, Atom state, bool on) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = Intern("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? kNetStateAdd : kNetStateRemove;
    event.xclient.data.l[1] = static_cast<long>(state);
    event.xclient.data.l[3] = kSourceApplication;
    XSendEvent(display_, root_, kFalse, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void X11Backend::SetNativeState(HWND handle, bool topmost, bool fullScreen, const RECT& client) {
    const auto found = windows_.find(handle);
    if (found == windows_.end() || !found->second.topLevel) return;
    NativeWindow& window = found->second;
    const bool topmostChanged = window.topmost != topmost;
    const bool fullScreenChanged = window.fullScreen != fullScreen;
    if (!topmostChanged && !fullScreenChanged) return;
    window.topmost = topmost;
    window.fullScreen = fullScreen;
    // A full-screen window covers its monitor whatever its ratio.
    if (fullScreenChanged) WriteSizeHints(window);
    if (window.wantVisible && EwmhManagerRunning()) {
        if (topmostChanged) SendNetState(window, Intern("_NET_WM_STATE_ABOVE"), topmost);
        if (fullScreenChanged) {
            // The manager makes the window full screen on the monitor it is on: put it there first.
            if (fullScreen) RequestGeometry(window, client);
            SendNetState(window, Intern("_NET_WM_STATE_FULLSCREEN"), fullScreen);
        }
    } else {
        WriteNetState(window);
        if (topmost) XRaiseWindow(display_, window.id);
    }
    XFlush(display_);
}

void X11Backend::SetNativeSizeHints(HWND handle, const NativeSizeHints& hints) {
    const auto found = windows_.find(handle);
    if (found == windows_.end() || !found->second.topLevel) return;
    found->second.sizeHints = hints;
    WriteSizeHints(found->second);
    XFlush(display_);
}

// WM_NORMAL_HINTS: the position and size we asked for, where the client area itself goes
// (static gravity, so the frame is placed around it), and the sizing rules unless full screen.
void X11Backend::WriteSizeHints(const NativeWindow& window) {
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize | PWinGravity;
    hints.x = window.requested.left;
    hints.y = window.requested.top;
    hints.width = static_cast<int>(window.requested.right - window.requested.left);
    hints.height = static_cast<int>(window.requested.bottom - window.requested.top);
    hints.win_gravity = StaticGravity;
    const NativeSizeHints& rules = window.sizeHints;
    if (!window.fullScreen) {
        if (rules.minWidth > 0 || rules.minHeight > 0) {
            hints.flags |= PMinSize;
            hints.min_width = static_cast<int>(rules.minWidth);
            hints.min_height = static_cast<int>(rules.minHeight);
        }
        if (rules.aspectWidth > 0 && rules.aspectHeight > 0) {
            hints.flags |= PAspect;
            hints.min_aspect.x = hints.max_aspect.x = static_cast<int>(rules.aspectWidth);
            hints.min_aspect.y = hints.max_aspect.y = static_cast<int>(rules.aspectHeight);
        }
    }
    XSetWMNormalHints(display_, window.id, &hints);
}

void X11Backend::MarkRequested(NativeWindow& window, const RECT& client) {
    window.requested = client;
    window.requestTime = Milliseconds();
    window.answerPending = true;
}

void X11Backend::StartAnswerTimes() {
    const DWORD now = Milliseconds();
    for (auto& [handle, window] : windows_) {
        if (!window.answerPending) continue;
        window.answerPending = false;
        window.requestTime = now;
    }
}

void X11Backend::RequestGeometry(NativeWindow& window, const RECT& client) {
    window.width = static_cast<unsigned>(std::max(1L, static_cast<long>(client.right - client.left)));
    window.height = static_cast<unsigned>(std::max(1L, static_cast<long>(client.bottom - client.top)));
    MarkRequested(window, RECT{client.left, client.top, client.left + static_cast<LONG>(window.width),
                               client.top + static_cast<LONG>(window.height)});
    window.requestSerial = NextRequest(display_);
    XMoveResizeWindow(display_, window.id, client.left, client.top, window.width, window.height);
}

bool X11Backend::PointerButtonsHeld() const {
    ::Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    return (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
}

// Whether the window manager (or another program through it) moved or sized a top-level window
// to `client` on its own; such a change opens a move or size loop, or continues the open one.
bool X11Backend::ChangedByWindowManager(NativeWindow& window, const RECT& client) {
    const bool changed = !SameRect(client, window.configured);
    window.configured = client;
    // A full-screen window is where the window manager puts it.
    if (!window.topLevel || !changed || window.fullScreen) return false;
    const DWORD now = Milliseconds();
    if (!window.sizeMove) {
        if (SameRect(client, window.requested)) return false;
        if (now - window.requestTime < kAnswerMilliseconds && !PointerButtonsHeld()) {
            // The answer to our request, adjusted: taken as what we asked for from now on.
            window.requested = client;
            return false;
        }
        window.sizeMove = true;
    }
    window.lastChange = now;
    return true;
}

void X11Backend::EndQuietSizeMoves(std::vector<WindowEvent>& events) {
    const DWORD now = Milliseconds();
    bool buttonsChecked = false, buttonsHeld = false;
    for (auto& [handle, window] : windows_) {
        if (!window.sizeMove || now - window.lastChange < kQuietEndMilliseconds) continue;
        if (!buttonsChecked) {
            buttonsHeld = PointerButtonsHeld();
            buttonsChecked = true;
        }
        if (buttonsHeld) return;
        window.sizeMove = false;
        // What the manager settled on is ours now: the loop's end asks for its own rectangle.
        window.requested = window.configured;
        WindowEvent ended;
        ended.kind = WindowEvent::Kind::SizeMoveEnd;
        ended.window = handle;
        events.push_back(ended);
    }
}

}  // namespace driftglow::display
