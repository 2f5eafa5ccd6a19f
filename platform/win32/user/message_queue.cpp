// The message queue of the (one) thread: posted messages, input from the display, the quit
// flag, paint and timers, read in Windows' order; and the idle wait on the display connection.
#include "user/message_queue.h"

#include <poll.h>

#include <algorithm>
#include <deque>
#include <optional>

#include "platform/context/layer_context.h"
#include "platform/win32/kernel.h"
#include "platform/win32/layer_extensions.h"
#include "kernel/quit_signals.h"
#include "size_move_loop.h"
#include "window_operations.h"

namespace driftglow::win32 {
namespace {

constexpr UINT kMinimumTimerInterval = 10;
constexpr DWORD kDoubleClickTime = 500;
const HWND kBroadcast = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0xFFFF));
// As a filter, this handle selects messages that belong to no window.
const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    // On the timeGetTime clock, which wraps around, so it must be compared through Due or a signed
    // difference, not with a plain less-than.
    DWORD due;
    TIMERPROC procedure;
};

// The keys as a key message finds them. GetKeyState answers for the message being handled, so
// this becomes the key state when the message is taken from the queue, not when its event is read
// (events read ahead of it, such as Shift released just after F10, must not change the answer).
// The key's character travels the same way, for TranslateMessage.
struct KeyState {
    unsigned key = 0;
    bool down = false;
    bool shift = false;
    bool control = false;
    bool alt = false;
    unsigned scan = 0;
    char character = 0;
};

// keys is set for key messages and empty for mouse messages, which leave the key state as it is.
struct InputMessage {
    MSG message;
    std::optional<KeyState> keys;
};

struct Queue {
    // Searched before input, so a character posted by TranslateMessage arrives ahead of the keys
    // typed after it.
    std::deque<MSG> posted;
    std::deque<InputMessage> input;
    // Quitting is a flag, not a queued message, so that WM_QUIT comes out after the posted
    // messages and input that match the caller's filter.
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimer = 0x7FF0;
    DWORD lastMessageTime = 0;
    char characterOfScanCode[256] = {};  // as of the last key-down message taken
    bool keyDown[256] = {};              // GetKeyState: as of the last key message taken
    bool pressed[256] = {};              // as the display reported it last: auto-repeat, GetAsyncKeyState
    // The MK_ flags of the buttons held down, as of the last button event read from the display.
    WPARAM buttons = 0;
    // In screen coordinates, updated by motion events.
    POINT cursor{};
};

Queue& TheQueue() { return driftglow::layer::Context::Current().Get<Queue>(); }

// True when `due` has come, with wrap-around of the millisecond clock.
bool Due(DWORD due, DWORD now) { return static_cast<std::int32_t>(now - due) >= 0; }

// A window filter also accepts messages for that window's descendants. A message range of 0 to 0
// means no limit.
bool Matches(const MSG& message, HWND filter, UINT first, UINT last) {
    if (filter == kThreadOnly) {
        if (message.hwnd != nullptr) return false;
    } else if (filter != nullptr && message.hwnd != filter && !IsDescendant(message.hwnd, filter)) {
        return false;
    }
    return (first == 0 && last == 0) || (message.message >= first && message.message <= last);
}

// This pair of overloads, and the pair of Taken below, let TakeFrom work on both deques.
const MSG& MessageOf(const MSG& message) { return message; }
const MSG& MessageOf(const InputMessage& entry) { return entry.message; }

// Records a key message's keys in a key-state table.
void Record(bool (&table)[256], const KeyState& keys) {
    // A modifier's own event reports the modifiers from before it.
    const auto modifier = [&](bool held, int left, int right) {
        // When left Shift goes down, its own event still says that Shift is not held. The key
        // itself decides in that case, so VK_SHIFT becomes true at once.
        return keys.key == static_cast<unsigned>(left) || keys.key == static_cast<unsigned>(right) ? keys.down : held;
    };
    // The three modifiers are rewritten on each key event, not just on their own, so a modifier
    // released without our seeing it is put right by the next key.
    table[VK_SHIFT] = modifier(keys.shift, VK_LSHIFT, VK_RSHIFT);
    table[VK_CONTROL] = modifier(keys.control, VK_LCONTROL, VK_RCONTROL);
    table[VK_MENU] = modifier(keys.alt, VK_LMENU, VK_RMENU);
    table[keys.key & 0xFF] = keys.down;
}

