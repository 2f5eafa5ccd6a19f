// The message queue: posted against sent messages, the order of message kinds, WM_QUIT, timers
// and coalesced WM_PAINT.
#include <gtest/gtest.h>

#include "tests/platform_win32/window_test_support.h"

namespace driftglow::win32::testing {
namespace {

// Visible from the start, so the paint tests have a window that can be painted.
constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;

class MessageQueueTest : public WindowTest {};

// The sent message runs inside SendMessageA, overtaking the one posted before it. The record
// therefore holds only WM_USER + 2 until Pump reads the queue, and then the two posted ones follow
// in the order of posting.
TEST_F(MessageQueueTest, SentMessagesRunAtOncePostedOnesWhenTheQueueIsRead) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    // Start-up messages are taken out and the record cleared, so that what is seen below comes
    // from this test's own calls.
    Pump();
    SeenMessages().clear();
    PostMessageA(window, WM_USER + 1, 0, 0);
    SendMessageA(window, WM_USER + 2, 0, 0);
    PostMessageA(window, WM_USER + 3, 0, 0);
    EXPECT_EQ(SeenOf({WM_USER + 1, WM_USER + 2, WM_USER + 3}), (std::vector<UINT>{WM_USER + 2}));
    Pump();
    EXPECT_EQ(SeenOf({WM_USER + 1, WM_USER + 2, WM_USER + 3}),
              (std::vector<UINT>{WM_USER + 2, WM_USER + 1, WM_USER + 3}));
}

// The five messages are set off in exactly the reverse of the order in which they must come out,
// so a queue that simply kept arrival order would fail.
TEST_F(MessageQueueTest, KindsComeOutPostedThenInputThenQuitThenPaintThenTimer) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    Pump();
    SetTimer(window, 7, 10, nullptr);
    // Longer than the 10 ms interval, so the timer is already due when the queue is first read and
    // comes last by rank, not by lateness.
    Sleep(20);
    InvalidateRect(window, nullptr, FALSE);
    display::WindowEvent key;
    key.kind = display::WindowEvent::Kind::KeyDown;
    key.window = window;
    key.virtualKey = VK_SPACE;
    key.scanCode = 65;
    Feed(key);
    PostQuitMessage(3);
    PostMessageA(window, WM_USER, 0, 0);

    std::vector<UINT> order;
    MSG message;
    // The limit of five ends the loop even if the timer comes due again while the queue is being
    // read.
    while (order.size() < 5 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(message.message);
        if (message.message == WM_QUIT) {
            EXPECT_EQ(message.wParam, 3u);
        }
        // WM_PAINT is produced for as long as the window has an invalid area. Without this call it
        // would come out again and again, and the lower ranked WM_TIMER would not be reached.
        if (message.message == WM_PAINT) ValidateRect(window, nullptr);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER}));
    KillTimer(window, 7);
}

