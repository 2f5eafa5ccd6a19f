// A keyboard of the compositor's seat, made through the virtual keyboard protocol, with the
// system's default xkb keymap. Each key is sent on its own, so a test chooses what the client
// has read when the key's press or release reaches it.
#pragma once

#include <wayland-client.h>

#include <cstdint>

struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace driftglow::wayland_testing {

class VirtualKeyboard {
public:
    // On the compositor WAYLAND_DISPLAY names; Ready() tells whether it has virtual keyboards.
    VirtualKeyboard();
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    bool Ready() const { return keyboard_ != nullptr; }
    // Presses or releases the key of an evdev code; returns once the compositor has handled it
    // and sent it on to the client with the keyboard. False when the compositor has gone.
    bool Key(std::uint32_t code, bool down);

private:
    wl_display* display_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
};

}  // namespace driftglow::wayland_testing
