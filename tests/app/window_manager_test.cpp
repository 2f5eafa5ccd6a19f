// The windowed saver on the off-screen device while a window manager drags its window, headless:
// the display's moves and sizes come in as a move and size loop, the saver pauses for it, takes
// the 4:3 outline and resets the device once when the loop ends, never per step. Also WM_PAINT:
// black while the window waits for its first frame, the scene once it has one.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d9/testing.h"
#include "platform/display/testing.h"
#include "platform/win32/testing.h"
#include "tests/support/message_pump.h"
#include "tests/app/settings_registry.h"
#include "tools/snapshot/scene_runner.h"

using driftglow::app::JellyfishApp;
using driftglow::host::RunMode;

namespace {

namespace displaytest = driftglow::display::testing;
using driftglow::display::WindowEvent;
using driftglow::snapshot::SceneOptions;
using driftglow::snapshot::SceneRunner;

// A window on a headless display is driven by fed events: the message queue is drained after them,
// and then the app's state, the window's rectangle and the device's counters are compared. Feed
// does the feeding and draining, ManagerMoved and LoopEnded build the events of a drag on top of
// it, and Client and Resets read the outcome. The scene is 320 by 240, already 4:3, and has no
// jellyfish or particles, so the tests depend on the window and the device, not on what is drawn.
SceneOptions EmptyScene() {
    SceneOptions options;
    options.width = 320;
    options.height = 240;
    options.jellyfish = 0;
    options.particles = 0;
    return options;
}

class WindowManagerTest : public ::testing::Test {
protected:
    // The order matters: the monitors are restored before ListMonitors reads them, and the desktop
    // format and run mode are set before OpenSaverWindows uses them.
    void SetUp() override {
        displaytest::RestoreDefaultMonitors();
        ASSERT_TRUE(runner_.Ready());
        JellyfishApp& app = runner_.App();
        app.windowModes.desktopFormat = D3DFMT_X8R8G8B8;
        app.runMode = RunMode::Windowed;
        app.ListMonitors();
        ASSERT_EQ(app.OpenSaverWindows(), S_OK);
        DispatchQueuedMessages();
        // The saver has to be running before a drag, or its pause and its return could not be
        // seen.
        app.active = 1;
    }
    void TearDown() override {
        // A test may already have destroyed the window, so the handle is checked first. The queue
        // is drained afterwards while runner_ and its app still exist.
        if (IsWindow(runner_.App().mainWindow)) DestroyWindow(runner_.App().mainWindow);
        DispatchQueuedMessages();
    }

    // Takes the event by value and fills in the window, so callers leave that field blank. The
    // target is the app's current window; an event for another window has to go to FeedEvent
    // directly.
    void Feed(WindowEvent event) {
        event.window = runner_.App().mainWindow;
        displaytest::FeedEvent(event);
        DispatchQueuedMessages();
    }
    // The window manager put the client area at `client`.
    void ManagerMoved(const RECT& client) {
        WindowEvent event;
        event.kind = WindowEvent::Kind::Configure;
        event.rect = client;
        // Marks the change as the window manager's. The first such event puts the app into its
        // size loop, later ones find it there, and the loop lasts until SizeMoveEnd.
        event.byWindowManager = true;
        Feed(event);
    }
    void LoopEnded() {
        WindowEvent event;
        event.kind = WindowEvent::Kind::SizeMoveEnd;
        Feed(event);
    }
    // GetClientRect gives the size with the corner at 0,0 and ClientToScreen gives the corner's
    // place, so the result is in the same screen coordinates as the rectangles passed to
    // ManagerMoved.
    RECT Client() {
        RECT client{};
        GetClientRect(runner_.App().mainWindow, &client);
        POINT origin{0, 0};
        ClientToScreen(runner_.App().mainWindow, &origin);
        return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    }
    // A running count that the cases do not set back, so tests compare it with a value read
    // earlier.
    unsigned Resets() const { return driftglow::d3d9::testing::SuccessfulResetCount(runner_.Device()); }

