// The small kernel calls: MulDiv, the command line, thread priority, clocks and COM start-up.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/win32/layer_extensions.h"
#include "platform/win32/kernel.h"
#include "platform/win32/testing.h"
#include "tests/support/scoped_environment.h"

namespace {

// A trace word is on only when the variable names it whole, among words split by commas or blanks.
TEST(TraceEnabledTest, MatchesWholeWordsOfTheVariable) {
    // The variable and the asked word have to match in full, in either direction: "framesx" is
    // longer than the word, "frame" is shorter, and "xreset" only ends in it. Case counts too, so
    // "FRAMES" turns nothing on.
    const struct {
        const char* variable;
        bool frames, reset;
    } cases[] = {
        {"frames", true, false},
        {"reset", false, true},
        {"frames,reset", true, true},
        {" reset ,\tframes ", true, true},
        {"framesx", false, false},
        {"xreset,frame", false, false},
        {"FRAMES", false, false},
        {"", false, false},
        {",,", false, false},
    };
    for (const auto& c : cases) {
        // Set anew for each row, with the answers changing from row to row, so an answer kept from
        // the first read of the variable would fail here.
        const ScopedEnvironment trace("DRIFTGLOW_TRACE", c.variable);
        EXPECT_EQ(driftglow::win32::TraceEnabled("frames"), c.frames) << '"' << c.variable << '"';
        EXPECT_EQ(driftglow::win32::TraceEnabled("reset"), c.reset) << '"' << c.variable << '"';
        // Asked for in every row, because ",," splits into empty pieces and an empty word must not
        // match one of them.
        EXPECT_FALSE(driftglow::win32::TraceEnabled("")) << '"' << c.variable << '"';
    }
}

// Halves move away from zero: 5 * 1 / 2 is 2.5 and gives 3, while -2.5 gives -3. The product needs
// more than 32 bits, as INT_MAX * 2 / 2 must come back whole. A zero denominator or a result that
// does not fit, such as INT_MIN * -1, gives -1. The last row reaches -1 by plain arithmetic, so a
// caller cannot tell an error from that result by the value alone.
TEST(MulDivTest, RoundsHalfAwayFromZeroAndReportsOverflow) {
    const struct {
        int number, numerator, denominator, expected;
    } cases[] = {
        {10, 3, 2, 15},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {7, 1, 3, 2},
        {8, 1, 3, 3},
        {-7, 1, 3, -2},
        {1, 1, 3, 0},
        {1, 1, 0, -1},
        {0, 0, 0, -1},
        {INT_MAX, 2, 2, INT_MAX},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {96, 1024, 72, 1365},
        {1, -1, 1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

TEST(CommandLineTest, ArgumentsAreJoinedAsWindowsWouldPassThem) {
    using driftglow::win32::JoinCommandLine;
    const struct {
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {{"driftglow"}, "driftglow"},
        {{"/usr/bin/driftglow", "/s"}, "/usr/bin/driftglow /s"},
        {{"/opt/my saver/drift-glow", "/p", "1234"}, "\"/opt/my saver/drift-glow\" /p 1234"},
        {{"saver", "a b", ""}, "saver \"a b\" \"\""},
        {{"saver", "say \"hi\""}, "saver \"say \\\"hi\\\"\""},
        {{"saver", "C:\\dir\\", "x\\y"}, "saver C:\\dir\\ x\\y"},
        {{"saver", "C:\\my dir\\"}, "saver \"C:\\my dir\\\\\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinCommandLine(c.arguments), c.expected);
    }
}

TEST(CommandLineTest, TestControlsSetTheLine) {
    // Copied into a string, so that the comparison after the reset does not depend on the buffer
    // behind the returned pointer.
    const std::string own = GetCommandLineA();
    EXPECT_NE(own.find("platform_win32_tests"), std::string::npos) << own;

    driftglow::win32::testing::SetCommandLine("\"C:\\my saver.scr\" /p 1234");
    EXPECT_STREQ(GetCommandLineA(), "\"C:\\my saver.scr\" /p 1234");
    // Reset brings back the process's own line rather than leaving an empty one.
    driftglow::win32::testing::Reset();
    EXPECT_EQ(std::string(GetCommandLineA()), own);
}

TEST(ThreadPriorityTest, IdleIsAcceptedAndRecorded) {
    HANDLE thread = GetCurrentThread();
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_IDLE));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_IDLE);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_HIGHEST);
    // 7 is not one of the priority levels, so the call is refused with an error code.
    EXPECT_FALSE(SetThreadPriority(thread, 7));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SetThreadPriority(reinterpret_cast<HANDLE>(12345), THREAD_PRIORITY_NORMAL));
    // GetCurrentThread gives a pseudo handle: closing it succeeds and has no effect, so the next
    // call can still use it. That call also puts the thread back to normal priority for the tests
    // that follow.
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_NORMAL));
}

TEST(ClockTest, CountersRunForwardAtTheirStatedRate) {
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GT(frequency.QuadPart, 0);
    LARGE_INTEGER before{}, after{};
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    const DWORD ticks = GetTickCount();
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    // At least the slept time has passed on every clock.
    EXPECT_GE(after.QuadPart - before.QuadPart, frequency.QuadPart / 50);
    // One millisecond of slack is allowed against the 20 slept. The unsigned subtraction stays
    // right even if the tick count wraps in between.
    EXPECT_GE(GetTickCount() - ticks, 19u);
    // The two clocks may differ by one millisecond either way, as a tick can fall between the
    // reads. Adding 1 maps -1, 0 and 1 to 0, 1 and 2, so one unsigned comparison checks both
    // sides; -2 would wrap to a huge value and fail.
    EXPECT_LE(static_cast<DWORD>(timeGetTime() - GetTickCount()) + 1u, 2u);
}

// S_FALSE is a success code as well, so the second call needs its own CoUninitialize. Only after
// both does a new CoInitialize count as the first again and answer S_OK.
TEST(ComTest, FirstInitialiseSucceedsLaterOnesSayAlready) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

}  // namespace
