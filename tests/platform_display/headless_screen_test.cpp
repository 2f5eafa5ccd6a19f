// The headless screen as a person would see it: the monitor size DRIFTGLOW_HEADLESS_SIZE asks
// for, full-screen pictures shown (and captured) at the window's size with black bars, and
// captures every N frames or every N seconds.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "headless/headless_backend.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace driftglow::display {
namespace {

constexpr DWORD kX8R8G8B8 = 22;

std::vector<Monitor> MonitorsFor(const char* size) {
    ScopedEnvironment variable("DRIFTGLOW_HEADLESS_SIZE", size);
    HeadlessBackend backend;
    return backend.Monitors();
}

TEST(HeadlessScreen, ASizeAsksForAMonitorOfThatSizeWithTheModesThatFit) {
    const struct {
        const char* size;
        unsigned width;
        unsigned height;
    } cases[] = {{"1280x720", 1280, 720}, {"1920x1080", 1920, 1080}, {"640x480", 640, 480}, {"3840x2160", 3840, 2160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<Monitor> monitors = MonitorsFor(c.size);
        ASSERT_EQ(monitors.size(), 1u);
        const Monitor& monitor = monitors[0];
        EXPECT_TRUE(monitor.primary);
        EXPECT_NE(monitor.handle, nullptr);
        EXPECT_EQ(monitor.rect.right - monitor.rect.left, static_cast<LONG>(c.width));
        EXPECT_EQ(monitor.rect.bottom - monitor.rect.top, static_cast<LONG>(c.height));
        EXPECT_EQ(monitor.current.width, c.width);
        EXPECT_EQ(monitor.current.height, c.height);
        EXPECT_EQ(monitor.current.format, kX8R8G8B8);
        const auto has = [&](unsigned width, unsigned height) {
            return std::any_of(monitor.modes.begin(), monitor.modes.end(),
                               [&](const Mode& m) { return m.width == width && m.height == height; });
        };
        // Its own size for a device at the desktop's size, 640x480 for a software device.
        EXPECT_TRUE(has(c.width, c.height));
        EXPECT_TRUE(has(640, 480));
        for (const Mode& mode : monitor.modes) {
            EXPECT_LE(mode.width, c.width);
            EXPECT_LE(mode.height, c.height);
            EXPECT_EQ(mode.format, kX8R8G8B8) << "a software device must not pick a banded 16-bit mode";
        }
    }
}

TEST(HeadlessScreen, AnythingButASizeItTakesLeavesTheDefaultMonitor) {
    const Monitor standard = HeadlessDefaultMonitors().front();
    for (const char* size :
         {"1280", "1280x", "x720", "0x0", "639x480", "1280x479", "16385x720", "-1280x720", "+1280x720", " 1280x720",
          "1280x720 ", "1280x720x2", "1280X720", "1280 x 720", "99999999999x720", "wide"}) {
        SCOPED_TRACE(size);
        const std::vector<Monitor> monitors = MonitorsFor(size);
        ASSERT_EQ(monitors.size(), 1u);
        EXPECT_EQ(monitors[0].rect.right, standard.rect.right);
        EXPECT_EQ(monitors[0].rect.bottom, standard.rect.bottom);
        EXPECT_EQ(monitors[0].modes.size(), standard.modes.size());
    }
}

// What a software device hands over: a picture of `width` x `height` placed in the window, each
// pixel a colour of its own and no alpha, which the screen does not show.
std::uint32_t PicturePixel(unsigned x, unsigned y) { return 0x00400000u | (y << 8) | x; }

std::vector<std::uint32_t> ReadPng(const std::filesystem::path& file, unsigned& width, unsigned& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(PNG_IMAGE_SIZE(image) / 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = image.width;
    height = image.height;
    return pixels;
}

TEST(HeadlessScreen, FullScreenPicturesFillTheWindowAsAMonitorShowsThem) {
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x9200});
    const struct {
        unsigned pictureWidth, pictureHeight;
        bool sized;  // whether the window's size is known
        unsigned windowWidth, windowHeight;
        bool fullScreen;
        // The frame on screen and where the picture lies in it.
        unsigned frameWidth, frameHeight;
        unsigned left, top, width, height;
    } cases[] = {
        // 4:3 on a wide screen: bars left and right.
        {4, 3, true, 16, 9, true, 16, 9, 2, 0, 12, 9},
        // 4:3 on a tall window: bars above and below.
        {4, 3, true, 8, 8, true, 8, 8, 0, 1, 8, 6},
        // The same size: the picture as it is.
        {16, 9, true, 16, 9, true, 16, 9, 0, 0, 16, 9},
        // A windowed picture keeps its own size, as does one for a window of unknown size.
        {4, 3, true, 16, 9, false, 4, 3, 0, 0, 4, 3},
        {4, 3, false, 0, 0, true, 4, 3, 0, 0, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pictureWidth << "x" << c.pictureHeight << " in " << c.windowWidth << "x"
                                          << c.windowHeight << (c.fullScreen ? " full screen" : " windowed"));
        TempFolder folder;
        ASSERT_TRUE(folder.Made());
        ScopedEnvironment capture("DRIFTGLOW_CAPTURE", folder.Path().string());
        ScopedEnvironment every("DRIFTGLOW_CAPTURE_EVERY", "1");
        HeadlessBackend backend;
        if (c.sized) backend.SetWindowClientSize(window, c.windowWidth, c.windowHeight);

        Placement place;
        ASSERT_TRUE(backend.PlacePicture(window, c.pictureWidth, c.pictureHeight, c.fullScreen, place));
        ASSERT_EQ(place.width, c.width);
        ASSERT_EQ(place.height, c.height);
        std::uint32_t* pixels = backend.PictureBuffer(window, place.width, place.height);
        ASSERT_NE(pixels, nullptr);
        for (unsigned y = 0; y < place.height; ++y) {
            for (unsigned x = 0; x < place.width; ++x) pixels[y * place.width + x] = PicturePixel(x, y);
        }
        backend.ShowPicture(window, place, 1);

        const Frame* frame = backend.LastFrame(window);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->width, c.frameWidth);
        ASSERT_EQ(frame->height, c.frameHeight);
        unsigned pngWidth = 0, pngHeight = 0;
        const std::vector<std::uint32_t> written = ReadPng(folder.Path() / "frame_000001.png", pngWidth, pngHeight);
        ASSERT_EQ(pngWidth, c.frameWidth) << "the capture is the screen, not the back buffer";
        ASSERT_EQ(pngHeight, c.frameHeight);
        for (unsigned y = 0; y < c.frameHeight; ++y) {
            for (unsigned x = 0; x < c.frameWidth; ++x) {
                const bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
                const std::uint32_t expected = 0xFF000000u | (inside ? PicturePixel(x - c.left, y - c.top) : 0u);
                ASSERT_EQ(frame->pixels[y * c.frameWidth + x], expected) << "at " << x << "," << y;
                ASSERT_EQ(written[y * c.frameWidth + x], expected) << "written, at " << x << "," << y;
            }
        }
    }
}

