// One full-screen, windowed or password instance at a time: the built saver is started while
// another one runs. The children run headless with private runtime and settings folders; every
// wait is bounded, and the first instance is ended at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/single_instance.h"
#include "platform/display/testing.h"
#include "platform/win32/testing.h"
#include "recording_host.h"
#include "tests/support/saver_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

using driftglow::host::kSaverInstanceEventName;

namespace {

namespace displaytest = driftglow::display::testing;
namespace wintest = driftglow::win32::testing;

// True once some process holds the instance event. Taking the name ourselves when it is free
// lets it go again at once, since the name is released when its holder closes it.
bool InstanceEventHeld() {
    SetLastError(ERROR_SUCCESS);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, kSaverInstanceEventName);
    const bool held = GetLastError() == ERROR_ALREADY_EXISTS;
    if (event != nullptr) CloseHandle(event);
    return held;
}

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Made());
        wintest::Reset();
    }
    void TearDown() override { wintest::Reset(); }

    // Starts `driftglow /s` and waits until it holds the instance event.
    static void StartFirstInstance(SaverProcess& first) {
        ASSERT_TRUE(first.Started());
        for (int waited = 0; !InstanceEventHeld(); waited += kPollMilliseconds) {
            ASSERT_TRUE(first.Running()) << "the first instance ended before taking the instance event";
            ASSERT_LT(waited, kBoundMilliseconds) << "the first instance never took the instance event";
            usleep(kPollMilliseconds * 1000);
        }
    }

private:
    // The children inherit these.
    TempFolder folder_;
    ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", folder_.Sub("runtime")};
    ScopedEnvironment config_{"XDG_CONFIG_HOME", folder_.Sub("config")};
    ScopedEnvironment display_{"DRIFTGLOW_DISPLAY", "headless"};
};

TEST_F(SingleInstanceTest, SecondFullScreenWindowedOrPasswordInstanceEndsAtOnceWithZero) {
    SaverProcess first({"/s"});
    StartFirstInstance(first);

    for (const char* mode : {"/s", "-S", "/t", "/a 12"}) {
        SCOPED_TRACE(mode);
        SaverProcess second({mode});
        ASSERT_TRUE(second.Started());
        EXPECT_TRUE(second.WaitForEnd(kBoundMilliseconds));
        EXPECT_TRUE(second.ExitedWithCode(0));
    }
    EXPECT_TRUE(first.Running());

    // A quit request ends the saver cleanly.
    first.Stop();
    EXPECT_TRUE(first.ExitedWithCode(0));
}

// A second preview is not refused as a second instance, which would end silently: it goes on
// to look for its window, and without one it ends with a message.
TEST_F(SingleInstanceTest, SecondPreviewIsNotRefusedAsASecondInstance) {
    SaverProcess first({"/s"});
    StartFirstInstance(first);

    SaverProcess preview({"/p", "1234"});
    ASSERT_TRUE(preview.Started());
    EXPECT_TRUE(preview.WaitForEnd(kBoundMilliseconds));
    EXPECT_TRUE(preview.ExitedWithCode(0));
    EXPECT_NE(preview.ErrorOutput().find("window"), std::string::npos) << preview.ErrorOutput();
    EXPECT_TRUE(first.Running());
    first.Stop();
}

// In this process, while the child holds the event: Configure and Preview go through the whole
// start-up; FullScreen, Windowed and NewPassword stop before anything else happens.
TEST_F(SingleInstanceTest, OnlyFullScreenWindowedAndPasswordModesCheckForASecondInstance) {
    SaverProcess first({"/s"});
    StartFirstInstance(first);

    struct ModeCase {
        const char* line;
        HRESULT result;
        bool startedUp;
    };
    // The preview draws into a window of another program.
    const HWND previewParent = displaytest::AddForeignWindow({0, 0, 160, 120});
    const std::string previewLine =
        "driftglow.scr /p " + std::to_string(reinterpret_cast<std::uintptr_t>(previewParent));
    const ModeCase cases[] = {
        {"driftglow.scr /c", S_OK, true},    {"driftglow.scr", S_OK, true},       {previewLine.c_str(), S_OK, true},
        {"driftglow.scr /s", E_FAIL, false}, {"driftglow.scr /t", E_FAIL, false}, {"driftglow.scr /a", E_FAIL, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.line);
        wintest::SetCommandLine(c.line);
        RecordingHost host;
        EXPECT_EQ(host.Initialize(nullptr), c.result);
        EXPECT_EQ(host.Count("OnDirect3DCreated"), c.startedUp ? 1 : 0);
        EXPECT_EQ(host.direct3D != nullptr, c.startedUp);
        if (host.mainWindow != nullptr) DestroyWindow(host.mainWindow);
        // The preview's end posts the quit message; it is not for the next case.
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {}
    }
    displaytest::RemoveForeignWindow(previewParent);
    EXPECT_TRUE(first.Running());
    first.Stop();
    // A refused claim keeps nothing: with the first instance gone the name is free.
    EXPECT_FALSE(InstanceEventHeld());
}

}  // namespace
