// The layer's context: parts made at first use and shut down last-made first, a reset that keeps
// only the process's set-up, and the layer's one reset bringing every piece of Win32 state back
// to what the entry point set up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/context/layer_context.h"
#include "platform/testing/layer_reset.h"
#include "platform/win32/dialog_testing.h"
#include "platform/win32/testing.h"
#include "platform/win32/windows.h"

namespace {

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

template <char Name>
struct Recorded {
    Recorded() { Log().push_back(std::string("make ") + Name); }
    ~Recorded() { Log().push_back(std::string("end ") + Name); }
};
using PartA = Recorded<'a'>;
using PartB = Recorded<'b'>;
struct SetUpPart : Recorded<'s'> {
    static constexpr bool kKeptByReset = true;
};
// A part whose making needs another part: that one is complete first and so shut down after it.
struct Dependent : Recorded<'d'> {
    Dependent() { driftglow::layer::Context::Current().Get<PartA>(); }
};

using driftglow::layer::Context;
using Lines = std::vector<std::string>;

// A part that reaches others as it shuts down.
struct Reaching : Recorded<'r'> {
    ~Reaching() {
        Context::Current().Get<SetUpPart>();
        Context::Current().Get<PartA>();
    }
};

TEST(LayerContextTest, PartsAreMadeOnceAtFirstUseAndShutDownLastMadeFirst) {
    Context* const outer = &Context::Current();
    Log().clear();
    {
        Context context;
        EXPECT_EQ(&Context::Current(), &context);
        PartB& b = context.Get<PartB>();
        context.Get<SetUpPart>();
        context.Get<Dependent>();
        EXPECT_EQ(&context.Get<PartB>(), &b);
        EXPECT_EQ(Log(), (Lines{"make b", "make s", "make d", "make a"}));
        Log().clear();
    }
    // The dependent part ends before the part it needs, though it began making itself first.
    EXPECT_EQ(Log(), (Lines{"end d", "end a", "end s", "end b"}));
    EXPECT_EQ(&Context::Current(), outer);
}

TEST(LayerContextTest, ResetShutsDownAllButTheSetUpWhichTheContextShutsDownLast) {
    Log().clear();
    {
        Context context;
        context.Get<PartA>();
        context.Get<SetUpPart>();
        context.Get<PartB>();
        Log().clear();
        context.Reset();
        EXPECT_EQ(Log(), (Lines{"end b", "end a"}));
        Log().clear();
        context.Get<SetUpPart>();
        context.Get<PartA>();
        EXPECT_EQ(Log(), (Lines{"make a"}));
        Log().clear();
    }
    EXPECT_EQ(Log(), (Lines{"end a", "end s"}));
}

TEST(LayerContextTest, APartReachedDuringAResetIsTheKeptOneOrOneMadeAgainAndShutDownInItsTurn) {
    Log().clear();
    {
        Context context;
        context.Get<Reaching>();
        context.Get<SetUpPart>();
        context.Get<PartA>();
        Log().clear();
        context.Reset();
        // The set-up part, kept, is found as it is rather than made a second time.
        EXPECT_EQ(Log(), (Lines{"end a", "make a", "end r", "end a"}));
        Log().clear();
    }
    EXPECT_EQ(Log(), (Lines{"end s"}));
}

// Each case changes one piece of the layer's state with a window of its own; after the layer's
// reset a new window (which takes the same handle value again) must find it as set up.
struct StateCase {
    const char* what;
    std::function<void(HWND window)> change;
    std::function<bool(HWND window)> isAsSetUp;
};

LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakePlainWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlainProcedure;
    windowClass.lpszClassName = "LayerResetTest";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "LayerResetTest", "reset", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr, nullptr,
                           nullptr, nullptr);
}

TEST(LayerResetTest, EveryPieceOfWin32StateIsBackAsTheEntryPointSetItUp) {
    namespace testing = driftglow::win32::testing;
    HBRUSH brush = nullptr;
    const StateCase cases[] = {
        {"queue",
         [](HWND window) {
             PostMessageA(window, WM_USER, 0, 0);
             PostQuitMessage(3);
         },
         [](HWND) {
             MSG message{};
             return PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == FALSE;
         }},
        {"focus", [](HWND window) { SetFocus(window); }, [](HWND) { return GetFocus() == nullptr; }},
        {"capture", [](HWND window) { SetCapture(window); },
         [](HWND window) {
             // SetCapture answers the window that had the capture.
             const bool none = SetCapture(window) == nullptr;
             ReleaseCapture();
             return none;
         }},
        {"cursor",
         [](HWND) {
             ShowCursor(FALSE);
             ShowCursor(FALSE);
         },
         [](HWND) { return ShowCursor(TRUE) == 1; }},
        {"window menu",
         [](HWND window) { AppendMenuA(GetSystemMenu(window, FALSE), MF_STRING, 137, "Settings"); },
         [](HWND window) { return GetMenuState(GetSystemMenu(window, FALSE), 137, MF_BYCOMMAND) == static_cast<UINT>(-1); }},
        {"window classes",
         [](HWND) {
             WNDCLASSA windowClass{};
             windowClass.lpfnWndProc = PlainProcedure;
             windowClass.lpszClassName = "LayerResetOther";
             RegisterClassA(&windowClass);
         },
         [](HWND) {
             WNDCLASSA windowClass{};
             windowClass.lpfnWndProc = PlainProcedure;
             windowClass.lpszClassName = "LayerResetOther";
             return RegisterClassA(&windowClass) != 0;
         }},
        {"handles", [](HWND) { CreateEventA(nullptr, TRUE, FALSE, nullptr); },
         [](HWND) { return testing::LiveHandleCount() == 1; }},
        {"GDI objects", [&brush](HWND) { brush = CreateSolidBrush(RGB(1, 2, 3)); },
         [&brush](HWND) { return DeleteObject(brush) == FALSE; }},
        {"screen saver running flag", [](HWND) { SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, nullptr, 0); },
         [](HWND) {
             BOOL running = TRUE;
             SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
             return running == FALSE;
         }},
        {"recorded message boxes", [](HWND window) { MessageBoxA(window, "text", "caption", MB_OK); },
         [](HWND) { return testing::RecordedMessageBoxes().empty(); }},
        {"dialog scripts", [](HWND) { testing::AnswerMessageBox(IDYES); },
         [](HWND) { return testing::PendingScripts() == 0; }},
    };
    for (const StateCase& c : cases) {
        driftglow::testing::ResetLayer();
        const HWND before = MakePlainWindow();
        ASSERT_NE(before, nullptr) << c.what;
        c.change(before);
        driftglow::testing::ResetLayer();
        const HWND after = MakePlainWindow();
        ASSERT_EQ(after, before) << c.what << ": the window table starts again";
        EXPECT_TRUE(c.isAsSetUp(after)) << c.what;
    }
    driftglow::testing::ResetLayer();
}

TEST(LayerResetTest, KeepsTheProgramsResources) {
    char text[128];
    ASSERT_GT(LoadStringA(nullptr, 2112, text, sizeof text), 0);
    driftglow::testing::ResetLayer();
    EXPECT_GT(LoadStringA(nullptr, 2112, text, sizeof text), 0);
}

}  // namespace