void Taken(const MSG&) {}
void Taken(const InputMessage& entry) {
    if (!entry.keys) return;
    Record(TheQueue().keyDown, *entry.keys);
    // Key-up messages leave the character alone. A key without a character stores 0, which clears
    // what the same scan code produced before, for instance with other modifiers held.
    if (entry.keys->down) TheQueue().characterOfScanCode[entry.keys->scan] = entry.keys->character;
}

template <typename Entry>
bool TakeFrom(std::deque<Entry>& entries, MSG& out, HWND filter, UINT first, UINT last, bool remove) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& entry) { return Matches(MessageOf(entry), filter, first, last); });
    if (found == entries.end()) return false;
    out = MessageOf(*found);
    // Looking without removing must not change the key state, so Taken runs for removed entries
    // alone. It has to come before the erase, which ends the entry's life.
    if (remove) {
        Taken(*found);
        entries.erase(found);
    }
    return true;
}

// WM_PAINT is made up on demand from the invalid flag and is not stored. It therefore keeps being
// reported, removed or not, until the window is validated.
bool FindPaint(MSG& out, HWND filter) {
    for (HWND handle : AllWindows()) {
        const Window* window = FindWindowRecord(handle);
        // A hidden window keeps its invalid area and is reported once it becomes visible.
        if (window == nullptr || !window->invalid || !IsWindowVisible(handle)) continue;
        if (filter == kThreadOnly || (filter != nullptr && handle != filter && !IsDescendant(handle, filter))) continue;
        out = MSG{handle, WM_PAINT, 0, 0, 0, {}};
        return true;
    }
    return false;
}

// Timer messages are also made on demand, at most one per call, with the first due timer in the
// list winning. The callback travels in lParam, where DispatchMessageA finds it.
bool FindTimer(MSG& out, HWND filter, bool remove) {
    const DWORD now = timeGetTime();
    for (Timer& timer : TheQueue().timers) {
        if (!Due(timer.due, now)) continue;
        const MSG message{timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure), now, {}};
        if (!Matches(message, filter, WM_TIMER, WM_TIMER)) continue;
        out = message;
        // Counting from now, not from the old due time, merges missed ticks: a 100 ms timer due at
        // 1000 and taken at 1350 fires once and is next due at 1450.
        if (remove) timer.due = now + timer.interval;
        return true;
    }
    return false;
}

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Takes the buttons from the queue's state, so HandleButton must update that state before it calls
// this.
WPARAM ModifierFlags(const display::WindowEvent& event) {
    return TheQueue().buttons | (event.shift ? MK_SHIFT : 0) | (event.control ? MK_CONTROL : 0);
}

void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time,
               std::optional<KeyState> keys = std::nullopt) {
    TheQueue().input.push_back(InputMessage{MSG{window, message, wParam, lParam, time, TheQueue().cursor}, keys});
}

void SendSetCursor(HWND window, UINT mouseMessage) {
    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(HTCLIENT, static_cast<WORD>(mouseMessage)));
}

