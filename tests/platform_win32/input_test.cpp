// Input from the display as messages: keys with their characters, mouse positions and
// buttons with double clicks, and the saver's accelerator table.
#include <gtest/gtest.h>

#include "tests/platform_win32/window_test_support.h"
#include "tests/support/message_pump.h"

namespace driftglow::win32::testing {
namespace {

// Feeds made-up display events to a window and checks the Win32 messages they turn into. Key and
// Mouse build the events, Pump or PeekMessageA takes the resulting messages off the queue, and the
// shared log behind SeenMessages shows what the window received. Tests clear that log after the
// window's creation messages have been pumped, so that it holds only their own input. The
// accelerator test uses CommandsFor, which runs the queue with an accelerator table and collects
// the commands.
constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;
using Kind = display::WindowEvent::Kind;

class InputTest : public WindowTest {
protected:
    // The caller supplies the character itself, with 0 for keys that have none; nothing here
    // derives it from the key and shift. The scan code is computed from the virtual key: 'A' is
    // 65, so it becomes 85.
    void Key(HWND window, unsigned virtualKey, char character, bool shift = false, Kind kind = Kind::KeyDown) {
        display::WindowEvent event;
        event.kind = kind;
        event.window = window;
        event.virtualKey = virtualKey;
        event.scanCode = 20 + (virtualKey & 0x7F);
        event.character = character;
        event.shift = shift;
        Feed(event);
    }
    // The time is passed in, so double-click timing depends on the numbers in the test and not on
    // how fast it runs.
    void Mouse(HWND window, Kind kind, int x, int y, unsigned button = 0, DWORD time = 0) {
        display::WindowEvent event;
        event.kind = kind;
        event.window = window;
        event.x = x;
        event.y = y;
        event.button = button;
        event.time = time;
        Feed(event);
    }
    // The characters of the WM_CHAR messages seen, in order.
    static std::vector<WPARAM> CharactersSeen() {
        std::vector<WPARAM> chars;
        for (const SeenMessage& seen : SeenMessages()) {
            if (seen.message == WM_CHAR) chars.push_back(seen.wParam);
        }
        return chars;
    }
};

TEST_F(InputTest, KeyPressBecomesKeyDownAndThroughTranslateACharacterBeforeTheKeyUp) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    Pump();
    SeenMessages().clear();
    Key(window, 'A', 'a');
    Key(window, 'A', 'a', false, Kind::KeyUp);
    // F1 carries no character, so its key-down must not be followed by a WM_CHAR.
    Key(window, VK_F1, 0);
    Pump();
    // The key-up is already waiting when the key-down is translated, so WM_CHAR has to go ahead of
    // it. The final WM_KEYDOWN is F1, for which no release is fed.
    EXPECT_EQ(SeenOf({WM_KEYDOWN, WM_CHAR, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN}));
    EXPECT_EQ(CharactersSeen(), (std::vector<WPARAM>{'a'}));
}

TEST_F(InputTest, EachKeyPressTranslatesToItsOwnCharacterWhenEventsArriveTogether) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    Pump();
    SeenMessages().clear();
    // "a" then a quick Shift+"a", all read from the display before the first is translated.
    Key(window, 'A', 'a');
    Key(window, 'A', 'a', false, Kind::KeyUp);
    Key(window, 'A', 'A', true);
    Key(window, 'A', 'A', true, Kind::KeyUp);
    Key(window, 'B', 'b');
    Pump();
    // Each key-down must keep the character it arrived with. Using the most recent event's
    // character or shift state instead would change the first 'a'.
    EXPECT_EQ(CharactersSeen(), (std::vector<WPARAM>{'a', 'A', 'b'}));
}

TEST_F(InputTest, ModifierKeyMessagesNameTheModifierAndTheKeyStateKeepsItsSide) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    // Each sided key is paired with the generic code its messages must carry in wParam.
    const struct {
        unsigned sided;
        int generic;
    } cases[] = {{VK_LSHIFT, VK_SHIFT}, {VK_RSHIFT, VK_SHIFT}, {VK_LCONTROL, VK_CONTROL}, {VK_RCONTROL, VK_CONTROL}};
    for (const auto& test : cases) {
        Pump();
        SeenMessages().clear();
        Key(window, test.sided, 0);
        MSG message;
        // The filter takes only the key-down, so other queued messages cannot disturb the check.
        ASSERT_TRUE(PeekMessageA(&message, window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) << test.sided;
        EXPECT_EQ(message.wParam, static_cast<WPARAM>(test.generic)) << test.sided;
        // GetKeyState sets the high bit of a signed 16-bit result while a key is down, so down
        // reads as negative. The side and the generic key must both show it.
        EXPECT_LT(GetKeyState(static_cast<int>(test.sided)), 0) << test.sided;
        EXPECT_LT(GetKeyState(test.generic), 0) << test.sided;
        // The release also prepares the next pass: with the left Shift still down, the generic
        // state would be down before the right one was pressed.
        Key(window, test.sided, 0, false, Kind::KeyUp);
        ASSERT_TRUE(PeekMessageA(&message, window, WM_KEYUP, WM_KEYUP, PM_REMOVE)) << test.sided;
        EXPECT_EQ(message.wParam, static_cast<WPARAM>(test.generic)) << test.sided;
        EXPECT_GE(GetKeyState(test.generic), 0) << test.sided;
    }
}

