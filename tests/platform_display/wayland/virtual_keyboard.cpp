// A keyboard of the compositor's seat through the virtual keyboard protocol.
#include "virtual_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "wayland/virtual-keyboard-unstable-v1-client.h"

namespace driftglow::wayland_testing {
namespace {

// Injects key events into the compositor from a client connection of its own. The constructor
// collects the seat and the manager in one roundtrip, hands over the default keymap and creates
// the device; when a step fails, keyboard_ ends up null. Key relies on that and follows its
// request with another roundtrip, so the compositor has processed the event before the caller goes
// on.
struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& globals = *static_cast<Globals*>(data);
    const std::string_view kind = interface;
    // The first seat announced is kept and later ones are ignored, so all keys go to one seat.
    if (kind == wl_seat_interface.name && globals.seat == nullptr) {
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (kind == zwp_virtual_keyboard_manager_v1_interface.name) {
        globals.manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener{Global, GlobalRemove};

// The system's default keymap as text in a file the compositor can map; -1 when there is none.
int DefaultKeymap(std::uint32_t& size) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (context == nullptr) return -1;
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    int fd = -1;
    if (text != nullptr) {
        // The terminating NUL is counted and written as well: a text of 99 characters gives a size
        // of 100.
        size = static_cast<std::uint32_t>(std::strlen(text) + 1);
        fd = memfd_create("virtual-keymap", MFD_CLOEXEC);
        // A short write counts as a failure, because the compositor would be told a size that the
        // file doesn't have.
        if (fd >= 0 && write(fd, text, size) != static_cast<ssize_t>(size)) {
            close(fd);
            fd = -1;
        }
    }
    std::free(text);
    if (keymap) xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return fd;
}

std::uint32_t Milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The cast keeps the low 32 bits, so the value wraps after about 49.7 days. 12 s and 345678901
    // ns give 12345.
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

VirtualKeyboard::VirtualKeyboard() : display_(wl_display_connect(nullptr)) {
    if (display_ == nullptr) return;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display_);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    // The listener runs inside this roundtrip and writes to the local globals, so the registry is
    // destroyed before they go out of scope.
    wl_display_roundtrip(display_);
    wl_registry_destroy(registry);
    seat_ = globals.seat;
    manager_ = globals.manager;
    std::uint32_t size = 0;
    const int keymap = DefaultKeymap(size);
    if (seat_ == nullptr || manager_ == nullptr || keymap < 0) {
        // The keymap file may exist although the seat or the manager is missing, and nothing else
        // would close it.
        if (keymap >= 0) close(keymap);
        return;
    }
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager_, seat_);
    // The request carries a copy of the descriptor.
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, keymap, size);
    close(keymap);
    if (wl_display_roundtrip(display_) < 0) keyboard_ = nullptr;
}

// The device goes with the connection.
VirtualKeyboard::~VirtualKeyboard() {
    if (display_ != nullptr) wl_display_disconnect(display_);
}

bool VirtualKeyboard::Key(std::uint32_t code, bool down) {
    if (keyboard_ == nullptr) return false;
    zwp_virtual_keyboard_v1_key(keyboard_, Milliseconds(), code,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    return wl_display_roundtrip(display_) >= 0;
}

}  // namespace driftglow::wayland_testing
