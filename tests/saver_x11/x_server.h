// A private Xvfb for the tests, so that what they see does not depend on a desktop's windows or
// window manager; an Xlib connection to it, screenshots of the root window, the saver's
// top-level windows found by their class and its preview found as a child of the test's window.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The size of the tests' screen.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Xlib stays inside x_server.cpp: its macros (None, Expose, ...) collide with the layer's names.
struct _XDisplay;
using XWindowId = unsigned long;

struct Screenshot {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top to bottom

    std::uint32_t At(int px, int py) const { return pixels[static_cast<std::size_t>(py - y) * width + (px - x)]; }
    // The part of the picture inside the rectangle (root coordinates).
    Screenshot Crop(int left, int top, int cropWidth, int cropHeight) const;
};

struct WindowArea {
    XWindowId window = 0;
    int x = 0;  // in root coordinates
    int y = 0;
    int width = 0;
    int height = 0;
};

class XServer {
public:
    XServer(int width, int height);
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    bool Running() const { return display_ != nullptr; }
    const std::string& Name() const { return name_; }

    // Splits the screen into monitors of the given widths, side by side (XRandR monitors); the
    // first takes the screen's output, so the server lists no other.
    bool SetMonitorsSideBySide(const std::vector<int>& widths);
    void ClearMonitors();

    Screenshot Capture(int x, int y, int width, int height) const;
    Screenshot CaptureScreen() const;
    // Writes the picture as PNG under the screenshot folder; returns the path.
    std::string Save(const Screenshot& shot, const std::string& name) const;

    // Viewable windows of WM_CLASS "driftglow" anywhere in the tree, in stacking order.
    std::vector<WindowArea> SaverWindows() const;
    // Waits (bounded) until `count` saver windows are viewable.
    std::vector<WindowArea> WaitForSaverWindows(std::size_t count) const;
    // Viewable X children of `parent`, and the bounded wait until `count` of them are.
    std::vector<WindowArea> ViewableChildren(XWindowId parent) const;
    std::vector<WindowArea> WaitForChildren(XWindowId parent, std::size_t count) const;
    std::string WindowName(XWindowId window) const;
    // The window's _NET_WM_ICON: each size's width, height and 0xAARRGGBB pixels, in turn.
    std::vector<std::uint32_t> WindowIcon(XWindowId window) const;

    // A plain mapped window of the test with a white background, for the preview to draw into,
    // and its end.
    XWindowId CreatePlainWindow(int x, int y, int width, int height) const;
    void DestroyPlainWindow(XWindowId window) const;

private:
    // The window's place in root coordinates when it is viewable.
    bool ViewableArea(XWindowId window, WindowArea& area) const;
    template <typename Find>
    std::vector<WindowArea> WaitFor(Find find, std::size_t count) const;

    std::string name_;
    int serverPid_ = 0;
    _XDisplay* display_ = nullptr;
    std::vector<std::string> monitorNames_;
};

// Polls the screen until `ready` holds for a picture of the rectangle, or 20 s pass; returns
// the last picture taken.
template <typename Ready>
Screenshot WaitForPicture(const XServer& server, const WindowArea& area, Ready ready) {
    Screenshot shot;
    for (int waited = 0; waited < 20000; waited += 50) {
        shot = server.Capture(area.x, area.y, area.width, area.height);
        if (ready(shot)) break;
        usleep(50 * 1000);
    }
    return shot;
}

// Tests that share one private server of the given size per test suite, with private runtime
// and settings folders for the savers they start.
template <int Width, int Height>
class XServerTestOf : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new XServer(Width, Height); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server_->Running()) << "Xvfb could not be started";
        server_->ClearMonitors();
    }

    static inline XServer* server_ = nullptr;
};

using XServerTest = XServerTestOf<kScreenWidth, kScreenHeight>;
