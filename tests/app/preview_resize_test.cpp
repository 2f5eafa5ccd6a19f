// A preview (and hack mode, which runs as one) follows the size of the window it was given, on
// the headless display with the real device: the device is reset to the new client size once
// per size change, however many configure events came before the frame, and the frames it
// presents are drawn at that size instead of stretched.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "app/jellyfish_app.h"
#include "platform/display/testing.h"
#include "platform/win32/testing.h"
#include "tests/app/settings_registry.h"
#include "tests/support/message_pump.h"

using driftglow::app::JellyfishApp;
using driftglow::host::RunMode;

namespace {

namespace displaytest = driftglow::display::testing;
namespace wintest = driftglow::win32::testing;
using Size = std::pair<unsigned, unsigned>;

class ResizeCountingApp : public JellyfishApp {
public:
    HRESULT ResizeDevice() override {
        ++resizes;
        return JellyfishApp::ResizeDevice();
    }
    int resizes = 0;
};

// What the message loop does when the queue is empty, then the size of the frame presented.
Size NextFrame(ResizeCountingApp& app) {
    app.FollowPreviewWindow();
    app.RenderFrame();
    const auto frame = displaytest::LastFrame(app.mainWindow);
    return frame ? Size{frame->width, frame->height} : Size{0, 0};
}

TEST(PreviewResizeTest, TheDeviceIsResetOncePerSizeChangeAndFramesHaveTheNewSize) {
    PrivateSettings settings;
    displaytest::RestoreDefaultMonitors();
    const HWND parent = displaytest::AddForeignWindow({100, 100, 260, 220});
    const std::string line = "driftglow /p " + std::to_string(reinterpret_cast<std::uintptr_t>(parent));
    wintest::SetCommandLine(line.c_str());
    ResizeCountingApp app;
    app.runOverrides.jellyfishCount = 1;
    app.runOverrides.particleCount = 100;
    ASSERT_EQ(app.SaverHost::Initialize(nullptr), S_OK);
    ASSERT_EQ(app.runMode, RunMode::Preview);
    // RunSaver's start, before its message loop.
    ASSERT_EQ(app.SetUpScene(), S_OK);
    app.CreateScreenDevices();
    ASSERT_FALSE(app.errors.errorPending);
    EXPECT_EQ(NextFrame(app), (Size{160, 120}));

    // Three sizes reported before the next frame: one reset, to the last of them.
    displaytest::MoveForeignWindow(parent, {100, 100, 300, 250});
    displaytest::MoveForeignWindow(parent, {100, 100, 340, 280});
    displaytest::MoveForeignWindow(parent, {100, 100, 420, 340});
    DispatchQueuedMessages();
    EXPECT_EQ(NextFrame(app), (Size{320, 240}));
    EXPECT_EQ(app.resizes, 1);
    EXPECT_EQ(app.backBufferDesc.Width, 320u);
    EXPECT_EQ(app.backBufferDesc.Height, 240u);
    EXPECT_FALSE(app.errors.errorPending);

    // Frames without a change, and a move that keeps the size, reset nothing.
    EXPECT_EQ(NextFrame(app), (Size{320, 240}));
    displaytest::MoveForeignWindow(parent, {0, 0, 320, 240});
    DispatchQueuedMessages();
    EXPECT_EQ(NextFrame(app), (Size{320, 240}));
    EXPECT_EQ(app.resizes, 1);

    // Smaller again.
    displaytest::MoveForeignWindow(parent, {0, 0, 64, 48});
    DispatchQueuedMessages();
    EXPECT_EQ(NextFrame(app), (Size{64, 48}));
    EXPECT_EQ(app.resizes, 2);

    app.ReleaseAllDevices();
    app.TearDownScene();
    displaytest::RemoveForeignWindow(parent);
    DispatchQueuedMessages();
    wintest::Reset();
}

}  // namespace