void HandleButton(Window& window, const display::WindowEvent& event) {
    // Both tables are indexed by the display's button number, 1 to 3. Entry 0 is a filler.
    static constexpr UINT downMessages[] = {0, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
    static constexpr WPARAM buttonFlags[] = {0, MK_LBUTTON, MK_MBUTTON, MK_RBUTTON};
    Queue& state = TheQueue();
    const LPARAM position = MAKELPARAM(static_cast<WORD>(event.x), static_cast<WORD>(event.y));
    // The display reports the wheel as buttons 4 and 5. Each press is one notch of 120, up or
    // down, and the matching release is dropped.
    if (event.button == 4 || event.button == 5) {
        if (event.kind != display::WindowEvent::Kind::ButtonDown) return;
        const SHORT delta = event.button == 4 ? 120 : -120;
        // WM_MOUSEWHEEL carries screen coordinates, unlike the other button messages here, so the
        // client area's origin is added.
        const RECT client = ScreenClientRect(window);
        PostInput(
            window.handle, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(ModifierFlags(event)), static_cast<WORD>(delta)),
            MAKELPARAM(static_cast<WORD>(client.left + event.x), static_cast<WORD>(client.top + event.y)), event.time);
        return;
    }
    if (event.button < 1 || event.button > 3) return;
    if (event.kind == display::WindowEvent::Kind::ButtonUp) {
        // Cleared before the flags are built, so an up message no longer lists its own button. A
        // down message does list it, because the flag is set first there.
        state.buttons &= ~buttonFlags[event.button];
        // In the Windows numbering each up message follows its down message: 0x0201
        // (WM_LBUTTONDOWN) + 1 is 0x0202 (WM_LBUTTONUP).
        PostInput(window.handle, downMessages[event.button] + 1, ModifierFlags(event), position, event.time);
        return;
    }
    state.buttons |= buttonFlags[event.button];
    UINT message = downMessages[event.button];
    const bool doubleClicks = window.windowClass && (window.windowClass->info.style & CS_DBLCLKS);
    // The metric is the full width of the double-click area, so half of it is allowed on either
    // side of the first click: a width of 4 allows 2 pixels.
    const int slopX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    const int slopY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // The second press must use the same button, in a class with CS_DBLCLKS, soon enough and near
    // enough. Presses at 1000 and 1400 ms pass the time test, as 400 is within 500.
    if (doubleClicks && window.lastButtonMessage == message && event.time - window.lastButtonTime <= kDoubleClickTime &&
        std::abs(event.x - window.lastButtonPoint.x) <= slopX &&
        std::abs(event.y - window.lastButtonPoint.y) <= slopY) {
        // The third click starts a new pair.
        window.lastButtonMessage = 0;
        // Two above the down message is its double-click form: 0x0201 becomes 0x0203
        // (WM_LBUTTONDBLCLK), which replaces the second down message.
        message += 2;
    } else {
        window.lastButtonMessage = message;
        window.lastButtonTime = event.time;
        window.lastButtonPoint = POINT{event.x, event.y};
    }
    SendSetCursor(window.handle, message);
    if (FindWindowRecord(window.handle)) PostInput(window.handle, message, ModifierFlags(event), position, event.time);
}

// Key messages name a modifier without its side; the key state keeps both sides apart.
WPARAM MessageKeyOf(unsigned key) {
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return key;
    }
}

// Turns a display key event into a queued message. The pressed table changes right away, while the
// table behind GetKeyState changes when the message is taken from the queue.
void HandleKey(const Window& window, const display::WindowEvent& event) {
    Queue& state = TheQueue();
    const bool down = event.kind == display::WindowEvent::Kind::KeyDown;
    const unsigned key = event.virtualKey & 0xFF;
    // Read before Record overwrites the entry, otherwise a first press would look like
    // auto-repeat.
    const bool wasDown = state.pressed[key];
    const unsigned scan = event.scanCode & 0xFF;
    const KeyState keys{key, down, event.shift, event.control, event.alt, scan, event.character};
    Record(state.pressed, keys);
    // Alt makes the key a system key, unless Ctrl is held as well (AltGr).
    const bool system = event.alt && !event.control;
    // The low 16 bits are the repeat count, here 1, and the scan code starts at bit 16: scan code
    // 0x1E gives 0x001E0001.
    LPARAM lParam = static_cast<LPARAM>(1u | (scan << 16));
    if (down) {
        // Bit 30 says that the key was already down, which is how a program recognises
        // auto-repeat.
        if (wasDown) lParam |= 1L << 30;
        PostInput(window.handle, system ? WM_SYSKEYDOWN : WM_KEYDOWN, MessageKeyOf(key), lParam, event.time, keys);
    } else {
        // A release has bit 30 (was down) and bit 31 (going up) set: scan code 0x1E gives
        // 0xC01E0001.
        lParam |= (1L << 30) | (1L << 31);
        // The cast through 32 bits keeps bit 31 from spreading into the upper half of a wider
        // LPARAM.
        PostInput(window.handle, system ? WM_SYSKEYUP : WM_KEYUP, MessageKeyOf(key),
                  static_cast<LPARAM>(static_cast<std::uint32_t>(lParam)), event.time, keys);
    }
}

}  // namespace

