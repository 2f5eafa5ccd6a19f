// The headless backend's test controls on a real X server: each stops the run with a message
// rather than doing nothing, so that a suite run with DISPLAY set cannot pass untested.
#include "platform/display/testing.h"
#include "tests/platform_display/x11/x11_fixture.h"

#include <functional>
#include <string>

namespace driftglow::x11_testing {
namespace {

namespace controls = display::testing;

constexpr RECT kClient{0, 0, 10, 10};

TEST_F(X11Test, HeadlessTestControlsStopTheRun) {
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"SetMonitors", [] { controls::SetMonitors(controls::DefaultMonitors()); }},
        {"PresentedFrameCount", [] { controls::PresentedFrameCount(); }},
        {"LastFrame", [] { controls::LastFrame(nullptr); }},
        {"FeedEvent", [] { controls::FeedEvent(display::WindowEvent{}); }},
        {"AddForeignWindow", [] { controls::AddForeignWindow(kClient); }},
        {"MoveForeignWindow", [] { controls::MoveForeignWindow(nullptr, kClient); }},
        {"RemoveForeignWindow", [] { controls::RemoveForeignWindow(nullptr); }},
        {"SetForeignWindowsAbsent", [] { controls::SetForeignWindowsAbsent(true); }},
        {"SetWindowObscured", [] { controls::SetWindowObscured(nullptr, true); }},
        {"SetDesktopDpi", [] { controls::SetDesktopDpi(120); }},
        {"PointerVisible", [] { controls::PointerVisible(); }},
        {"DrawnPixels", [] { controls::DrawnPixels(nullptr); }},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(c.call(), std::string("control ") + c.name + " needs the headless backend, but this run uses x11")
            << c.name;
    }
}

}  // namespace
}  // namespace driftglow::x11_testing
