// The full-screen saver on two monitors of the headless display, with the best-monitor rule as
// /s has it and cleared as --every-screen clears it: which windows get frames, that every
// screen's frame shows the scene drawn by its own device, that a monitor set to display nothing
// stays without frames (and its stored setting unchanged), and that a window the display closes,
// as when its monitor is unplugged, leaves the other screen drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <array>
#include <optional>
#include <vector>

#include "app/jellyfish_app.h"
#include "platform/display/testing.h"
#include "platform/testing/layer_reset.h"
#include "platform/win32/testing.h"
#include "render/frame_look.h"
#include "tests/app/settings_registry.h"
#include "tests/support/message_pump.h"

using driftglow::app::JellyfishApp;
using driftglow::app::ScreenCopies;
using driftglow::host::RunMode;
using driftglow::render::JellyfishScene;
using driftglow::render::kGradientBottom;
using driftglow::render::kGradientTop;

namespace {

namespace displaytest = driftglow::display::testing;
using driftglow::display::Frame;

constexpr unsigned kWidth = 640;
constexpr unsigned kHeight = 480;
constexpr unsigned kLight = 20;
// 8-bit steps a presented pixel may be from the gradient: the targets' rounding and the sampler's
// fixed-point weights, as in the frame tests, plus one for the fast frame's own rounding.
constexpr int kTolerance = 3;

std::vector<driftglow::display::Monitor> TwoMonitors() {
    driftglow::display::Monitor left;
    left.deviceName = "\\\\.\\DISPLAY1";
    left.description = "Left Display";
    left.rect = {0, 0, kWidth, kHeight};
    left.primary = true;
    left.current = {kWidth, kHeight, 60, D3DFMT_X8R8G8B8};
    left.modes = {{kWidth, kHeight, 60, D3DFMT_X8R8G8B8}};
    driftglow::display::Monitor right = left;
    right.deviceName = "\\\\.\\DISPLAY2";
    right.description = "Right Display";
    right.rect = {kWidth, 0, 2 * kWidth, kHeight};
    right.primary = false;
    return {left, right};
}

// The background gradient times the light, as 8-bit red, green and blue, at row y.
std::array<int, 3> Gradient(unsigned y) {
    const float v = (static_cast<float>(y) + 0.5f) / kHeight;
    const float top[3] = {kGradientTop.red, kGradientTop.green, kGradientTop.blue};
    const float bottom[3] = {kGradientBottom.red, kGradientBottom.green, kGradientBottom.blue};
    std::array<int, 3> rgb{};
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<int>((v * bottom[c] + (1 - v) * top[c]) * kLight * 0.01f * 255 + 0.5f);
    return rgb;
}

int StepsFromGradient(const Frame& frame, unsigned x, unsigned y) {
    const std::uint32_t pixel = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
    const std::array<int, 3> expected = Gradient(y);
    const int got[3] = {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                        static_cast<int>(pixel & 0xFF)};
    int steps = 0;
    for (int c = 0; c < 3; ++c) steps = std::max(steps, std::abs(got[c] - expected[c]));
    return steps;
}

// The largest distance from the gradient over the frame, and the share of pixels more than 24
// steps from it (the jellyfish and the snow).
struct Distance {
    int largest = 0;
    double litShare = 0;
};
Distance FromGradient(const Frame& frame) {
    Distance distance;
    std::size_t lit = 0;
    for (unsigned y = 0; y < frame.height; ++y) {
        for (unsigned x = 0; x < frame.width; ++x) {
            const int steps = StepsFromGradient(frame, x, y);
            distance.largest = std::max(distance.largest, steps);
            if (steps > 24) ++lit;
        }
    }
    distance.litShare = static_cast<double>(lit) / (static_cast<double>(frame.width) * frame.height);
    return distance;
}

class EveryScreenTest : public testing::Test {
protected:
    void SetUp() override {
        driftglow::testing::ResetLayer();
        displaytest::SetMonitors(TwoMonitors());
    }
    void TearDown() override {
        if (app_) {
            app_->ReleaseAllDevices();
            for (UINT m = app_->devices.monitorCount; m-- > 0;) {
                if (app_->devices.monitors[m].window != nullptr && IsWindow(app_->devices.monitors[m].window))
                    DestroyWindow(app_->devices.monitors[m].window);
            }
            DispatchQueuedMessages();
            app_.reset();
        }
        driftglow::testing::ResetLayer();
    }

