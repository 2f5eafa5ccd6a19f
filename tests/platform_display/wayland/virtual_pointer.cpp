// A pointer device of the compositor's seat through wlroots' virtual pointer protocol.
#include "virtual_pointer.h"

#include <cstdint>
#include <string_view>

#include "wayland/wlr-virtual-pointer-unstable-v1-client.h"

namespace driftglow::wayland_testing {
namespace {

// Moves a pointer of the compositor from a client connection of its own. The registry callback
// writes straight into manager_, which the constructor's first roundtrip fills; the second waits
// until the compositor has handled the creation of the device. MoveTo needs that device and
// returns false without it.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::string_view(interface) == zwlr_virtual_pointer_manager_v1_interface.name) {
        *static_cast<zwlr_virtual_pointer_manager_v1**>(data) = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener{Global, GlobalRemove};

}  // namespace

VirtualPointer::VirtualPointer() : display_(wl_display_connect(nullptr)) {
    if (display_ == nullptr) return;
    wl_registry* registry = wl_display_get_registry(display_);
    wl_registry_add_listener(registry, &kRegistryListener, &manager_);
    wl_display_roundtrip(display_);
    wl_registry_destroy(registry);
    if (manager_ == nullptr) return;
    // The null seat leaves the choice of seat to the compositor.
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, nullptr);
    wl_display_roundtrip(display_);
}

// The device goes with the connection.
VirtualPointer::~VirtualPointer() {
    if (display_ != nullptr) wl_display_disconnect(display_);
}

bool VirtualPointer::MoveTo(unsigned x, unsigned y, unsigned width, unsigned height) {
    if (pointer_ == nullptr) return false;
    // The position counts as a fraction of the extents: x 400 of width 800 is the middle. The
    // frame below completes the motion as one event group.
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, 0, x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer_);
    return wl_display_roundtrip(display_) >= 0;
}

}  // namespace driftglow::wayland_testing