// The files written while four 2x2 frames were shown `pause` apart.
std::vector<std::string> CapturedFrames(const char* every, std::chrono::milliseconds pause) {
    TempFolder folder;
    ScopedEnvironment capture("DRIFTGLOW_CAPTURE", folder.Path().string());
    ScopedEnvironment interval("DRIFTGLOW_CAPTURE_EVERY", every);
    HeadlessBackend backend;
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x9300});
    for (int i = 0; i < 4; ++i) {
        if (i > 0) std::this_thread::sleep_for(pause);
        Placement place;
        backend.PlacePicture(window, 2, 2, true, place);
        std::fill_n(backend.PictureBuffer(window, place.width, place.height), 4, 0u);
        backend.ShowPicture(window, place, 0);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HeadlessScreen, CapturesGoByFramesOrBySeconds) {
    using std::chrono::milliseconds;
    using Names = std::vector<std::string>;
    // Sleeps only lengthen the pauses, so the cases hold on a busy machine.
    EXPECT_EQ(CapturedFrames("2", milliseconds(0)), (Names{"frame_000002.png", "frame_000004.png"}));
    // The first frame shown starts the clock.
    EXPECT_EQ(CapturedFrames("0.01s", milliseconds(30)),
              (Names{"frame_000002.png", "frame_000003.png", "frame_000004.png"}));
    EXPECT_EQ(CapturedFrames("3600s", milliseconds(0)), Names{});
    // Neither a count nor seconds: every 60th frame.
    EXPECT_EQ(CapturedFrames("-1s", milliseconds(0)), Names{});
}

}  // namespace
}  // namespace driftglow::display
