// The running saver's keys, mouse and window menu through the layer's real message path
// (headless): display events become key and mouse messages, the accelerator table turns keys into
// commands, and the application's window procedure acts on them. Checked: which keys act and
// which are ignored, Caps Lock, auto-repeat, the exit-on-mouse rule, double clicks and the
// window menu's items.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/jellyfish_app.h"
#include "platform/testing/layer_reset.h"
#include "platform/display/testing.h"
#include "platform/win32/dialog_testing.h"
#include "platform/win32/testing.h"
#include "tests/app/settings_registry.h"
#include "tests/support/message_pump.h"

using driftglow::app::JellyfishApp;
using driftglow::host::RunMode;

namespace {

namespace displaytest = driftglow::display::testing;
namespace wintest = driftglow::win32::testing;
using Kind = driftglow::display::WindowEvent::Kind;

// A key as the display reports it: its virtual key and the character it types (0 for none).
struct Key {
    unsigned virtualKey;
    char character;
    // Set for a capital typed with Shift. {'S', 'S'} without it stands for a capital typed under
    // Caps Lock.
    bool shift = false;
};

// Esc types the control character 0x1B; the function keys and Caps Lock type nothing.
const Key kEsc{VK_ESCAPE, 0x1B}, kF1{VK_F1, 0}, kF4{VK_F4, 0}, kCapsLock{VK_CAPITAL, 0};

// Holds one app at a time, replaced by Open, with an accelerator table that lasts for the whole
// test. Input goes through Feed, which queues one display event and pumps at once, so its effects
// can be checked as soon as Press, Click or MoveMouse returns.
class WindowProcedureTest : public testing::Test {
protected:
    void SetUp() override {
        driftglow::testing::ResetLayer();
        accelerators_ = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(134));
        ASSERT_NE(accelerators_, nullptr);
    }
    void TearDown() override {
        // The windows go first, because CloseWindows pumps messages with the accelerator table,
        // which therefore has to outlive them. The layer is reset last.
        CloseWindows();
        DestroyAcceleratorTable(accelerators_);
        driftglow::testing::ResetLayer();
    }

    // A new application object with the saver windows of `mode`.
    void Open(RunMode mode, unsigned exitOnMouse = 0) {
        // The old windows are closed while their app still exists, since its handle is needed for
        // that and its window procedure may still receive messages.
        CloseWindows();
        app_.reset();
        app_ = std::make_unique<JellyfishApp>();
        // Cleared after CloseWindows, whose Pump may have set it for the previous app.
        ended_ = false;
        // The mode and the exit rule are set by hand before the windows open. LoadSettings is not
        // called, so stored values play no part here.
        app_->runMode = mode;
        app_->exitOnMouse = exitOnMouse;
        app_->ListMonitors();
        ASSERT_EQ(app_->OpenSaverWindows(), S_OK);
        Pump();
    }
    void CloseWindows() {
        if (app_ && app_->mainWindow != nullptr && IsWindow(app_->mainWindow)) DestroyWindow(app_->mainWindow);
        Pump();
    }

    // The host's loop without frames: accelerators first, then translation and dispatch.
    void Pump() {
        // The address of the handle is passed, not its value, so a handle that changes during
        // dispatch can be seen. ended_ is only ever set here, so a later Pump that finds nothing
        // does not clear it.
        if (DispatchQueuedMessages(app_ ? &app_->mainWindow : nullptr, accelerators_)) ended_ = true;
    }

