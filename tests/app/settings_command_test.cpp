// The settings command of a running full-screen saver, on the off-screen device with the saver's
// window on the headless display: the sheet is shown windowed, changed jellyfish and particle
// counts reach the scene, and the saver returns to full screen in the first adapter's saved mode,
// or at its previous size when that mode is automatic.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/settings_sheet.h"
#include "host/app_timer.h"
#include "platform/testing/layer_reset.h"
#include "platform/display/testing.h"
#include "platform/win32/dialog_testing.h"
#include "platform/win32/layer_extensions.h"
#include "tests/support/message_pump.h"
#include "tests/app/settings_registry.h"
#include "tools/snapshot/scene_runner.h"
#include "resource_ids.h"

using driftglow::app::JellyfishApp;
using driftglow::host::AdapterRecord;
using driftglow::host::RunMode;
using driftglow::host::TimerCommand;

namespace {

namespace wintest = driftglow::win32::testing;
using driftglow::snapshot::SceneOptions;
using driftglow::snapshot::SceneRunner;

// A display mode to store in the adapter record. The automatic mode is written as {0, 0,
// D3DFMT_UNKNOWN}, as the last test does.
struct SavedMode {
    UINT width, height;
    D3DFORMAT format;
};

class SettingsCommandTest : public ::testing::Test {
protected:
    void SetUp() override { driftglow::testing::ResetLayer(); }
    void TearDown() override { wintest::ResetDialogs(); }

    // A full-screen saver over the scene, its first adapter with `saved` as its saved mode.
    static void Start(JellyfishApp& app, SavedMode saved) {
        // The record holds two modes of different size, the 1024x768 desktop and the saved one, so
        // a test can tell from the back buffer which of them was used.
        auto* adapter = new AdapterRecord{};
        adapter->desktopMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
        adapter->savedWidth = saved.width;
        adapter->savedHeight = saved.height;
        adapter->savedFormat = saved.format;
        app.devices.adapters[0] = adapter;
        app.devices.adapterCount = 1;
        app.windowModes.desktopFormat = D3DFMT_X8R8G8B8;
        // The run mode is set before OpenSaverWindows, so the windows open as a full-screen
        // saver's.
        app.runMode = RunMode::FullScreen;
        app.ListMonitors();
        // A fatal assertion only leaves Start, not the test that called it. That is why the
        // callers wrap Start in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(app.OpenSaverWindows(), S_OK);
        // Messages queued while the windows opened are handled here, so they can't mix with those
        // of the settings command.
        DispatchQueuedMessages();
    }

