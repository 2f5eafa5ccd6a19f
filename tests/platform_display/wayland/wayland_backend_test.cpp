// The wayland backend against a running compositor (headless sway, as scripts/test-wayland.sh
// starts it): GDI flushes that wait for buffers while the compositor resizes the window, the
// pointer over a window hidden and shown again, and a key released while the window changes
// surfaces.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <poll.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "virtual_keyboard.h"
#include "virtual_pointer.h"
#include "wayland/wayland_backend.h"

namespace driftglow::display {
namespace {

class WaylandBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "run inside a compositor (scripts/test-wayland.sh)";
        ASSERT_NE(std::getenv("SWAYSOCK"), nullptr) << "the compositor must be sway: outputs are changed with swaymsg";
        std::string error;
        backend_ = WaylandBackend::Open(error);
        ASSERT_NE(backend_, nullptr) << error;
    }
    void TearDown() override {
        for (const std::string& command : undo_) Sway(command);
    }

    // A sway command, and the one that undoes it when the test ends.
    void Sway(const std::string& command, const std::string& undo = "") {
        ASSERT_EQ(std::system(("swaymsg -q '" + command + "'").c_str()), 0) << command;
        if (!undo.empty()) undo_.push_back(undo);
    }

    // Reads events until `wanted` accepts one, for up to five seconds.
    bool WaitFor(const std::function<bool(const WindowEvent&)>& wanted) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            std::vector<WindowEvent> events;
            backend_->ReadEvents(events);
            for (const WindowEvent& event : events) {
                if (wanted(event)) return true;
            }
            pollfd descriptor{backend_->EventDescriptor(), POLLIN, 0};
            poll(&descriptor, 1, 50);
        }
        return false;
    }

    // A full-screen window over the first monitor, shown and configured.
    HWND FullScreenWindow() { return ShownWindow(true); }

    // A window over the first monitor, full screen or not, shown and configured.
    HWND ShownWindow(bool fullScreen) {
        const HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x5101});
        const RECT client = backend_->Monitors().front().rect;
        NativeWindowSpec spec;
        spec.client = client;
        spec.title = "wayland backend test";
        EXPECT_TRUE(backend_->CreateNativeWindow(window, spec));
        backend_->SetNativeState(window, true, fullScreen, client);
        backend_->ShowNativeWindow(window, true, false);
        EXPECT_TRUE(WaitFor([&](const WindowEvent& event) {
            return event.window == window && event.kind == WindowEvent::Kind::Expose;
        })) << "the compositor never configured the window";
        return window;
    }

    // Fills the window's GDI image with one colour and shows it.
    void Paint(HWND window, unsigned width, unsigned height) {
        cairo_surface_t* surface = backend_->DrawingSurface(window, width, height);
        ASSERT_NE(surface, nullptr);
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 0.2, 0.6, 0.9);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        backend_->FlushDrawing(window);
    }

    // Pixels near white in a 24x24 box of the screen from (x, y) on: the outline of the cursor
    // theme's arrow has some 25, a window painted by Paint none.
    static int NearWhitePixels(int x, int y) {
        const std::string command = "grim -g '" + std::to_string(x) + "," + std::to_string(y) +
                                    " 24x24' - | convert png:- -fx 'min(r,min(g,b)) > 0.8 ? 1 : 0' "
                                    "-format '%[fx:round(mean*w*h)]' info:";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        int count = -1;
        if (std::fscanf(pipe, "%d", &count) != 1) count = -1;
        return pclose(pipe) == 0 ? count : -1;
    }

    // Reads events until the screen below (x, y) shows the arrow or shows none, for up to five
    // seconds; the near-white pixels last counted.
    int WaitForArrow(bool shown, int x, int y) {
        int count = -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            std::vector<WindowEvent> events;
            backend_->ReadEvents(events);
            count = NearWhitePixels(x, y);
            if (shown ? count >= 15 : count == 0) break;
        }
        return count;
    }

    std::unique_ptr<Backend> backend_;
    std::vector<std::string> undo_;
};

