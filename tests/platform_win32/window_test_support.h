// A test window class whose procedure records every message it sees, and a fixture that leaves
// no window, message or timer behind.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/display/testing.h"
#include "platform/win32/windows.h"

namespace driftglow::win32::testing {

struct SeenMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<SeenMessage>& SeenMessages();
// The messages seen so far, only those in `interesting`, in order.
std::vector<UINT> SeenOf(std::initializer_list<UINT> interesting);
std::vector<HWND> WindowsThatSaw(UINT message);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A top-level window of the recording class (CS_DBLCLKS when asked) with the given client area.
    HWND MakeWindow(DWORD style, RECT client, HWND owner = nullptr, bool doubleClicks = false);
    // Reads and dispatches what is queued (without waiting); WM_QUIT stops it and is returned.
    std::vector<MSG> Pump();
    static void Feed(display::WindowEvent event);

    std::vector<HWND> windows_;
};

}  // namespace driftglow::win32::testing
