// Test controls of the display layer; they act on the headless backend, except the way the x11
// backend presents pictures.
#include "platform/display/testing.h"

#include "egl/gl_availability.h"
#include "headless/headless_backend.h"
#include "x11/x11_backend.h"

namespace driftglow::display::testing {
namespace {

HeadlessBackend* Headless() { return dynamic_cast<HeadlessBackend*>(&CurrentBackend()); }

}  // namespace

std::vector<Monitor> DefaultMonitors() { return HeadlessDefaultMonitors(); }

void SetMonitors(std::vector<Monitor> monitors) {
    if (HeadlessBackend* backend = Headless()) backend->SetMonitors(std::move(monitors));
}

void RestoreDefaultMonitors() { SetMonitors(HeadlessDefaultMonitors()); }

void SetGlUnavailable(bool unavailable) { ForceGlUnavailable(unavailable); }

void SetSoftwarePictureWay(SoftwarePictureWay way) {
    auto* backend = dynamic_cast<X11Backend*>(&CurrentBackend());
    if (backend == nullptr) return;
    switch (way) {
    case SoftwarePictureWay::Chosen: backend->SetPictureWay(X11Backend::PictureWay::Chosen); break;
    case SoftwarePictureWay::Sent: backend->SetPictureWay(X11Backend::PictureWay::Sent); break;
    case SoftwarePictureWay::Swapped: backend->SetPictureWay(X11Backend::PictureWay::Swapped); break;
    }
}

unsigned PresentedFrameCount() {
    const HeadlessBackend* backend = Headless();
    return backend ? backend->FrameCount() : 0;
}

std::optional<Frame> LastFrame(HWND window) {
    const HeadlessBackend* backend = Headless();
    const Frame* frame = backend ? backend->LastFrame(window) : nullptr;
    if (frame == nullptr) return std::nullopt;
    return *frame;
}

void FeedEvent(const WindowEvent& event) {
    if (HeadlessBackend* backend = Headless()) backend->FeedEvent(event);
}

HWND AddForeignWindow(const RECT& client) {
    HeadlessBackend* backend = Headless();
    return backend ? backend->AddForeignWindow(client) : nullptr;
}

void MoveForeignWindow(HWND window, const RECT& client) {
    if (HeadlessBackend* backend = Headless()) backend->MoveForeignWindow(window, client);
}

void RemoveForeignWindow(HWND window) {
    if (HeadlessBackend* backend = Headless()) backend->RemoveForeignWindow(window);
}

void SetForeignWindowsAbsent(bool absent) {
    if (HeadlessBackend* backend = Headless()) backend->SetForeignWindowsAbsent(absent);
}

void SetWindowObscured(HWND window, bool obscured) {
    if (HeadlessBackend* backend = Headless()) backend->SetWindowObscured(window, obscured);
}

void SetDesktopDpi(int dpi) {
    if (HeadlessBackend* backend = Headless()) backend->SetDesktopDpi(dpi);
}

bool PointerVisible() {
    const HeadlessBackend* backend = Headless();
    return backend == nullptr || backend->PointerVisible();
}

Frame DrawnPixels(HWND window) {
    HeadlessBackend* backend = Headless();
    return backend ? backend->DrawnPixels(window) : Frame{};
}

}  // namespace driftglow::display::testing
