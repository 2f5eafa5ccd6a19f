// The headless display backend: default monitor, scripted monitors, window sizes, kept frames
// and their PNG capture.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/display/backend.h"
#include "platform/display/frame.h"
#include "platform/display/monitors.h"
#include "platform/display/native_windows.h"
#include "platform/display/surfaces.h"
#include "platform/display/egl_context.h"
#include "platform/display/testing.h"

namespace driftglow::display {
namespace {

// Capture is configured from the environment when the backend starts, before any test runs.
const std::filesystem::path kCaptureFolder = [] {
    // The process id keeps test runs going on at the same time from writing into one folder.
    const auto folder = std::filesystem::temp_directory_path() / ("driftglow_capture_" + std::to_string(::getpid()));
    ::setenv("DRIFTGLOW_CAPTURE", folder.c_str(), 1);
    ::setenv("DRIFTGLOW_CAPTURE_EVERY", "2", 1);
    return folder;
}();

// Hands a 3x2 picture over as a software device does; one pixel has no alpha, which the screen
// does not show.
void PresentFixedPicture(HWND window) {
    // The calls depend on each other: PlacePicture fills in the size that PictureBuffer is asked
    // for, and ShowPicture then presents what was written there.
    Surfaces& surfaces = CurrentSurfaces();
    Placement place;
    // Not full screen, so the picture keeps its own 3x2 size and the six pixels copied below fill
    // the buffer exactly.
    ASSERT_TRUE(surfaces.PlacePicture(window, 3, 2, false, place));
    ASSERT_TRUE(surfaces.TakesPictures(true));
    std::uint32_t* pixels = surfaces.PictureBuffer(window, place.width, place.height);
    ASSERT_NE(pixels, nullptr);
    // Pixels are 0xAARRGGBB, row by row. Index 3, the first pixel of the second row, is the one
    // with zero alpha.
    const std::uint32_t picture[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00102030u, 0xFF405060u, 0xFF708090u};
    std::copy(std::begin(picture), std::end(picture), pixels);
    surfaces.ShowPicture(window, place, 1);
}

class DisplayTest : public ::testing::Test {
protected:
    // The monitor list is shared by the whole process. Without this, scripted monitors would leak
    // into the test that expects the default 1024x768 one.
    void TearDown() override { testing::RestoreDefaultMonitors(); }
};

TEST_F(DisplayTest, HeadlessIsTheBackendAndItsMonitorIsRealistic) {
    EXPECT_STREQ(CurrentBackend().Name(), "headless");
    const auto& monitors = CurrentMonitors().Monitors();
    ASSERT_EQ(monitors.size(), 1u);
    const Monitor& monitor = monitors[0];
    EXPECT_TRUE(monitor.primary);
    EXPECT_NE(monitor.handle, nullptr);
    EXPECT_EQ(monitor.rect.right, 1024);
    EXPECT_EQ(monitor.rect.bottom, 768);
    EXPECT_EQ(monitor.current.width, 1024u);
    // Compares addresses: FindMonitor must return the entry of the list itself and not a copy.
    EXPECT_EQ(FindMonitor(monitor.handle), &monitor);
    EXPECT_EQ(FindMonitor(nullptr), nullptr);
    int wide = 0;
    int narrow = 0;
    // Each comparison adds 0 or 1, so the loop counts the modes of each format. 22 is X8R8G8B8.
    for (const Mode& mode : monitor.modes) {
        wide += mode.format == 22;
        narrow += mode.format == 23;
    }
    EXPECT_GT(wide, 4);
    EXPECT_GT(narrow, 4);
}

// The x11 backend's control on the headless one stops the run rather than doing nothing; the way
// every backend has, its own choice, is accepted anywhere.
TEST_F(DisplayTest, TheX11PictureWayControlStopsTheRunOnHeadless) {
    using testing::SoftwarePictureWay;
    for (SoftwarePictureWay way : {SoftwarePictureWay::Sent, SoftwarePictureWay::Swapped}) {
        // EXPECT_DEATH runs the call in a child process, so the stop it expects does not end this
        // test run.
        EXPECT_DEATH(testing::SetSoftwarePictureWay(way),
                     "control SetSoftwarePictureWay needs the x11 backend, but this run uses headless");
    }
    testing::SetSoftwarePictureWay(SoftwarePictureWay::Chosen);
}

TEST_F(DisplayTest, ScriptedMonitorsGetDistinctHandlesUnlessDetached) {
    Monitor attached;
    attached.current = Mode{640, 480, 60, 22};
    Monitor detached = attached;
    detached.attached = false;
    // The detached monitor goes in the middle, to show that it keeps its place in the list with a
    // null handle while the entries around it get handles of their own.
    testing::SetMonitors({attached, detached, attached});
    const auto& monitors = CurrentMonitors().Monitors();
    ASSERT_EQ(monitors.size(), 3u);
    EXPECT_NE(monitors[0].handle, nullptr);
    EXPECT_EQ(monitors[1].handle, nullptr);
    EXPECT_NE(monitors[2].handle, monitors[0].handle);
    EXPECT_EQ(FindMonitor(monitors[2].handle), &monitors[2]);
}

TEST_F(DisplayTest, WindowSizesAreRememberedUntilForgotten) {
    // An invented handle that is only used as a key. The capture test uses another value, so the
    // two share no window state.
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x9000});
    unsigned width = 0;
    unsigned height = 0;
    EXPECT_FALSE(CurrentWindows().WindowClientSize(window, width, height));
    CurrentWindows().SetWindowClientSize(window, 320, 200);
    ASSERT_TRUE(CurrentWindows().WindowClientSize(window, width, height));
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 200u);
    CurrentWindows().ForgetWindow(window);
    EXPECT_FALSE(CurrentWindows().WindowClientSize(window, width, height));
}

