// The built saver on a private Xvfb: the windowed saver's window and scene, a preview without
// a window, and the end by SIGTERM. Screenshots are written under the build's screenshots folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "saver_process.h"
#include "scoped_test_state.h"
#include "x_server.h"

namespace {

constexpr char kCaption[] = "Glimmerdeep Screensaver";

// The scene: dark blue water, bluer than red anywhere on average, and not one flat colour.
bool ShowsTheScene(const Screenshot& shot) {
    if (shot.pixels.empty()) return false;
    double red = 0;
    double blue = 0;
    std::vector<std::uint32_t> colours;
    for (const std::uint32_t pixel : shot.pixels) {
        red += (pixel >> 16) & 0xFF;
        blue += pixel & 0xFF;
        if (colours.size() < 64 && std::find(colours.begin(), colours.end(), pixel) == colours.end()) {
            colours.push_back(pixel);
        }
    }
    const double count = static_cast<double>(shot.pixels.size());
    return blue / count > 20.0 && blue > red * 1.5 && colours.size() >= 16;
}

class SaverOnX11 : public XServerTest {
protected:
    void SetUp() override {
        XServerTest::SetUp();
        ASSERT_TRUE(folder_.Made());
    }

    // The built saver on the private server, with private runtime and settings folders.
    std::unique_ptr<SaverProcess> Start(std::vector<std::string> arguments) {
        return std::make_unique<SaverProcess>(
            std::move(arguments),
            std::vector<std::string>{"DISPLAY=" + server_->Name(), "DRIFTGLOW_DISPLAY=x11",
                                     "XDG_RUNTIME_DIR=" + folder_.Sub("runtime").string(),
                                     "XDG_CONFIG_HOME=" + folder_.Sub("config").string()});
    }

    // SIGTERM ends the saver within a second, with exit code 0.
    static void ExpectQuickCleanEnd(SaverProcess& saver) {
        ASSERT_TRUE(saver.Running());
        saver.Signal(SIGTERM);
        EXPECT_TRUE(saver.WaitForEnd(1000)) << "still running a second after SIGTERM";
        EXPECT_TRUE(saver.WaitForEnd(kBoundMilliseconds));
        EXPECT_TRUE(saver.ExitedWithCode(0)) << saver.ErrorOutput();
    }

    TempFolder folder_;
};

TEST_F(SaverOnX11, WindowedSaverShowsTheSceneInAClientAreaOf320By240At50And50) {
    const auto saver = Start({"/t"});
    ASSERT_TRUE(saver->Started());
    const std::vector<WindowArea> windows = server_->WaitForSaverWindows(1);
    ASSERT_EQ(windows.size(), 1u) << saver->ErrorOutput();
    const WindowArea& window = windows[0];
    EXPECT_EQ(window.x, 50);
    EXPECT_EQ(window.y, 50);
    EXPECT_EQ(window.width, 320);
    EXPECT_EQ(window.height, 240);
    EXPECT_EQ(server_->WindowName(window.window), kCaption);

    const Screenshot shot = WaitForPicture(*server_, window, ShowsTheScene);
    server_->Save(server_->CaptureScreen(), "windowed");
    EXPECT_TRUE(ShowsTheScene(shot));
    ExpectQuickCleanEnd(*saver);
}

TEST_F(SaverOnX11, PreviewWithoutAWindowEndsAtOnceWithAMessage) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/p"}, std::vector<std::string>{"/p", "12345"}}) {
        SCOPED_TRACE(arguments.size());
        const auto saver = Start(arguments);
        ASSERT_TRUE(saver->Started());
        EXPECT_TRUE(saver->WaitForEnd(kBoundMilliseconds));
        EXPECT_TRUE(saver->ExitedWithCode(0));
        EXPECT_NE(saver->ErrorOutput().find("window"), std::string::npos) << saver->ErrorOutput();
    }
}

}  // namespace