    // The saver's start up to its message loop, with the best-monitor rule as given.
    void Start(BOOL bestMonitorOnly, unsigned jellyfish, unsigned particles, bool fastFrame = true) {
        app_ = std::make_unique<JellyfishApp>();
        app_->runOverrides.fastFrame = fastFrame;
        app_->deviceRequests.bestMonitorOnly = bestMonitorOnly;
        app_->runOverrides.jellyfishCount = jellyfish;
        app_->runOverrides.particleCount = particles;
        app_->runOverrides.backgroundLight = kLight;
        // Initialize's steps, without its single-instance claim, which lasts as long as the process.
        app_->runMode = app_->ReadCommandLine("driftglow /s");
        ASSERT_EQ(app_->runMode, RunMode::FullScreen);
        app_->ListMonitors();
        ASSERT_EQ(app_->devices.monitorCount, 2u);
        ASSERT_EQ(app_->OpenSaverWindows(), S_OK);
        app_->direct3D = Direct3DCreate9(31);
        ASSERT_NE(app_->direct3D, nullptr);
        ASSERT_EQ(app_->ListAdapters(), S_OK);
        app_->LoadSettings();
        ASSERT_EQ(app_->SetUpScene(), S_OK);
        app_->CreateScreenDevices();
        ASSERT_FALSE(app_->errors.errorPending) << std::hex << app_->errors.errorCode;
    }

    std::optional<Frame> LastFrame(UINT monitor) const {
        return displaytest::LastFrame(app_->devices.monitors[monitor].window);
    }

    std::unique_ptr<JellyfishApp> app_;
};

TEST_F(EveryScreenTest, EachDrawnScreenShowsTheGradientFromItsOwnDevice) {
    struct Case {
        const char* name;
        BOOL bestMonitorOnly;
        bool secondLeftBlack;     // "Leave Black" stored for Screen 2
        std::vector<UINT> drawn;  // empty: the best adapter's monitor alone
    };
    const Case cases[] = {
        {"every screen", FALSE, false, {0, 1}},
        {"best monitor only, as /s alone", TRUE, false, {}},
        {"every screen, the second set to display nothing", FALSE, true, {0}},
    };
    // Both frame paths: the fast frame computes the water on the CPU, the literal one draws it
    // with the device's own effects.
    for (const bool fastFrame : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << (fastFrame ? ", fast frame" : ", literal frame"));
            SetUp();
            PrivateSettings settings;
            if (c.secondLeftBlack) {
                const HKEY screen = PrivateSettings::Create("Screen 2");
                PrivateSettings::SetDword(screen, "Leave Black", 1);
                RegCloseKey(screen);
            }
            ASSERT_NO_FATAL_FAILURE(Start(c.bestMonitorOnly, 0, 0, fastFrame));
            for (int frame = 0; frame < 2; ++frame) app_->RenderFrame();
            std::vector<UINT> drawn = c.drawn;
            if (drawn.empty()) {
                const LONG best = app_->PickBestAdapter();
                ASSERT_GE(best, 0);
                drawn.push_back(static_cast<UINT>(app_->devices.adapters[best]->monitor));
            }
            for (UINT m = 0; m < 2; ++m) {
                SCOPED_TRACE(::testing::Message() << "monitor " << m);
                // Each window covers its own monitor.
                RECT window{};
                GetWindowRect(app_->devices.monitors[m].window, &window);
                const RECT& screen = app_->devices.monitors[m].screenRect;
                EXPECT_TRUE(window.left == screen.left && window.top == screen.top && window.right == screen.right &&
                            window.bottom == screen.bottom)
                    << window.left << "," << window.top << " " << window.right << "," << window.bottom;
                const std::optional<Frame> frame = LastFrame(m);
                if (std::find(drawn.begin(), drawn.end(), m) == drawn.end()) {
                    EXPECT_FALSE(frame.has_value());
                    continue;
                }
                ASSERT_TRUE(frame.has_value());
                ASSERT_EQ(frame->width, kWidth);
                ASSERT_EQ(frame->height, kHeight);
                EXPECT_LE(FromGradient(*frame).largest, kTolerance);
            }
            // The per-screen setting is read, never written over.
            const HKEY screen = PrivateSettings::Open("Screen 2");
            DWORD leaveBlack = 7, size = sizeof leaveBlack;
            const bool stored =
                screen != nullptr && RegQueryValueExA(screen, "Leave Black", nullptr, nullptr,
                                                      reinterpret_cast<BYTE*>(&leaveBlack), &size) == ERROR_SUCCESS;
            if (screen != nullptr) RegCloseKey(screen);
            EXPECT_EQ(stored, c.secondLeftBlack);
            if (c.secondLeftBlack) {
                EXPECT_EQ(leaveBlack, 1u);
            }
            TearDown();
        }
}