TEST_F(DisplayTest, EveryNthFrameIsWrittenAsPng) {
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x9100});
    std::filesystem::create_directories(kCaptureFolder);
    // The count runs on across tests, so only the difference is checked.
    const unsigned before = testing::PresentedFrameCount();
    for (int i = 0; i < 2; ++i) PresentFixedPicture(window);
    EXPECT_EQ(testing::PresentedFrameCount(), before + 2);
    const auto kept = testing::LastFrame(window);
    ASSERT_TRUE(kept.has_value());
    // The pixel went in as 0x00102030; the kept frame has its alpha forced to opaque.
    EXPECT_EQ(kept->pixels[3], 0xFF102030u);

    // Exactly one of the two frames falls on the capture interval.
    int written = 0;
    std::filesystem::path file;
    for (const auto& entry : std::filesystem::directory_iterator(kCaptureFolder)) {
        ++written;
        file = entry.path();
    }
    ASSERT_EQ(written, 1);
    png_image image{};
    // libpng's simplified reader refuses an image whose version is not set before the first call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
    // The format must be chosen before the size is computed, since the size depends on it: 3 x 2
    // pixels of 3 bytes make 18. The second row then starts at byte 9.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding, top row first.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    // Second row, first pixel: 0x102030, top row first.
    EXPECT_EQ(rgb[9], 0x10);
    EXPECT_EQ(rgb[10], 0x20);
    EXPECT_EQ(rgb[11], 0x30);
    std::filesystem::remove_all(kCaptureFolder);
}

TEST_F(DisplayTest, OpenGlContextCanBeForcedUnavailable) {
    std::string error;
    EXPECT_NE(EglContext::Create(error), nullptr) << error;
    // This switch outlasts the test and TearDown does not reset it, so it is turned off again
    // below. The checks between are EXPECTs, which do not return early and skip that.
    testing::SetGlUnavailable(true);
    EXPECT_EQ(EglContext::Create(error), nullptr);
    EXPECT_FALSE(error.empty());
    testing::SetGlUnavailable(false);
}

}  // namespace
}  // namespace driftglow::display