// Flushes in a row, with nothing read in between, use up the window's buffers, and the next one
// waits for the compositor to release one. A configure that came meanwhile (the output changed
// its mode) must not change the window under the flush; it is the window's next event.
TEST_F(WaylandBackendTest, FlushesThatWaitForBuffersSurviveAResize) {
    const HWND window = FullScreenWindow();
    const Monitor& monitor = backend_->Monitors().front();
    const auto width = static_cast<unsigned>(monitor.rect.right - monitor.rect.left);
    const auto height = static_cast<unsigned>(monitor.rect.bottom - monitor.rect.top);
    ASSERT_FALSE(monitor.description.empty());
    Paint(window, width, height);
    // swaymsg returns once the layer surfaces are configured to the new size.
    Sway("output " + monitor.description + " mode 800x600",
         "output " + monitor.description + " mode " + std::to_string(width) + "x" + std::to_string(height));
    for (int flush = 0; flush < 4; ++flush) Paint(window, width, height);
    EXPECT_TRUE(WaitFor([&](const WindowEvent& event) {
        return event.window == window && event.kind == WindowEvent::Kind::Configure &&
               event.rect.right - event.rect.left == 800 && event.rect.bottom - event.rect.top == 600;
    })) << "no configure to 800x600 after the flushes";
    Paint(window, 800, 600);
    backend_->DestroyNativeWindow(window);
}

// The windowing code hides the pointer over a window and shows it again, the pointer staying
// over the window: the compositor keeps the image it was last given, so showing it means giving
// it the arrow again.
TEST_F(WaylandBackendTest, PointerHiddenAndShownAgainShowsTheArrow) {
    const HWND window = FullScreenWindow();
    const RECT rect = backend_->Monitors().front().rect;
    Paint(window, static_cast<unsigned>(rect.right - rect.left), static_cast<unsigned>(rect.bottom - rect.top));
    LONG layoutWidth = 0, layoutHeight = 0;
    for (const Monitor& monitor : backend_->Monitors()) {
        layoutWidth = std::max(layoutWidth, monitor.rect.right);
        layoutHeight = std::max(layoutHeight, monitor.rect.bottom);
    }
    const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    wayland_testing::VirtualPointer pointer;
    ASSERT_TRUE(pointer.Ready()) << "the compositor has no virtual pointers";
    ASSERT_TRUE(pointer.MoveTo(static_cast<unsigned>(x), static_cast<unsigned>(y), static_cast<unsigned>(layoutWidth),
                               static_cast<unsigned>(layoutHeight)));
    ASSERT_TRUE(WaitFor([&](const WindowEvent& event) {
        return event.window == window &&
               (event.kind == WindowEvent::Kind::Enter || event.kind == WindowEvent::Kind::Motion);
    })) << "the pointer never came over the window";
    EXPECT_GE(WaitForArrow(true, x, y), 15) << "no arrow over the window";
    backend_->SetPointerVisible(false);
    EXPECT_EQ(WaitForArrow(false, x, y), 0) << "the arrow still shows while hidden";
    backend_->SetPointerVisible(true);
    EXPECT_GE(WaitForArrow(true, x, y), 15) << "no arrow after the pointer was shown again";
    backend_->DestroyNativeWindow(window);
}

// F swaps the window's surface for a layer surface, or back, while F is still down. The compositor
// sends the release to the old surface until it has seen that surface go: the release is still
// the window's, or F's next press would pass for an auto-repeat and be ignored.
TEST_F(WaylandBackendTest, KeyReleasedWhileTheWindowChangesSurfacesReachesIt) {
    struct Case {
        const char* name;
        bool fullScreenBefore;
    };
    for (const Case& change : {Case{"window to full screen", false}, Case{"full screen to window", true}}) {
        SCOPED_TRACE(change.name);
        const HWND window = ShownWindow(change.fullScreenBefore);
        // A surface takes the keyboard once it shows a picture.
        const RECT& rect = backend_->Monitors().front().rect;
        Paint(window, static_cast<unsigned>(rect.right - rect.left), static_cast<unsigned>(rect.bottom - rect.top));
        const auto isKey = [&](WindowEvent::Kind kind) {
            return [=](const WindowEvent& event) {
                return event.window == window && event.kind == kind && event.virtualKey == 'F';
            };
        };
        wayland_testing::VirtualKeyboard keyboard;
        ASSERT_TRUE(keyboard.Ready()) << "the compositor has no virtual keyboards";
        ASSERT_TRUE(keyboard.Key(KEY_F, true));
        ASSERT_TRUE(WaitFor(isKey(WindowEvent::Kind::KeyDown))) << "the window never had the keyboard";
        // The release is on its way to us before the compositor hears of the new surface.
        ASSERT_TRUE(keyboard.Key(KEY_F, false));
        backend_->SetNativeState(window, true, !change.fullScreenBefore, rect);
        EXPECT_TRUE(WaitFor(isKey(WindowEvent::Kind::KeyUp))) << "F's release never reached the window";
        backend_->DestroyNativeWindow(window);
    }
}

}  // namespace
}  // namespace driftglow::display
