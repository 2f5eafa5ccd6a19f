// The seat's keyboard and pointer on wayland. Keys go through the compositor's xkb keymap: the
// virtual key from the key's unshifted keysym (the same table as X11's), the character it types
// with the modifiers held; held keys repeat at the rate the compositor gives, as a client repeats
// them itself there. The pointer gives motion, buttons and the wheel as buttons 4 and 5.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "common/virtual_keys.h"
#include "wayland/wayland_backend.h"

namespace driftglow::display {
namespace {

WaylandBackend& Of(void* data) { return *static_cast<WaylandBackend*>(data); }

void Capabilities(void* data, wl_seat*, std::uint32_t capabilities) { Of(data).OnSeatCapabilities(capabilities); }
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = [] {
    wl_seat_listener listener{};
    listener.capabilities = Capabilities;
    listener.name = SeatName;
    return listener;
}();

void Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
    Of(data).OnKeymap(format, fd, size);
}
void KeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array* keys) {
    Of(data).OnKeyboardFocus(surface, keys);
}
void KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) { Of(data).OnKeyboardFocus(nullptr, nullptr); }
void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
    Of(data).OnKey(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
               std::uint32_t locked, std::uint32_t group) {
    Of(data).OnModifiers(depressed, latched, locked, group);
}
void RepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) { Of(data).OnRepeatInfo(rate, delay); }
const wl_keyboard_listener kKeyboardListener = [] {
    wl_keyboard_listener listener{};
    listener.keymap = Keymap;
    listener.enter = KeyboardEnter;
    listener.leave = KeyboardLeave;
    listener.key = Key;
    listener.modifiers = Modifiers;
    listener.repeat_info = RepeatInfo;
    return listener;
}();

void PointerEnter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    Of(data).OnPointerEnter(serial, surface, x, y);
}
void PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) { Of(data).OnPointerLeave(); }
void PointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Of(data).OnPointerMotion(x, y);
}
void PointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state) {
    Of(data).OnPointerButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}
void PointerAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
    Of(data).OnPointerAxis(axis, value);
}
void PointerFrame(void*, wl_pointer*) {}
void AxisSource(void*, wl_pointer*, std::uint32_t) {}
void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
const wl_pointer_listener kPointerListener = [] {
    wl_pointer_listener listener{};
    listener.enter = PointerEnter;
    listener.leave = PointerLeave;
    listener.motion = PointerMotion;
    listener.button = PointerButton;
    listener.axis = PointerAxis;
    listener.frame = PointerFrame;
    listener.axis_source = AxisSource;
    listener.axis_stop = AxisStop;
    listener.axis_discrete = AxisDiscrete;
    return listener;
}();

bool Active(xkb_state* state, const char* modifier) {
    return state != nullptr && xkb_state_mod_name_is_active(state, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
}

}  // namespace

void WaylandBackend::ListenToSeat() { wl_seat_add_listener(seat_, &kSeatListener, this); }

// A keyboard or pointer the seat loses is given up: when one comes back (a virtual keyboard made
// again, say), the compositor talks to a new one.
void WaylandBackend::OnSeatCapabilities(std::uint32_t capabilities) {
    if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard_ != nullptr) {
        ReleaseKeysNotIn({});
        if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
            wl_keyboard_release(keyboard_);
        } else {
            wl_keyboard_destroy(keyboard_);
        }
        keyboard_ = nullptr;
        keyboardFocus_ = nullptr;
        repeatKey_ = 0;
    }
    if (!(capabilities & WL_SEAT_CAPABILITY_POINTER) && pointer_ != nullptr) {
        if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION) {
            wl_pointer_release(pointer_);
        } else {
            wl_pointer_destroy(pointer_);
        }
        pointer_ = nullptr;
        pointerFocus_ = nullptr;
    }
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    }
}

