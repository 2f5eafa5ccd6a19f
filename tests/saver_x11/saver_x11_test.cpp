// The built saver on a private Xvfb: the windowed, full-screen and preview savers' windows and
// scene, a preview without a window or losing its window, and the end by SIGTERM. Screenshots
// are written under the build's screenshots folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "platform/win32/resources.h"
#include "tests/support/saver_process.h"
#include "tests/support/temp_folder.h"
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

// The saver's icon as _NET_WM_ICON should hold it: every PNG of the .ico compiled in as
// resource 133, decoded here, each as width, height and 0xAARRGGBB pixels.
std::vector<std::uint32_t> IconOfTheResources() {
    const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCE(133), RT_GROUP_ICON);
    const auto* bytes = found ? static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found))) : nullptr;
    std::vector<std::uint32_t> icon;
    if (bytes == nullptr) return icon;
    const auto little = [](const BYTE* p) {
        return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
    };
    for (int entry = 0; entry < (bytes[4] | bytes[5] << 8); ++entry) {
        const BYTE* e = bytes + 6 + 16 * entry;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes + little(e + 12), little(e + 8))) continue;
        image.format = PNG_FORMAT_RGBA;
        std::vector<BYTE> rgba(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) continue;
        icon.push_back(image.width);
        icon.push_back(image.height);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            icon.push_back(static_cast<std::uint32_t>(rgba[i + 3]) << 24 | rgba[i] << 16 | rgba[i + 1] << 8 |
                           rgba[i + 2]);
        }
    }
    return icon;
}

// Whether the process's main thread blocks SIGTERM: the layer's quit routing is in place, the
// earliest moment its start-up can take the signal.
bool QuitSignalsRouted(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigBlk:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

template <typename Server>
class SaverOn : public Server {
protected:
    void SetUp() override {
        Server::SetUp();
        ASSERT_TRUE(folder_.Made());
    }

    // The built saver on the private server, with private runtime and settings folders.
    std::unique_ptr<SaverProcess> Start(std::vector<std::string> arguments) {
        return std::make_unique<SaverProcess>(
            std::move(arguments),
            std::vector<std::string>{"DISPLAY=" + Server::server_->Name(), "DRIFTGLOW_DISPLAY=x11",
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

using SaverOnX11 = SaverOn<XServerTest>;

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

    const std::vector<std::uint32_t> icon = IconOfTheResources();
    EXPECT_GT(icon.size(), 2u + 16 * 16) << "no icon among the resources";
    EXPECT_EQ(server_->WindowIcon(window.window), icon);

    const Screenshot shot = WaitForPicture(*server_, window, ShowsTheScene);
    server_->Save(server_->CaptureScreen(), "windowed");
    EXPECT_TRUE(ShowsTheScene(shot));
    ExpectQuickCleanEnd(*saver);
}

TEST_F(SaverOnX11, FullScreenSaverCoversTheScreenWithTheScene) {
    const auto saver = Start({"/s"});
    ASSERT_TRUE(saver->Started());
    const std::vector<WindowArea> windows = server_->WaitForSaverWindows(1);
    ASSERT_EQ(windows.size(), 1u) << saver->ErrorOutput();
    const WindowArea& window = windows[0];
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, kScreenWidth);
    EXPECT_EQ(window.height, kScreenHeight);

    const Screenshot shot = WaitForPicture(*server_, window, ShowsTheScene);
    server_->Save(shot, "fullscreen");
    EXPECT_TRUE(ShowsTheScene(shot));
    ExpectQuickCleanEnd(*saver);
}

// The preview fills the test's window, as an X child of it, over the window's white background.
class PreviewOnX11 : public SaverOnX11 {
protected:
    void SetUp() override {
        SaverOnX11::SetUp();
        window_ = server_->CreatePlainWindow(kLeft, kTop, kWidth, kHeight);
        saver_ = Start({"/p", std::to_string(window_)});
        ASSERT_TRUE(saver_->Started());
        const std::vector<WindowArea> children = server_->WaitForChildren(window_, 1);
        ASSERT_EQ(children.size(), 1u) << saver_->ErrorOutput();
        EXPECT_EQ(children[0].x, kLeft);
        EXPECT_EQ(children[0].y, kTop);
        EXPECT_EQ(children[0].width, kWidth);
        EXPECT_EQ(children[0].height, kHeight);
        const Screenshot shot = WaitForPicture(*server_, children[0], ShowsTheScene);
        server_->Save(shot, "preview");
        EXPECT_TRUE(ShowsTheScene(shot));
    }
    void TearDown() override {
        if (window_ != 0) server_->DestroyPlainWindow(window_);
    }

    static constexpr int kLeft = 200;
    static constexpr int kTop = 150;
    static constexpr int kWidth = 152;
    static constexpr int kHeight = 112;
    XWindowId window_ = 0;
    std::unique_ptr<SaverProcess> saver_;
};

TEST_F(PreviewOnX11, EndsWhenItsWindowIsDestroyed) {
    ASSERT_TRUE(saver_->Running());
    server_->DestroyPlainWindow(window_);
    window_ = 0;
    EXPECT_TRUE(saver_->WaitForEnd(kBoundMilliseconds)) << "still running without its window";
    EXPECT_TRUE(saver_->ExitedWithCode(0)) << saver_->ErrorOutput();
}

TEST_F(PreviewOnX11, EndsOnSigterm) { ExpectQuickCleanEnd(*saver_); }

TEST_F(SaverOnX11, SigtermDuringStartUpEndsEveryModeCleanly) {
    const XWindowId window = server_->CreatePlainWindow(0, 0, 160, 120);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"/s"}, std::vector<std::string>{"/t"},
                                                      std::vector<std::string>{"/p", std::to_string(window)}}) {
        SCOPED_TRACE(arguments[0]);
        const auto saver = Start(arguments);
        ASSERT_TRUE(saver->Started());
        for (int waited = 0; !QuitSignalsRouted(saver->Pid()) && saver->Running() && waited < kBoundMilliseconds;
             ++waited) {
            usleep(1000);
        }
        ASSERT_TRUE(QuitSignalsRouted(saver->Pid())) << saver->ErrorOutput();
        ExpectQuickCleanEnd(*saver);
    }
    server_->DestroyPlainWindow(window);
}