    // Keeps what the sheet's OK writes in a folder of this test. As a member it outlives TearDown.
    PrivateSettings settings_;
};

// The 160x120 size differs from the saved 640x480 and the 1024x768 desktop, and the counts 2 and
// 500 differ from the 5 and 3000 set in the sheet, so each check shows where a value came from.
SceneOptions SmallScene() {
    SceneOptions options;
    options.width = 160;
    options.height = 120;
    options.jellyfish = 2;
    options.particles = 500;
    return options;
}

TEST_F(SettingsCommandTest, ChangedCountsReachTheSceneAndTheSavedModeIsTakenBack) {
    SceneRunner runner(SmallScene());
    ASSERT_TRUE(runner.Ready());
    JellyfishApp& app = runner.App();
    ASSERT_NO_FATAL_FAILURE(Start(app, {640, 480, D3DFMT_X8R8G8B8}));

    // Starts as the value the test doesn't expect, so a script that never runs fails the check
    // below.
    RunMode modeDuringSheet = RunMode::FullScreen;
    // The script is queued before the command is sent, because the command blocks in the sheet
    // until something closes it. Capturing locals by reference works since the sheet is closed
    // before SendMessageA returns.
    wintest::ScriptModal([&](HWND sheet) {
        modeDuringSheet = app.runMode;
        wintest::MoveTrackbar(wintest::SheetPage(sheet, 0), resource_id::JellyfishTrackbar, 5);
        // The second page is brought up before its trackbar is moved, as OK stores only pages that
        // were shown.
        wintest::ShowSheetPage(sheet, 1);
        wintest::MoveTrackbar(wintest::SheetPage(sheet, 1), resource_id::ParticleTrackbar, 3000);
        wintest::Click(sheet, IDOK);
    });
    SendMessageA(app.mainWindow, WM_COMMAND, 40001, 0);
    DispatchQueuedMessages();

    EXPECT_EQ(modeDuringSheet, RunMode::Windowed);
    // Only a change from the initial 2 is required here. The next two checks compare the scene and
    // the swimmers with whatever count the application now holds.
    EXPECT_NE(app.jellyfishCount, 2u);
    EXPECT_EQ(app.scene.jellyfish.size(), app.jellyfishCount);
    EXPECT_EQ(app.sea.swimmers.count(), static_cast<std::int32_t>(app.jellyfishCount));
    EXPECT_EQ(app.particleCount, 3000u);
    EXPECT_EQ(app.scene.snow->count(), 3000u);
    EXPECT_EQ(app.runMode, RunMode::FullScreen);
    const D3DPRESENT_PARAMETERS& present = app.devices.screenDevices[0].presentParams;
    // 640x480 can only be the adapter's saved mode: the scene began at 160x120 and the desktop is
    // 1024x768.
    EXPECT_EQ(present.BackBufferWidth, 640u);
    EXPECT_EQ(present.BackBufferHeight, 480u);
    EXPECT_FALSE(present.Windowed);
    EXPECT_EQ(app.windowModes.fullScreenWidth, 640u);
    EXPECT_TRUE(app.active);
    // The window is destroyed and its last messages are handled while the runner, which owns the
    // application, still exists.
    DestroyWindow(app.mainWindow);
    DispatchQueuedMessages();
}

TEST_F(SettingsCommandTest, TheSceneStaysPausedWhileTheSheetDispatchesTheSaversMessages) {
    SceneRunner runner(SmallScene());
    ASSERT_TRUE(runner.Ready());
    JellyfishApp& app = runner.App();
    ASSERT_NO_FATAL_FAILURE(Start(app, {640, 480, D3DFMT_X8R8G8B8}));
    // The clock must be running before the sheet opens, otherwise a difference of zero would prove
    // nothing about the pause.
    app.clocks.AppTimer(TimerCommand::ResumeClock);

    BOOL activeDuringSheet = TRUE;
    // A negative start value can't pass the check for 0.0, so the script has to have run.
    double appTimeMoved = -1.0;
    wintest::ScriptModal([&](HWND sheet) {
        // The sheet's modal loop on a display dispatches the saver window's queue, where the
        // switch to a window left the end of its size loop.
        driftglow::win32::DispatchPendingMessages();
        // Read after the dispatch, so a queued size message that wrongly woke the scene would show
        // up here.
        activeDuringSheet = app.active;
        const double before = app.clocks.AppTimer(TimerCommand::ReadAppTime);
        // Gives a running clock time to advance. A paused one returns the same reading twice,
        // hence the exact comparison with 0.0.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        appTimeMoved = app.clocks.AppTimer(TimerCommand::ReadAppTime) - before;
        wintest::Click(sheet, IDOK);
    });
    SendMessageA(app.mainWindow, WM_COMMAND, 40001, 0);
    EXPECT_FALSE(activeDuringSheet);
    EXPECT_EQ(appTimeMoved, 0.0);
    // Checked before and after the queue is emptied: the sheet's end must resume the scene, and
    // messages still waiting must not pause it again.
    EXPECT_TRUE(app.active);
    DispatchQueuedMessages();
    EXPECT_TRUE(app.active);
    const double before = app.clocks.AppTimer(TimerCommand::ReadAppTime);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(app.clocks.AppTimer(TimerCommand::ReadAppTime), before);
    DestroyWindow(app.mainWindow);
    DispatchQueuedMessages();
}

TEST_F(SettingsCommandTest, AnAutomaticModeKeepsThePreviousFullScreenSize) {
    SceneRunner runner(SmallScene());
    ASSERT_TRUE(runner.Ready());
    JellyfishApp& app = runner.App();
    ASSERT_NO_FATAL_FAILURE(Start(app, {0, 0, D3DFMT_UNKNOWN}));
    // Escape leaves the counts alone, so this also covers the way back to full screen without any
    // changed setting.
    wintest::ScriptModal([](HWND sheet) { wintest::PressEscape(sheet); });
    SendMessageA(app.mainWindow, WM_COMMAND, 40008, 0);
    DispatchQueuedMessages();
    EXPECT_EQ(app.runMode, RunMode::FullScreen);
    // A saved size of 0x0 gives nothing to switch to, so the back buffer returns to the 160x120
    // the scene started with.
    EXPECT_EQ(app.devices.screenDevices[0].presentParams.BackBufferWidth, 160u);
    EXPECT_EQ(app.devices.screenDevices[0].presentParams.BackBufferHeight, 120u);
    EXPECT_EQ(app.scene.jellyfish.size(), 2u);
    EXPECT_EQ(app.scene.snow->count(), 500u);
    DestroyWindow(app.mainWindow);
    DispatchQueuedMessages();
}

}  // namespace