    // Each event comes 10 ms after the one before, the first at 1010. fill runs last and adds what
    // belongs to the kind of event.
    void Feed(Kind kind, auto fill) {
        driftglow::display::WindowEvent event;
        event.kind = kind;
        event.window = app_->mainWindow;
        event.time = time_ += 10;
        fill(event);
        displaytest::FeedEvent(event);
        Pump();
    }
    // Down `downs` times (the later ones are the display's auto-repeat), then up.
    void Press(const Key& key, int downs = 1) {
        const auto fill = [&](driftglow::display::WindowEvent& event) {
            event.virtualKey = key.virtualKey;
            event.character = key.character;
            event.shift = key.shift;
        };
        // Several downs with no up between them are what makes the later ones auto-repeat. Each is
        // pumped before the next arrives.
        for (int i = 0; i < downs; ++i) Feed(Kind::KeyDown, fill);
        Feed(Kind::KeyUp, fill);
    }
    // Down and up take 20 ms together, so two calls in a row at one place put their downs 20 ms
    // apart and make a double click.
    void Click(int x, int y) {
        for (Kind kind : {Kind::ButtonDown, Kind::ButtonUp}) {
            Feed(kind, [&](driftglow::display::WindowEvent& event) {
                event.button = 1;
                event.x = x;
                event.y = y;
            });
        }
    }
    void MoveMouse(int x, int y) {
        Feed(Kind::Motion, [&](driftglow::display::WindowEvent& event) {
            event.x = x;
            event.y = y;
        });
    }

    // Declared before app_, so the private settings outlast the app when the fixture is destroyed.
    PrivateSettings settings_;
    std::unique_ptr<JellyfishApp> app_;
    HACCEL accelerators_ = nullptr;
    bool ended_ = false;
    DWORD time_ = 1000;
};

// Everything a key can change.
struct Observed {
    bool frameStats, help, topmost, ended;
    RunMode mode;
    // Compares all five members, so a key that changes anything besides its own setting fails too.
    bool operator==(const Observed&) const = default;
};

// The end of the saver is passed in because the fixture records it, not the app.
Observed Observe(const JellyfishApp& app, bool ended) {
    return {app.overlay.showFrameStats, app.overlay.showHelp, app.windowModes.alwaysOnTop, ended, app.runMode};
}

TEST_F(WindowProcedureTest, EachKeyOfTheTableActsAndOthersLeaveTheFullScreenSaverRunning) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        // Turns the state seen just after opening into the state expected after the keys. The
        // toggles flip what they find, so the table does not depend on the starting values.
        std::function<void(Observed&)> change;
    };
    const auto nothing = [](Observed&) {};
    const auto stats = [](Observed& o) { o.frameStats = !o.frameStats; };
    const auto help = [](Observed& o) { o.help = !o.help; };
    const auto topmost = [](Observed& o) { o.topmost = !o.topmost; };
    const auto windowed = [](Observed& o) { o.mode = RunMode::Windowed; };
    const auto ends = [](Observed& o) { o.ended = true; };
    const Case cases[] = {
        {"H", {{'H', 'H', true}}, nothing},
        {"h", {{'H', 'h'}}, nothing},
        {"S", {{'S', 'S', true}}, stats},
        {"s", {{'S', 's'}}, stats},
        {"F", {{'F', 'F', true}}, windowed},
        {"f", {{'F', 'f'}}, windowed},
        {"F1", {kF1}, help},
        {"F1 after Caps Lock", {kCapsLock, kF1}, help},
        {"F4", {kF4}, topmost},
        {"F4 after Caps Lock", {kCapsLock, kF4}, topmost},
        {"S with Caps Lock (types S)", {kCapsLock, {'S', 'S'}}, stats},
        {"space", {{VK_SPACE, ' '}}, nothing},
        {"Enter", {{VK_RETURN, '\r'}}, nothing},
        {"other letters", {{'X', 'x'}, {'Q', 'Q', true}, {'D', 'd'}}, nothing},
        {"Esc", {kEsc}, ends},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT inside Open returns only from Open; this wrapper makes the test stop as well.
        ASSERT_NO_FATAL_FAILURE(Open(RunMode::FullScreen));
        Observed expected = Observe(*app_, ended_);
        c.change(expected);
        for (const Key& key : c.keys) Press(key);
        EXPECT_EQ(Observe(*app_, ended_), expected);
    }
}