    // Declared before runner_, hence built first and destroyed last: the private settings are in
    // place for the whole life of the runner's app.
    PrivateSettings settings_;
    SceneRunner runner_{EmptyScene()};
};

// The amounts are added to the sides as they stand: positive left and top move those sides
// inwards, and {40, 25, 40, 25} moves the rectangle without changing its size.
RECT Grown(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
    return RECT{r.left + left, r.top + top, r.right + right, r.bottom + bottom};
}

TEST_F(WindowManagerTest, ADragPausesTheSaverAndResetsTheDeviceOnceAtItsEnd) {
    struct Case {
        const char* name;
        // Each step's change of the client area's sides.
        std::vector<RECT> steps;
        bool sized;
    };
    // Steps count from the start of the drag, not from the step before: 30, 60, 90, 120 leaves the
    // right edge 120 out, not 300. Each case ends in exactly one reset, the plain move included.
    const Case cases[] = {
        {"right edge out in four steps", {{0, 0, 30, 0}, {0, 0, 60, 0}, {0, 0, 90, 0}, {0, 0, 120, 0}}, true},
        {"bottom-right corner out and back in", {{0, 0, 80, 40}, {0, 0, 160, 90}, {0, 0, 40, 30}}, true},
        {"top-left corner inwards", {{20, 10, 0, 0}, {60, 40, 0, 0}}, true},
        {"moved in three steps", {{10, 5, 10, 5}, {40, 25, 40, 25}, {70, 30, 70, 30}}, false},
    };
    JellyfishApp& app = runner_.App();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned resetsBefore = Resets();
        // Read anew for each case, which begins where the previous one left the window.
        const RECT start = Client();
        RECT last{};
        for (const RECT& step : c.steps) {
            last = Grown(start, step.left, step.top, step.right, step.bottom);
            ManagerMoved(last);
            // The window follows the drag, the saver waits, the device keeps its size.
            EXPECT_TRUE(app.windowModes.inSizeMove);
            EXPECT_FALSE(app.active);
            const RECT now = Client();
            EXPECT_EQ(now.left, last.left);
            EXPECT_EQ(now.top, last.top);
            EXPECT_EQ(now.right, last.right);
            EXPECT_EQ(now.bottom, last.bottom);
            EXPECT_EQ(Resets(), resetsBefore);
        }
        LoopEnded();
        EXPECT_FALSE(app.windowModes.inSizeMove);
        EXPECT_TRUE(app.active);
        EXPECT_EQ(Resets(), resetsBefore + 1);
        RECT window{};
        GetWindowRect(app.mainWindow, &window);
        // The rectangle of the last step is a client area while GetWindowRect gives the whole
        // window, so the frame and caption are added before the two are compared.
        RECT proposal = last;
        AdjustWindowRect(&proposal, app.windowStyle, FALSE);
        // The top-left corner stays where the drag left it, even if it was the corner dragged. The
        // outline is corrected at the right and bottom sides.
        EXPECT_EQ(window.left, proposal.left);
        EXPECT_EQ(window.top, proposal.top);
        const LONG width = window.right - window.left, height = window.bottom - window.top;
        // The tolerance allows about one pixel at this size: 320 by 240 gives 1.3333 and 320 by
        // 241 gives 1.3278, but 320 by 242 gives 1.3223 and fails.
        if (c.sized) {
            // Window width to window height less the caption, 4:3 to the pixel.
            EXPECT_NEAR(static_cast<double>(width) / (height - static_cast<LONG>(app.windowModes.captionHeight)),
                        4.0 / 3.0, 0.01);
        } else {
            EXPECT_EQ(width, proposal.right - proposal.left);
            EXPECT_EQ(height, proposal.bottom - proposal.top);
        }
        // Read after the loop, since the back buffer has to match the corrected client area and
        // not the last step of the drag.
        const RECT client = Client();
        const D3DPRESENT_PARAMETERS& present = app.devices.screenDevices[0].presentParams;
        EXPECT_EQ(present.BackBufferWidth, static_cast<UINT>(client.right - client.left));
        EXPECT_EQ(present.BackBufferHeight, static_cast<UINT>(client.bottom - client.top));
        EXPECT_EQ(app.backBufferDesc.Width, present.BackBufferWidth);
    }
}

TEST_F(WindowManagerTest, LoopMessagesForAWindowThatIsGoneChangeNothing) {
    JellyfishApp& app = runner_.App();
    const RECT start = Client();
    // Starts a loop, so the window is destroyed in the middle of one.
    ManagerMoved(Grown(start, 0, 0, 40, 30));
    const HWND gone = app.mainWindow;
    // Read before the window is destroyed, so a reset caused by the destruction would fail the
    // test too.
    const unsigned resets = Resets();
    DestroyWindow(gone);
    DispatchQueuedMessages();
    ASSERT_FALSE(IsWindow(gone));
    WindowEvent event;
    // Set by hand, because Feed would put in the app's current window instead of the destroyed
    // one.
    event.window = gone;
    event.kind = WindowEvent::Kind::Configure;
    event.rect = Grown(start, 0, 0, 80, 60);
    event.byWindowManager = true;
    displaytest::FeedEvent(event);
    event.kind = WindowEvent::Kind::SizeMoveEnd;
    displaytest::FeedEvent(event);
    DispatchQueuedMessages();
    EXPECT_EQ(Resets(), resets);
}

TEST_F(WindowManagerTest, PaintingIsBlackUntilTheFirstFrameThenTheScene) {
    JellyfishApp& app = runner_.App();
    const HWND window = app.mainWindow;
    RECT client{};
    GetClientRect(window, &client);

    struct Case {
        bool paintBlack;
        std::uint32_t drawn;  // what GDI left in the window after WM_PAINT
        unsigned presented;   // frames WM_PAINT presented
    };
    // A frame goes through the device, not through GDI: the white stays in GDI's picture.
    for (const Case& c : {Case{true, 0x000000u, 0}, Case{false, 0xFFFFFFu, 1}}) {
        SCOPED_TRACE(c.paintBlack ? "paintBlack" : "after the first frame");
        const HDC fill = GetDC(window);
        // White gives the window known contents: painting black replaces every pixel, while
        // presenting a frame leaves them all white.
        FillRect(fill, &client, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(window, fill);
        app.paintBlack = c.paintBlack;
        const unsigned framesBefore = displaytest::PresentedFrameCount();
        // FALSE asks for no background erase, so a change in the picture comes from the painting
        // itself.
        InvalidateRect(window, nullptr, FALSE);
        DispatchQueuedMessages();
        EXPECT_EQ(displaytest::PresentedFrameCount() - framesBefore, c.presented);
        const driftglow::display::Frame drawn = displaytest::DrawnPixels(window);
        // Without this check an empty picture would match 0 of 0 pixels and pass.
        ASSERT_FALSE(drawn.pixels.empty());
        std::size_t matching = 0;
        for (std::uint32_t pixel : drawn.pixels) matching += (pixel & 0xFFFFFFu) == c.drawn;
        EXPECT_EQ(matching, drawn.pixels.size());
    }
}

}  // namespace