TEST_F(InputTest, MousePositionsAreSignedClientCoordinatesAfterWmSetCursor) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    Pump();
    SeenMessages().clear();
    Mouse(window, Kind::Motion, -3, 40);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    // The position is packed into 16-bit halves. -3 is stored as 0xFFFD, and GET_X_LPARAM restores
    // the sign where a plain low word would read 65533.
    EXPECT_EQ(GET_X_LPARAM(message.lParam), -3);
    EXPECT_EQ(GET_Y_LPARAM(message.lParam), 40);
    // The window has seen WM_SETCURSOR although this test dispatches nothing: it is sent straight
    // to the window procedure while the mouse move is being fetched.
    EXPECT_EQ(SeenOf({WM_SETCURSOR}).size(), 1u);
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskAndOnlyInTime) {
    struct Case {
        bool classWantsThem;
        DWORD secondClickAfter;
        int secondClickX;
        std::vector<UINT> expected;
    };
    // Only the first case meets all the conditions. The others each break one: the class does not
    // ask for double clicks, the second press comes 900 ms after the first, or it lands 20 pixels
    // away.
    const Case cases[] = {
        {true, 200, 10, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {false, 200, 10, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {true, 900, 10, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {true, 200, 30, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& test : cases) {
        const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100}, nullptr, test.classWantsThem);
        Pump();
        SeenMessages().clear();
        Mouse(window, Kind::ButtonDown, 10, 10, 1, 1000);
        Mouse(window, Kind::ButtonUp, 10, 10, 1, 1050);
        // The delay runs from press to press: 200 puts the second press at 1200, against the first
        // at 1000.
        Mouse(window, Kind::ButtonDown, test.secondClickX, 10, 1, 1000 + test.secondClickAfter);
        Mouse(window, Kind::ButtonUp, test.secondClickX, 10, 1, 1050 + test.secondClickAfter);
        Pump();
        EXPECT_EQ(SeenOf({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), test.expected)
            << "double clicks " << test.classWantsThem << ", after " << test.secondClickAfter;
        // Each case starts with a new window, because whether double clicks are wanted is a
        // property of its class.
        DestroyWindow(window);
    }
}

// The loop of the saver: accelerators first, then translate and dispatch.
std::vector<WPARAM> CommandsFor(HWND window, HACCEL table) {
    std::vector<WPARAM> commands;
    DispatchQueuedMessages(&window, table);
    // Reads the whole log, so the caller must clear it first or earlier commands would be counted
    // again.
    for (const SeenMessage& seen : SeenMessages()) {
        if (seen.message == WM_COMMAND) commands.push_back(seen.wParam);
    }
    return commands;
}

TEST_F(InputTest, SaverAcceleratorTableMatchesCharactersByCaseAndVirtualKeysByKey) {
    const HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(134));
    ASSERT_NE(table, nullptr);
    struct Case {
        unsigned virtualKey;
        char character;
        bool shift;
        std::vector<WPARAM> commands;
    };
    // WM_COMMAND from an accelerator has 1 in the high word of wParam, where a menu would have 0.
    // For id 40001 that makes 65536 + 40001 = 105537.
    const auto command = [](WORD id) { return MAKEWPARAM(id, 1); };
    // Letters are matched by character, so 'A' and 'a' lead to different commands. F1 is matched
    // as a key together with its modifiers, so Shift+F1 gives nothing. The last three keys have no
    // entry in the table and must produce no command.
    const Case cases[] = {
        {'A', 'A', true, {command(40001)}},
        {'A', 'a', false, {command(40008)}},
        {'S', 'S', true, {command(40005)}},
        {'S', 's', false, {command(40011)}},
        {'F', 'F', true, {command(40006)}},
        {'F', 'f', false, {command(40010)}},
        {'H', 'H', true, {command(40002)}},
        {'H', 'h', false, {command(40009)}},
        {VK_ESCAPE, 0x1B, false, {command(40004)}},
        {VK_F4, 0, false, {command(40016)}},
        {VK_F1, 0, false, {command(40018)}},
        {VK_F1, 0, true, {}},
        {VK_SPACE, ' ', false, {}},
        {VK_RETURN, '\r', false, {}},
        {'B', 'b', false, {}},
    };
    for (const Case& test : cases) {
        const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
        Pump();
        SeenMessages().clear();
        // Only the key-down is queued when the commands are collected.
        Key(window, test.virtualKey, test.character, test.shift);
        EXPECT_EQ(CommandsFor(window, table), test.commands) << "key " << test.virtualKey << " char " << test.character;
        // Releases the key before the window goes, so that a held key or Shift does not carry over
        // into the next case.
        Key(window, test.virtualKey, test.character, test.shift, Kind::KeyUp);
        Pump();
        DestroyWindow(window);
    }
    EXPECT_TRUE(DestroyAcceleratorTable(table));
}

}  // namespace
}  // namespace driftglow::win32::testing