// Two monitors of 800 by 600 side by side, as XRandR monitors of one wide screen.
class SaverOnTwoMonitors : public SaverOn<XServerTestOf<1600, 600>> {
protected:
    void SetUp() override {
        SaverOn::SetUp();
        ASSERT_TRUE(server_->SetMonitorsSideBySide({800, 800}));
    }
};

bool IsBlack(const Screenshot& shot) {
    return !shot.pixels.empty() &&
           std::all_of(shot.pixels.begin(), shot.pixels.end(), [](std::uint32_t pixel) { return pixel == 0; });
}

// The application draws on the best monitor only: every adapter here is the same software
// renderer, so that is the last one; the other monitor gets a window of its own, left black.
TEST_F(SaverOnTwoMonitors, FullScreenSaverDrawsOnOneMonitorAndLeavesTheOtherBlack) {
    const auto saver = Start({"/s"});
    ASSERT_TRUE(saver->Started());
    // Each window covers its monitor once the saver has placed it.
    const auto placed = [](const std::vector<WindowArea>& windows) {
        return windows.size() == 2 && windows[0].x == 0 && windows[1].x == 800 &&
               std::all_of(windows.begin(), windows.end(), [](const WindowArea& window) {
                   return window.y == 0 && window.width == 800 && window.height == 600;
               });
    };
    std::vector<WindowArea> windows;
    for (int waited = 0; waited < kBoundMilliseconds && !placed(windows); waited += kPollMilliseconds) {
        if (waited > 0) usleep(kPollMilliseconds * 1000);
        windows = server_->SaverWindows();
        std::sort(windows.begin(), windows.end(), [](const WindowArea& a, const WindowArea& b) { return a.x < b.x; });
    }
    ASSERT_EQ(windows.size(), 2u) << saver->ErrorOutput();
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(windows[m].x, 800 * m);
        EXPECT_EQ(windows[m].y, 0);
        EXPECT_EQ(windows[m].width, 800);
        EXPECT_EQ(windows[m].height, 600);
    }
    const Screenshot drawn = WaitForPicture(*server_, windows[1], ShowsTheScene);
    const Screenshot black = server_->Capture(windows[0].x, windows[0].y, windows[0].width, windows[0].height);
    server_->Save(server_->CaptureScreen(), "two_monitors");
    EXPECT_TRUE(ShowsTheScene(drawn));
    EXPECT_TRUE(IsBlack(black));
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