void WaylandBackend::OnKeymap(std::uint32_t format, int fd, std::uint32_t size) {
    void* text =
        format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap = xkb_keymap_new_from_string(xkb_, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (keymap == nullptr) return;
    if (xkbState_) xkb_state_unref(xkbState_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    xkbState_ = xkb_state_new(keymap_);
}

// A key released while no window of ours had the keyboard (the surface that had it gone, say,
// when full screen changed surfaces) comes to nobody. The keys held at the enter tell which:
// their releases go to the window that has the keyboard now, as they would on Windows, or the
// next press of such a key would look like an auto-repeat.
void WaylandBackend::OnKeyboardFocus(wl_surface* surface, const wl_array* keys) {
    const NativeWindow* window = WindowOf(surface);
    keyboardFocus_ = window ? window->handle : nullptr;
    repeatKey_ = 0;
    if (keys == nullptr) return;
    ReleaseKeysNotIn({static_cast<const std::uint32_t*>(keys->data), keys->size / sizeof(std::uint32_t)});
}

void WaylandBackend::ReleaseKeysNotIn(std::span<const std::uint32_t> stillHeld) {
    NativeWindow* window = Find(keyboardFocus_);
    std::erase_if(heldKeys_, [&](std::uint32_t key) {
        if (std::ranges::find(stillHeld, key) != stillHeld.end()) return false;
        if (window != nullptr && keymap_ != nullptr) KeyEvent(*window, key + 8, false);
        return true;
    });
}

void WaylandBackend::OnModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                 std::uint32_t group) {
    if (xkbState_) xkb_state_update_mask(xkbState_, depressed, latched, locked, 0, 0, group);
}

void WaylandBackend::OnKey(std::uint32_t key, bool down) {
    std::erase(heldKeys_, key);
    if (down) heldKeys_.push_back(key);
    NativeWindow* window = Find(keyboardFocus_);
    if (window == nullptr || keymap_ == nullptr) return;
    // Evdev codes are 8 below xkb's keycodes, as they are below X11's.
    const std::uint32_t keycode = key + 8;
    KeyEvent(*window, keycode, down);
    if (down && xkb_keymap_key_repeats(keymap_, keycode) && repeatRate_ > 0) {
        repeatKey_ = keycode;
        nextRepeat_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(repeatDelay_);
    } else if (!down && repeatKey_ == keycode) {
        repeatKey_ = 0;
    }
}

void WaylandBackend::KeyEvent(NativeWindow& window, std::uint32_t keycode, bool down) {
    WindowEvent event;
    event.kind = down ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
    event.window = window.handle;
    // The key's own symbol (level 0 of the first layout) names it, whatever the modifiers.
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, 0, &symbols);
    event.virtualKey = count > 0 ? VirtualKeyOfKeysym(symbols[0]) : 0;
    if (event.virtualKey == 0) event.virtualKey = VirtualKeyOfKeysym(xkb_state_key_get_one_sym(xkbState_, keycode));
    event.scanCode = keycode;
    // What the key types, when that is one Latin-1 character, as X11's XLookupString gives it.
    const std::uint32_t typed = xkb_state_key_get_utf32(xkbState_, keycode);
    event.character = typed > 0 && typed < 0x100 ? static_cast<char>(typed) : 0;
    event.shift = Active(xkbState_, XKB_MOD_NAME_SHIFT);
    event.control = Active(xkbState_, XKB_MOD_NAME_CTRL);
    event.alt = Active(xkbState_, XKB_MOD_NAME_ALT);
    if (event.virtualKey != 0) Push(event);
}

