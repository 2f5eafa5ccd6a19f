// A pointer device of the compositor's seat, made through wlroots' virtual pointer protocol (the
// test compositor has no pointer of its own). The seat has a pointer while one exists.
#pragma once

#include <wayland-client.h>

struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace driftglow::wayland_testing {

class VirtualPointer {
public:
    // On the compositor WAYLAND_DISPLAY names; Ready() tells whether it has virtual pointers.
    VirtualPointer();
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool Ready() const { return pointer_ != nullptr; }
    // Puts the pointer at (x, y) of a layout width x height wide; false when the compositor has gone.
    bool MoveTo(unsigned x, unsigned y, unsigned width, unsigned height);

private:
    wl_display* display_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

}  // namespace driftglow::wayland_testing