// Adds an area, in client coordinates, to what the window has to repaint. A null area means the
// whole client area. Nothing is sent here: the flag set below is what FindPaint looks for.
void InvalidateWindow(Window& window, const RECT* area, bool erase) {
    const RECT client = ClientArea(window);
    const RECT all{0, 0, client.right - client.left, client.bottom - client.top};
    RECT rect = area ? *area : all;
    rect.left = std::max(rect.left, all.left);
    rect.top = std::max(rect.top, all.top);
    rect.right = std::min(rect.right, all.right);
    rect.bottom = std::min(rect.bottom, all.bottom);
    // An area that is empty or wholly outside the client area changes nothing, not even the erase
    // request.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    if (!window.invalid) {
        window.invalidRect = rect;
    } else {
        // One bounding rectangle is kept, not a region: (0,0)-(10,10) and (50,50)-(60,60) merge
        // into (0,0)-(60,60), including the space between them.
        window.invalidRect =
            RECT{std::min(window.invalidRect.left, rect.left), std::min(window.invalidRect.top, rect.top),
                 std::max(window.invalidRect.right, rect.right), std::max(window.invalidRect.bottom, rect.bottom)};
    }
    window.invalid = true;
    // Once an erase is due, a later call without erase does not cancel it.
    window.eraseDue = window.eraseDue || erase;
}

// Drops the window's posted messages, input and timers, so that none of them is delivered to a
// handle that is no longer valid. Thread messages and thread timers have a null window and stay,
// as does the quit flag.
void ForgetQueuedMessages(HWND window) {
    Queue& state = TheQueue();
    const auto ofWindow = [&](const MSG& message) { return message.hwnd == window; };
    state.posted.erase(std::remove_if(state.posted.begin(), state.posted.end(), ofWindow), state.posted.end());
    state.input.erase(std::remove_if(state.input.begin(), state.input.end(),
                                     [&](const InputMessage& entry) { return ofWindow(entry.message); }),
                      state.input.end());
    state.timers.erase(std::remove_if(state.timers.begin(), state.timers.end(),
                                      [&](const Timer& timer) { return timer.window == window; }),
                       state.timers.end());
}

void HandleDisplayEvent(const display::WindowEvent& event) {
    using Kind = display::WindowEvent::Kind;
    // Handled before the window lookup below, because this case needs the handle alone.
    if (event.kind == Kind::Destroyed) {
        // A foreign window has gone: its children go with it.
        for (HWND handle : AllWindows()) {
            // Looked up again for each handle, since destroying one window can take others in the
            // list with it.
            const Window* child = FindWindowRecord(handle);
            if (child != nullptr && child->parent == event.window) DestroyWindow(handle);
        }
        RemoveWindow(event.window);
        return;
    }
    Window* window = FindWindowRecord(event.window);
    if (window == nullptr) return;
    // Another program's window is tracked by its rectangle alone. Its other events must not become
    // messages, as it has no window procedure here.
    if (window->foreign) {
        if (event.kind == Kind::Configure) window->rect = event.rect;
        return;
    }
    Queue& state = TheQueue();
    switch (event.kind) {
    case Kind::Expose: InvalidateWindow(*window, &event.rect, true); break;
    case Kind::Configure: {
        if (event.byWindowManager) {
            WindowManagerChanged(*window, event.rect);
            break;
        }
        // The event gives the client area, so the frame is added before comparing. An unchanged
        // rectangle, such as the echo of a move made by the program itself, causes no position
        // messages.
        const RECT rect = WindowRectForClient(*window, event.rect);
        const RECT now = window->rect;
        if (rect.left != now.left || rect.top != now.top || rect.right != now.right || rect.bottom != now.bottom) {
            ApplyWindowPos(event.window, WINDOWPOS{event.window, nullptr, rect.left, rect.top, rect.right - rect.left,
                                                   rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE});
        }
        break;
    }
    case Kind::KeyDown:
    case Kind::KeyUp: HandleKey(*window, event); break;
    case Kind::ButtonDown:
    case Kind::ButtonUp: HandleButton(*window, event); break;
    case Kind::Motion: {
        const RECT client = ScreenClientRect(*window);
        // Stored before WM_SETCURSOR is sent, so a handler that calls GetCursorPos sees the new
        // position.
        state.cursor = POINT{client.left + event.x, client.top + event.y};
        SendSetCursor(event.window, WM_MOUSEMOVE);
        // The WM_SETCURSOR handler may have destroyed the window, so it is looked up again by the
        // event's handle. The older window pointer must not be used here.
        if (FindWindowRecord(event.window)) {
            PostInput(event.window, WM_MOUSEMOVE, ModifierFlags(event),
                      MAKELPARAM(static_cast<WORD>(event.x), static_cast<WORD>(event.y)), event.time);
        }
        break;
    }
    // Sets the shape as soon as the pointer comes in, without queueing a mouse move.
    case Kind::Enter: SendSetCursor(event.window, WM_MOUSEMOVE); break;
    case Kind::Close: PostMessageA(event.window, WM_CLOSE, 0, 0); break;
    case Kind::Iconified:
        // Acts on a real change alone, so repeated events do not send WM_SIZE twice. The flag and
        // style are set first, so the WM_SIZE handler already finds the window minimised.
        if (!window->iconic) {
            window->iconic = true;
            window->style |= WS_MINIMIZE;
            SendMessageA(event.window, WM_SIZE, SIZE_MINIMIZED, 0);
        }
        break;
    case Kind::Restored:
        if (window->iconic) {
            window->iconic = false;
            window->style &= ~WS_MINIMIZE;
            // The size is worked out anew after the flag is cleared, because WM_SIZE has to report
            // the client area of the restored window.
            const RECT client = ClientArea(*window);
            SendMessageA(event.window, WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(static_cast<WORD>(client.right - client.left),
                                    static_cast<WORD>(client.bottom - client.top)));
        }
        break;
    case Kind::SizeMoveEnd: SizeMoveEnded(event.window); break;
    case Kind::FullScreenLost:
    case Kind::Destroyed: break;
    }
}

