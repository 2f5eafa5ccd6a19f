// What the x11 tests share: a skip without an X server, a second X connection that watches
// the server as another client would, and a message pump that waits for a message to arrive.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win32/windows.h"

namespace driftglow::x11_testing {

class X11Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the recording class; its client area at `client` in screen coordinates.
    HWND MakeWindow(DWORD style, RECT client, const char* caption = "driftglow x11 test");
    // Dispatches messages until `wanted` saw one or `seconds` passed; true when it did.
    bool PumpUntil(const std::function<bool(const MSG&)>& wanted, double seconds = 3.0);
    // Dispatches what comes within `milliseconds`.
    void PumpFor(int milliseconds);
    // The X window of one of our windows, found as the observer sees it.
    ::Window XWindowOf(HWND window);
    // 0xRRGGBB of a pixel of the screen, read by the observer.
    std::uint32_t ScreenPixel(int x, int y);

    Display* observer_ = nullptr;
    std::vector<HWND> windows_;
};

// Messages the recording class saw, oldest first.
std::vector<MSG>& Seen();

}  // namespace driftglow::x11_testing