TEST_F(WindowProcedureTest, AutoRepeatActsOncePerKeyPress) {
    ASSERT_NO_FATAL_FAILURE(Open(RunMode::Windowed));
    // The counts tell one action from many: if each down acted, the four of F1 would leave the
    // help off again, and the six of F would end back in the windowed mode.
    Press({'S', 's'}, 5);
    EXPECT_TRUE(app_->overlay.showFrameStats);
    Press(kF1, 4);
    EXPECT_TRUE(app_->overlay.showHelp);
    Press(kF4, 3);
    EXPECT_TRUE(app_->windowModes.alwaysOnTop);
    Press({'F', 'f'}, 6);
    EXPECT_EQ(app_->runMode, RunMode::FullScreen);
    // A new press acts again.
    Press({'S', 's'}, 2);
    EXPECT_FALSE(app_->overlay.showFrameStats);
    Press({'F', 'F', true});
    EXPECT_EQ(app_->runMode, RunMode::Windowed);
}

TEST_F(WindowProcedureTest, MouseMovesEndTheSaverOnlyInFullScreenWithExitOnMouse) {
    struct Case {
        const char* name;
        RunMode mode;
        unsigned exitOnMouse;
        // The number of the motion event that ends the saver. With the box ticked, six moves are
        // tolerated and the seventh ends it.
        int endsAtMove;  // 0: never
    };
    // BST_CHECKED is 1 and BST_UNCHECKED is 0. The 2 shows that the rule tests for exactly 1, not
    // for any value other than 0.
    const Case cases[] = {
        {"full screen, exit on mouse", RunMode::FullScreen, BST_CHECKED, 7},
        {"full screen, box cleared", RunMode::FullScreen, BST_UNCHECKED, 0},
        {"full screen, a stored 2 is not ticked", RunMode::FullScreen, 2, 0},
        {"windowed, exit on mouse", RunMode::Windowed, BST_CHECKED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Open(c.mode, c.exitOnMouse));
        int endedAt = 0;
        // Each move goes one pixel to the right, the seventh to x = 17. The loop stops at the
        // first end and otherwise tries 12 moves, so a result of 0 means that the saver outlived
        // all twelve.
        for (int move = 1; move <= 12 && endedAt == 0; ++move) {
            MoveMouse(10 + move, 20);
            if (ended_) endedAt = move;
        }
        EXPECT_EQ(endedAt, c.endsAtMove);
    }
}

TEST_F(WindowProcedureTest, SingleClicksLeaveTheSaverAndDoubleClicksToggleItsMode) {
    ASSERT_NO_FATAL_FAILURE(Open(RunMode::FullScreen));
    Click(100, 100);
    // Keeps the clicks from pairing: the first goes down at 1010 and the second at 3030, well past
    // the usual double-click time of 500 ms. They are also 100 pixels apart.
    time_ += 2000;
    Click(200, 100);
    time_ += 2000;
    EXPECT_EQ(app_->runMode, RunMode::FullScreen);
    EXPECT_FALSE(ended_);
    // These downs come at 5050 and 5070 in the same place, so the second counts as a double click
    // and switches the mode once.
    Click(100, 100);
    Click(100, 100);
    EXPECT_EQ(app_->runMode, RunMode::Windowed);
    EXPECT_TRUE(app_->active);
    // Without this gap the next click could pair with the double click just made.
    time_ += 2000;
    Click(50, 50);
    Click(50, 50);
    EXPECT_EQ(app_->runMode, RunMode::FullScreen);
    EXPECT_FALSE(ended_);
}