void WaylandBackend::RepeatKeys() {
    if (repeatKey_ == 0 || repeatRate_ <= 0) return;
    NativeWindow* window = Find(keyboardFocus_);
    if (window == nullptr) {
        repeatKey_ = 0;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    const auto period = std::chrono::microseconds(1000000 / repeatRate_);
    // A loop that was busy for a while repeats once, not for every period it missed.
    if (now < nextRepeat_) return;
    KeyEvent(*window, repeatKey_, true);
    nextRepeat_ = std::max(nextRepeat_ + period, now);
}

void WaylandBackend::OnPointerEnter(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    const NativeWindow* window = WindowOf(surface);
    pointerFocus_ = window ? window->handle : nullptr;
    pointerSerial_ = serial;
    pointerX_ = wl_fixed_to_int(x);
    pointerY_ = wl_fixed_to_int(y);
    ApplyCursor();
    if (pointerFocus_ == nullptr) return;
    WindowEvent event;
    event.kind = WindowEvent::Kind::Enter;
    event.window = pointerFocus_;
    event.x = pointerX_;
    event.y = pointerY_;
    Push(event);
}

void WaylandBackend::OnPointerMotion(wl_fixed_t x, wl_fixed_t y) {
    if (pointerFocus_ == nullptr) return;
    pointerX_ = wl_fixed_to_int(x);
    pointerY_ = wl_fixed_to_int(y);
    WindowEvent event;
    event.kind = WindowEvent::Kind::Motion;
    event.window = pointerFocus_;
    event.x = pointerX_;
    event.y = pointerY_;
    event.shift = Active(xkbState_, XKB_MOD_NAME_SHIFT);
    event.control = Active(xkbState_, XKB_MOD_NAME_CTRL);
    Push(event);
}

void WaylandBackend::OnPointerButton(std::uint32_t button, bool down) {
    if (pointerFocus_ == nullptr) return;
    unsigned number = 0;
    switch (button) {
    case BTN_LEFT: number = 1; break;
    case BTN_MIDDLE: number = 2; break;
    case BTN_RIGHT: number = 3; break;
    default: return;
    }
    WindowEvent event;
    event.kind = down ? WindowEvent::Kind::ButtonDown : WindowEvent::Kind::ButtonUp;
    event.window = pointerFocus_;
    event.button = number;
    event.x = pointerX_;
    event.y = pointerY_;
    event.shift = Active(xkbState_, XKB_MOD_NAME_SHIFT);
    event.control = Active(xkbState_, XKB_MOD_NAME_CTRL);
    Push(event);
}

// A turn of the wheel is a press and release of button 4 (up) or 5 (down), as on X11.
void WaylandBackend::OnPointerAxis(std::uint32_t axis, wl_fixed_t value) {
    if (pointerFocus_ == nullptr || axis != WL_POINTER_AXIS_VERTICAL_SCROLL || value == 0) return;
    WindowEvent event;
    event.window = pointerFocus_;
    event.button = value < 0 ? 4 : 5;
    event.x = pointerX_;
    event.y = pointerY_;
    event.kind = WindowEvent::Kind::ButtonDown;
    Push(event);
    event.kind = WindowEvent::Kind::ButtonUp;
    Push(event);
}

void WaylandBackend::SetPointerVisible(bool visible) {
    if (pointerVisible_ == visible) return;
    pointerVisible_ = visible;
    ApplyCursor();
}

// A hidden pointer is a null cursor over our surfaces, a shown one the cursor theme's arrow. Set
// at every enter: the compositor keeps the image it was last given, so a pointer hidden over one
// of our surfaces would stay hidden over the next.
void WaylandBackend::ApplyCursor() {
    if (pointer_ == nullptr || pointerFocus_ == nullptr) return;
    if (!pointerVisible_) {
        wl_pointer_set_cursor(pointer_, pointerSerial_, nullptr, 0, 0);
    } else if (ArrowReady()) {
        wl_pointer_set_cursor(pointer_, pointerSerial_, arrow_, arrowHotspotX_, arrowHotspotY_);
    }
    wl_display_flush(display_);
}

// The arrow of the user's cursor theme at its size (XCURSOR_THEME and XCURSOR_SIZE, as other
// clients read them); libwayland-cursor has arrows of its own when no theme is installed.
bool WaylandBackend::ArrowReady() {
    if (arrow_ != nullptr || arrowTried_) return arrow_ != nullptr;
    arrowTried_ = true;
    const char* size = std::getenv("XCURSOR_SIZE");
    const int pixels = size != nullptr && std::atoi(size) > 0 ? std::atoi(size) : 24;
    cursorTheme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels, shm_);
    if (cursorTheme_ == nullptr) return false;
    wl_cursor* cursor = wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr");
    if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "default");
    if (cursor == nullptr || cursor->image_count == 0) return false;
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (buffer == nullptr) return false;
    arrow_ = wl_compositor_create_surface(compositor_);
    wl_surface_attach(arrow_, buffer, 0, 0);
    wl_surface_damage(arrow_, 0, 0, static_cast<std::int32_t>(image->width), static_cast<std::int32_t>(image->height));
    wl_surface_commit(arrow_);
    arrowHotspotX_ = static_cast<int>(image->hotspot_x);
    arrowHotspotY_ = static_cast<int>(image->hotspot_y);
    return true;
}

}  // namespace driftglow::display