// The filter asks for key messages of one window, yet WM_QUIT still comes through and makes
// GetMessageA return FALSE. Taking it clears the request, so a peek for WM_QUIT itself then finds
// nothing.
TEST_F(MessageQueueTest, QuitIsTakenWhateverTheFilterAndOnlyOnce) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    Pump();
    PostQuitMessage(0);
    MSG message;
    EXPECT_EQ(GetMessageA(&message, window, WM_KEYFIRST, WM_KEYLAST), FALSE);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(MessageQueueTest, NoRemoveLeavesTheMessageAndFiltersSkipOthers) {
    const HWND first = MakeWindow(kPopup, RECT{0, 0, 50, 50});
    const HWND second = MakeWindow(kPopup, RECT{60, 0, 110, 50});
    Pump();
    PostMessageA(first, WM_USER, 1, 0);
    PostMessageA(second, WM_USER, 2, 0);
    MSG message;
    // The window filter passes over the older message for the first window without taking it. With
    // PM_NOREMOVE the second one stays as well, so the unfiltered peeks below return 1 and then 2.
    ASSERT_TRUE(PeekMessageA(&message, second, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 2u);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 1u);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 2u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// Three invalidations merge into one WM_PAINT. The last asks for the background to be erased, and
// that request survives the merge as a single WM_ERASEBKGND, sent from BeginPaint while the paint
// is being handled. BeginPaint also validates the area, so no further paint is waiting.
TEST_F(MessageQueueTest, PaintIsCoalescedAndEndsWithBeginPaint) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    Pump();
    InvalidateRect(window, nullptr, FALSE);
    const RECT part{10, 10, 20, 20};
    InvalidateRect(window, &part, FALSE);
    InvalidateRect(window, &part, TRUE);
    SeenMessages().clear();
    Pump();
    EXPECT_EQ(SeenOf({WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// UpdateWindow sends WM_PAINT straight to the procedure, so the record shows it without a Pump.
// With nothing invalid it sends none.
TEST_F(MessageQueueTest, UpdateWindowPaintsAtOnceOnlyWhenInvalid) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    Pump();
    SeenMessages().clear();
    UpdateWindow(window);
    EXPECT_TRUE(SeenOf({WM_PAINT}).empty());
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(SeenOf({WM_PAINT}).size(), 1u);
}

TEST_F(MessageQueueTest, TimerFiresUntilKilledAndIsNotRepeatedWhileUntaken) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    Pump();
    ASSERT_EQ(SetTimer(window, 1, 10, nullptr), 1u);
    MSG message;
    ASSERT_EQ(GetMessageA(&message, window, WM_TIMER, WM_TIMER), TRUE);
    EXPECT_EQ(message.wParam, 1u);
    // Asked right after the first message was taken, before another 10 ms interval has passed.
    EXPECT_FALSE(PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE));
    // About three intervals go by unread, but a timer has at most one message waiting: one peek
    // succeeds and the next finds nothing.
    Sleep(30);
    ASSERT_TRUE(PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(window, 1));
    EXPECT_FALSE(KillTimer(window, 1));
    Sleep(30);
    EXPECT_FALSE(PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE));
}

void CALLBACK FirstTimerProcedure(HWND, UINT, UINT_PTR, DWORD) {}
// Differs from the first procedure only in its address, which is what a timer message carries in
// lParam.
void CALLBACK SecondTimerProcedure(HWND, UINT, UINT_PTR, DWORD) {}

// Without a window, SetTimer reuses an id only if such a timer exists: passing `first` replaces
// its procedure and keeps the id, while the unknown id is ignored and a fresh one returned.
TEST_F(MessageQueueTest, ThreadTimerWithItsOwnIdIsReplacedAndAnUnknownIdGetsANewOne) {
    // A window filter of -1 selects only messages that belong to no window, as those of a thread
    // timer do.
    const HWND threadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
    const UINT_PTR first = SetTimer(nullptr, 0, 10, FirstTimerProcedure);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(SetTimer(nullptr, first, 10, SecondTimerProcedure), first);
    const UINT_PTR unknown = first + 1000;
    const UINT_PTR other = SetTimer(nullptr, unknown, 10, FirstTimerProcedure);
    EXPECT_NE(other, unknown);
    EXPECT_NE(other, first);
    // Killed before the wait, so that only the replaced timer can show up in the list.
    ASSERT_TRUE(KillTimer(nullptr, other));

    Sleep(30);
    std::vector<std::pair<UINT_PTR, LPARAM>> fired;
    MSG message;
    while (PeekMessageA(&message, threadOnly, WM_TIMER, WM_TIMER, PM_REMOVE))
        fired.emplace_back(message.wParam, message.lParam);
    EXPECT_EQ(fired,
              (std::vector<std::pair<UINT_PTR, LPARAM>>{{first, reinterpret_cast<LPARAM>(SecondTimerProcedure)}}));
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_FALSE(KillTimer(nullptr, first));
}

// With no handles given, input is reported as WAIT_OBJECT_0 plus a handle count of 0. The first
// wait must run out its 5 ms, which needs the queue emptied by Pump.
TEST_F(MessageQueueTest, IdleWaitReturnsWhenSomethingIsQueued) {
    const HWND window = MakeWindow(kPopup, RECT{0, 0, 100, 100});
    Pump();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT), WAIT_TIMEOUT);
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT), WAIT_OBJECT_0);
}

// The failure is reported at the time of posting, through the return value and the last error,
// rather than when the queue is read.
TEST_F(MessageQueueTest, PostingToAWindowThatIsNotThereFails) {
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
}  // namespace driftglow::win32::testing