TEST_F(WindowProcedureTest, WindowMenuItemsRunTheirCommands) {
    ASSERT_NO_FATAL_FAILURE(Open(RunMode::Windowed));
    ASSERT_TRUE(app_->windowModes.menuItemsAdded);
    // FALSE returns the window's own menu with the added items; TRUE would set it back to the
    // default one.
    const HMENU menu = GetSystemMenu(app_->mainWindow, FALSE);
    // Item 138 switches always-on-top and its check mark together. Choosing it a second time must
    // undo both.
    PostMessageA(app_->mainWindow, WM_SYSCOMMAND, 138, 0);
    Pump();
    EXPECT_TRUE(app_->windowModes.alwaysOnTop);
    EXPECT_EQ(GetMenuState(menu, 138, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    PostMessageA(app_->mainWindow, WM_SYSCOMMAND, 138, 0);
    Pump();
    EXPECT_FALSE(app_->windowModes.alwaysOnTop);
    EXPECT_EQ(GetMenuState(menu, 138, MF_BYCOMMAND) & MF_CHECKED, 0u);

    bool sheetShown = false;
    // Registered before the command is posted, because the sheet opens and closes inside Pump.
    wintest::ScriptModal([&](HWND) { sheetShown = true; });
    PostMessageA(app_->mainWindow, WM_SYSCOMMAND, 137, 0);
    Pump();
    EXPECT_TRUE(sheetShown);
    EXPECT_TRUE(app_->active);
}

TEST_F(WindowProcedureTest, TheSettingsCommandFromFullScreenShowsTheSheetWindowedAndReturns) {
    ASSERT_NO_FATAL_FAILURE(Open(RunMode::FullScreen));
    // Both start at the opposite of what is expected, so the test fails if the callback never
    // runs. They are taken while the sheet is open, since the saver is back in full screen and
    // active once Press returns.
    RunMode modeDuringSheet = RunMode::FullScreen;
    BYTE activeDuringSheet = 1;
    wintest::ScriptModal([&](HWND) {
        modeDuringSheet = app_->runMode;
        activeDuringSheet = app_->active;
    });
    Press({'A', 'a'});
    EXPECT_EQ(modeDuringSheet, RunMode::Windowed);
    EXPECT_EQ(activeDuringSheet, 0);
    EXPECT_EQ(app_->runMode, RunMode::FullScreen);
    EXPECT_TRUE(app_->active);
    EXPECT_FALSE(ended_);
}
TEST_F(WindowProcedureTest, SizingKeepsTheOutlineFourToThreeAndTheWindowTakesItWhenTheLoopEnds) {
    ASSERT_NO_FATAL_FAILURE(Open(RunMode::Windowed));
    const LONG caption = static_cast<LONG>(app_->windowModes.captionHeight);
    const LONG minWidth = static_cast<LONG>(app_->windowModes.minTrackWidth),
               minHeight = static_cast<LONG>(app_->windowModes.minTrackHeight);
    struct Case {
        const char* name;
        WPARAM edge;
        RECT proposal;
        // The size of the whole window, so the height includes the caption. Only the part below
        // the caption counts for 4:3.
        LONG width, height;
    };
    // An edge sets the side it drags and the other follows: 400 wide gives 300 plus the caption.
    // At a corner the larger demand wins: 10 wide by 240 high becomes 320 by 240, and 480 by 30
    // becomes 480 by 360. A window shrunk to one pixel stops at the minimum track size.
    const Case cases[] = {
        {"right edge to 400 wide", WMSZ_RIGHT, {50, 60, 450, 100}, 400, 300 + caption},
        {"bottom edge", WMSZ_BOTTOM, {50, 60, 100, 60 + 300 + caption}, 400, 300 + caption},
        {"corner, too narrow", WMSZ_BOTTOMRIGHT, {50, 60, 60, 60 + 240 + caption}, 320, 240 + caption},
        {"corner, too low", WMSZ_TOPLEFT, {10, 20, 10 + 480, 20 + 30 + caption}, 480, 360 + caption},
        {"corner inwards to nothing", WMSZ_TOPLEFT, {200, 200, 201, 201}, minWidth, minHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessageA(app_->mainWindow, WM_ENTERSIZEMOVE, 0, 0);
        EXPECT_FALSE(app_->active);
        // A copy, because WM_SIZING lets the window procedure rewrite the rectangle through the
        // pointer, and the original corner is needed below.
        RECT proposal = c.proposal;
        SendMessageA(app_->mainWindow, WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&proposal));
        SendMessageA(app_->mainWindow, WM_EXITSIZEMOVE, 0, 0);
        RECT window{};
        GetWindowRect(app_->mainWindow, &window);
        // The top-left corner stays as proposed, even when that corner is dragged; the size is
        // corrected to the right and downwards.
        EXPECT_EQ(window.left, c.proposal.left);
        EXPECT_EQ(window.top, c.proposal.top);
        // The minimum is applied here as well, in case it is larger than the size in the table.
        EXPECT_EQ(window.right - window.left, std::max(c.width, minWidth));
        EXPECT_EQ(window.bottom - window.top, std::max(c.height, minHeight));
        EXPECT_TRUE(app_->active);
    }
}

}  // namespace