void ReadDisplayEvents() {
    // A quit signal becomes an ordinary WM_QUIT with exit code 0, so the program leaves through
    // its message loop.
    if (TakeQuitSignals()) PostQuitMessage(0);
    // The batch is local because handling an event can run window procedures, which may peek for
    // messages and so enter this function again. The inner call then reads a batch of its own.
    std::vector<display::WindowEvent> events;
    display::CurrentEvents().ReadEvents(events);
    for (const display::WindowEvent& event : events) HandleDisplayEvent(event);
}

// Empties the queue without waiting, for code that must keep messages flowing while it does
// something else. On false the caller should stop its work, as the program is quitting.
bool DispatchPendingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the loop that owns the thread.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

}  // namespace driftglow::win32

using namespace driftglow::win32;
namespace display = driftglow::display;

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (lpMsg == nullptr) return FALSE;
    // Display events are read on each call, whatever the filter, so even a narrow peek keeps the
    // queue, window positions and pressed keys up to date.
    ReadDisplayEvents();
    Queue& state = TheQueue();
    const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    MSG found{};
    // The || stops at the first hit, so input is searched, and its key state applied, when no
    // posted message matches.
    bool have = TakeFrom(state.posted, found, hWnd, wMsgFilterMin, wMsgFilterMax, remove) ||
                TakeFrom(state.input, found, hWnd, wMsgFilterMin, wMsgFilterMax, remove);
    // The filter is not applied to WM_QUIT, so a loop that asks for one window or one range of
    // messages still learns of it.
    if (!have && state.quitPosted) {
        found = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(state.quitCode), 0, 0, {}};
        if (remove) state.quitPosted = false;
        have = true;
    }
    // Paint and timer messages come last: they are produced when nothing else matches, so a burst
    // of input is handled before the window is redrawn.
    if (!have && InRange(WM_PAINT, wMsgFilterMin, wMsgFilterMax)) have = FindPaint(found, hWnd);
    if (!have && InRange(WM_TIMER, wMsgFilterMin, wMsgFilterMax)) have = FindTimer(found, hWnd, remove);
    if (!have) return FALSE;
    // WM_PAINT and WM_QUIT are made with time 0 and get their time here.
    if (found.time == 0) found.time = timeGetTime();
    found.pt = state.cursor;
    // Also set when the message is merely looked at, so GetMessageTime then answers for that
    // message.
    state.lastMessageTime = found.time;
    *lpMsg = found;
    return TRUE;
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    // The error result is -1, which is not FALSE: a loop that tests just for non-zero would carry
    // on with a message that was never filled in.
    if (lpMsg == nullptr || (hWnd != nullptr && hWnd != kThreadOnly && !IsWindow(hWnd))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // Each round removes the message it finds, or sleeps until there is something to look at
    // again.
    while (!PeekMessageA(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    }
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    if (lpMsg == nullptr || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
    // Bits 16 to 23 of lParam, as HandleKey packed them. The character was stored when this
    // key-down message was removed from the queue, so a message must be taken before it is
    // translated.
    const unsigned scan = (static_cast<DWORD_PTR>(lpMsg->lParam) >> 16) & 0xFF;
    const char character = TheQueue().characterOfScanCode[scan];
    // Keys such as the arrows or F1 have no character, so no WM_CHAR follows.
    if (character == 0) return FALSE;
    const UINT message = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    TheQueue().posted.push_back(
        MSG{lpMsg->hwnd, message, static_cast<unsigned char>(character), lpMsg->lParam, lpMsg->time, lpMsg->pt});
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
    if (lpMsg == nullptr) return 0;
    // A timer with a callback bypasses the window procedure, and so works for thread timers
    // without a window. A WM_TIMER with lParam 0 goes the normal way.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return 0;
    }
    // A thread message has no window procedure to go to. The program has to handle it in its own
    // loop.
    if (lpMsg->hwnd == nullptr) return 0;
    return CallProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Queue& state = TheQueue();
    // A broadcast becomes one message for each top-level window of our own. Children and foreign
    // windows are passed over.
    if (hWnd == kBroadcast) {
        for (HWND window : AllWindows()) {
            const Window* record = FindWindowRecord(window);
            if (record != nullptr && !record->foreign && record->parent == nullptr) {
                state.posted.push_back(MSG{window, Msg, wParam, lParam, timeGetTime(), state.cursor});
            }
        }
        return TRUE;
    }
    // A null handle is allowed and posts a thread message, which a filter on a window does not
    // find.
    if (hWnd != nullptr) {
        const Window* record = FindWindowRecord(hWnd);
        if (record == nullptr || record->foreign) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    state.posted.push_back(MSG{hWnd, Msg, wParam, lParam, timeGetTime(), state.cursor});
    return TRUE;
}

// Calls the window procedure directly and returns its result, so the message overtakes whatever is
// queued and the handler has finished when this returns.
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == kBroadcast) {
        for (HWND window : AllWindows()) {
            // Looked up again in each round, because a procedure called earlier in the loop may
            // have destroyed this window.
            const Window* record = FindWindowRecord(window);
            if (record != nullptr && !record->foreign && record->parent == nullptr)
                CallProcedure(window, Msg, wParam, lParam);
        }
        return 0;
    }
    if (FindWindowRecord(hWnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return CallProcedure(hWnd, Msg, wParam, lParam);
}

// A second call before WM_QUIT is taken replaces the exit code. It does not produce a second
// WM_QUIT.
void WINAPI PostQuitMessage(int nExitCode) {
    TheQueue().quitPosted = true;
    TheQueue().quitCode = nExitCode;
}

namespace {

// Looks without taking anything: the timer check passes false, so a due timer stays due for the
// PeekMessageA that follows.
bool QueueHasMessages() {
    const Queue& state = TheQueue();
    if (!state.posted.empty() || !state.input.empty() || state.quitPosted) return true;
    MSG ignored;
    return FindPaint(ignored, nullptr) || FindTimer(ignored, nullptr, false);
}

// Milliseconds until the next timer is due, capped at `limit`.
DWORD UntilNextTimer(DWORD limit) {
    const DWORD now = timeGetTime();
    DWORD wait = limit;
    for (const Timer& timer : TheQueue().timers) {
        // The signed difference copes with clock wrap-around and turns negative for an overdue
        // timer: due 1000 at time 1040 gives -40, which becomes a wait of 0.
        const std::int32_t left = static_cast<std::int32_t>(timer.due - now);
        wait = std::min(wait, static_cast<DWORD>(std::max(0, left)));
    }
    // Without timers this is the limit itself, so INFINITE stays INFINITE.
    return wait;
}

}  // namespace

DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE*, BOOL, DWORD dwMilliseconds, DWORD) {
    // Waiting on handles is not supported: any count other than 0 fails before anything is read.
    if (nCount != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const DWORD start = timeGetTime();
    for (;;) {
        ReadDisplayEvents();
        // Checked before the timeout, so a message that is ready wins even when the time is up,
        // and a timeout of 0 still looks once.
        if (QueueHasMessages()) return WAIT_OBJECT_0;
        const DWORD elapsed = timeGetTime() - start;
        if (dwMilliseconds != INFINITE && elapsed >= dwMilliseconds) return WAIT_TIMEOUT;
        const DWORD left = dwMilliseconds == INFINITE ? INFINITE : dwMilliseconds - elapsed;
        // Sleeps until the timeout or the next timer, whichever is nearer: with a timeout of 200,
        // 50 already elapsed and a timer due in 30, the wait is 30 and not 150.
        const DWORD wait = UntilNextTimer(left);
        pollfd descriptors[2];
        nfds_t count = 0;
        // A negative descriptor means there is none to watch. With neither descriptor, poll gets a
        // count of 0 and serves as a plain sleep.
        if (const int display = display::CurrentEvents().EventDescriptor(); display >= 0) {
            descriptors[count++] = pollfd{display, POLLIN, 0};
        }
        if (const int quit = QuitSignalDescriptor(); quit >= 0) descriptors[count++] = pollfd{quit, POLLIN, 0};
        // The result is not needed: after an event, a timeout or an interrupting signal alike, the
        // loop starts over and checks everything again.
        poll(descriptors, count, wait == INFINITE ? -1 : static_cast<int>(wait));
    }
}

DWORD WINAPI GetMessageTime() { return TheQueue().lastMessageTime; }

// Reports all kinds of input as soon as anything waits, so the result says that there is a message
// but not which kind.
DWORD WINAPI GetQueueStatus(UINT) {
    ReadDisplayEvents();
    return QueueHasMessages() ? QS_ALLINPUT : 0;
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    Queue& state = TheQueue();
    if (hWnd != nullptr && FindWindowRecord(hWnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Setting a timer that exists replaces its interval and callback and starts its wait anew. The
    // window and the id together identify it.
    const auto found = std::find_if(state.timers.begin(), state.timers.end(),
                                    [&](const Timer& t) { return t.window == hWnd && t.id == nIDEvent; });
    // A thread timer keeps its id when it is set again; any other id of a thread timer is new.
    if (hWnd == nullptr && found == state.timers.end()) nIDEvent = state.nextThreadTimer++;
    // Shorter intervals are raised to the minimum, so an interval of 0 or 1 becomes 10 ms.
    const UINT interval = std::max(kMinimumTimerInterval, uElapse);
    const Timer timer{hWnd, nIDEvent, interval, timeGetTime() + interval, lpTimerFunc};
    if (found != state.timers.end()) {
        *found = timer;
    } else {
        state.timers.push_back(timer);
    }
    // 0 would mean failure, so a window timer with id 0 reports 1 instead. The timer itself is
    // still stored, and must be killed, under id 0.
    return nIDEvent != 0 ? nIDEvent : 1;
}

// WM_TIMER is made from this list when a message is asked for, so once the entry is gone there is
// no queued tick left to withdraw.
BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    auto& timers = TheQueue().timers;
    const auto found = std::find_if(timers.begin(), timers.end(),
                                    [&](const Timer& t) { return t.window == hWnd && t.id == uIDEvent; });
    if (found == timers.end()) return FALSE;
    timers.erase(found);
    return TRUE;
}

// The state that goes with the key message last removed from the queue, so a handler sees the
// modifiers as they were for its own key. The high bit alone is reported.
SHORT WINAPI GetKeyState(int nVirtKey) { return TheQueue().keyDown[nVirtKey & 0xFF] ? static_cast<SHORT>(0x8000) : 0; }

// The state as the display last reported it, which can be ahead of GetKeyState while key messages
// still wait. No new events are read here.
SHORT WINAPI GetAsyncKeyState(int vKey) { return TheQueue().pressed[vKey & 0xFF] ? static_cast<SHORT>(0x8000) : 0; }

// Gives the position from the last motion event handled and does not ask the display.
BOOL WINAPI GetCursorPos(POINT* lpPoint) {
    if (lpPoint == nullptr) return FALSE;
    *lpPoint = TheQueue().cursor;
    return TRUE;
}
