// Test controls of the display layer; they act on the headless backend, except the way the x11
// backend presents pictures. A control that cannot act on the backend of this run stops the
// test with a message, so that a run on another backend (DISPLAY set, outside CTest) cannot pass
// while testing nothing.
#include "platform/display/testing.h"

#include <cstdio>
#include <cstdlib>

#include "egl/gl_availability.h"
#include "headless/headless_backend.h"
#include "x11/x11_backend.h"

namespace driftglow::display::testing {
namespace {

[[noreturn]] void CannotApply(const char* control, const char* wanted) {
    std::fprintf(stderr,
                 "driftglow: the display test control %s needs the %s backend, but this run uses %s; run the "
                 "tests with DRIFTGLOW_DISPLAY=%s (as CTest does)\n",
                 control, wanted, CurrentBackend().Name(), wanted);
    std::abort();
}

HeadlessBackend& Headless(const char* control) {
    auto* backend = dynamic_cast<HeadlessBackend*>(&CurrentBackend());
    if (backend == nullptr) CannotApply(control, "headless");
    return *backend;
}

}  // namespace

std::vector<Monitor> DefaultMonitors() { return HeadlessDefaultMonitors(); }

void SetMonitors(std::vector<Monitor> monitors) { Headless("SetMonitors").SetMonitors(std::move(monitors)); }

void RestoreDefaultMonitors() { SetMonitors(HeadlessDefaultMonitors()); }

void SetGlUnavailable(bool unavailable) { ForceGlUnavailable(unavailable); }

void SetSoftwarePictureWay(SoftwarePictureWay way) {
    auto* backend = dynamic_cast<X11Backend*>(&CurrentBackend());
    // Every other backend has one way only, the one it chooses.
    if (backend == nullptr && way == SoftwarePictureWay::Chosen) return;
    if (backend == nullptr) CannotApply("SetSoftwarePictureWay", "x11");
    switch (way) {
    case SoftwarePictureWay::Chosen: backend->SetPictureWay(X11Backend::PictureWay::Chosen); break;
    case SoftwarePictureWay::Sent: backend->SetPictureWay(X11Backend::PictureWay::Sent); break;
    case SoftwarePictureWay::Swapped: backend->SetPictureWay(X11Backend::PictureWay::Swapped); break;
    }
}

unsigned PresentedFrameCount() { return Headless("PresentedFrameCount").FrameCount(); }

std::optional<Frame> LastFrame(HWND window) {
    const Frame* frame = Headless("LastFrame").LastFrame(window);
    if (frame == nullptr) return std::nullopt;
    return *frame;
}

void FeedEvent(const WindowEvent& event) { Headless("FeedEvent").FeedEvent(event); }

HWND AddForeignWindow(const RECT& client) { return Headless("AddForeignWindow").AddForeignWindow(client); }

void MoveForeignWindow(HWND window, const RECT& client) {
    Headless("MoveForeignWindow").MoveForeignWindow(window, client);
}

void RemoveForeignWindow(HWND window) { Headless("RemoveForeignWindow").RemoveForeignWindow(window); }

void SetForeignWindowsAbsent(bool absent) { Headless("SetForeignWindowsAbsent").SetForeignWindowsAbsent(absent); }

void SetWindowObscured(HWND window, bool obscured) {
    Headless("SetWindowObscured").SetWindowObscured(window, obscured);
}

void SetDesktopDpi(int dpi) { Headless("SetDesktopDpi").SetDesktopDpi(dpi); }

bool PointerVisible() { return Headless("PointerVisible").PointerVisible(); }

Frame DrawnPixels(HWND window) { return Headless("DrawnPixels").DrawnPixels(window); }

}  // namespace driftglow::display::testing