TEST_F(EveryScreenTest, FewerJellyfishLeaveNoneBehindOnAnyScreen) {
    PrivateSettings settings;
    ASSERT_NO_FATAL_FAILURE(Start(FALSE, 3, 0));
    for (int frame = 0; frame < 2; ++frame) app_->RenderFrame();
    ScreenCopies::Copy* copy = app_->otherScreens.Find(1);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->scene.jellyfish.size(), 3u);
    app_->SetJellyfishCount(3, 1);
    app_->jellyfishCount = 1;
    for (const JellyfishScene* scene : {&app_->scene, &copy->scene}) {
        ASSERT_EQ(scene->jellyfish.size(), 1u);
        EXPECT_EQ(scene->jellyfish[0]->swimmer, &app_->sea.swimmers.swimmer(0));
    }
    // The frames after follow the one swimmer left on both screens.
    for (int frame = 0; frame < 2; ++frame) app_->RenderFrame();
    EXPECT_FALSE(app_->errors.errorPending);
}

TEST_F(EveryScreenTest, AScreenClosedByTheDisplayLeavesTheOtherDrawing) {
    PrivateSettings settings;
    ASSERT_NO_FATAL_FAILURE(Start(FALSE, 2, 500));
    for (int frame = 0; frame < 3; ++frame) app_->RenderFrame();
    // Both screens show jellyfish and snow over the water, each from its own device objects.
    for (UINT m = 0; m < 2; ++m) {
        const std::optional<Frame> frame = LastFrame(m);
        ASSERT_TRUE(frame.has_value()) << m;
        EXPECT_GT(FromGradient(*frame).litShare, 0.001) << "monitor " << m << " shows no scene";
    }

    // The first monitor goes away: the display closes its window, which owns the other.
    driftglow::display::WindowEvent closed;
    closed.kind = driftglow::display::WindowEvent::Kind::Close;
    closed.window = app_->devices.monitors[0].window;
    displaytest::FeedEvent(closed);
    DispatchQueuedMessages();
    ASSERT_EQ(app_->devices.screenDeviceCount, 2u) << "the saver ended";
    EXPECT_EQ(app_->devices.screenDevices[0].device, nullptr);
    EXPECT_TRUE(IsWindow(app_->devices.monitors[1].window));

    const unsigned before = displaytest::PresentedFrameCount();
    const std::vector<std::uint32_t> earlier = LastFrame(1)->pixels;
    for (int frame = 0; frame < 3; ++frame) app_->RenderFrame();
    EXPECT_EQ(displaytest::PresentedFrameCount(), before + 3);
    const std::optional<Frame> later = LastFrame(1);
    ASSERT_TRUE(later.has_value());
    EXPECT_NE(later->pixels, earlier) << "the second screen stands still";
    EXPECT_GT(FromGradient(*later).litShare, 0.001);

    // The last screen's window closed ends the saver as before.
    closed.window = app_->devices.monitors[1].window;
    displaytest::FeedEvent(closed);
    DispatchQueuedMessages();
    EXPECT_EQ(app_->devices.screenDeviceCount, 0u);
}

}  // namespace
