// Running the saver modes: a failing scene set-up is reported once and ends the saver; in the
// error state the loop shows the error's text.
#include <gtest/gtest.h>

#include "platform/win32/testing.h"
#include "quitting_host.h"

using driftglow::host::ErrDeviceResetFailed;
using driftglow::host::ErrMediaLoadFailed;
using driftglow::host::RunMode;

namespace {

namespace wintest = driftglow::win32::testing;

class RunSaverTest : public testing::Test {
protected:
    void SetUp() override { wintest::Reset(); }
    void TearDown() override { wintest::Reset(); }
};

TEST_F(RunSaverTest, FailingSceneSetUpIsReportedOnceAndEndsTheSaver) {
    QuittingHost host;
    host.setUpSceneResult = ErrMediaLoadFailed;
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.setUpSceneCalls, 1);
    const auto boxes = wintest::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not load required media.");
    EXPECT_EQ(boxes[0].caption, "Glimmerdeep Screensaver");
    EXPECT_STREQ(host.errors.errorText, "");  // the loop never ran
}

TEST_F(RunSaverTest, ErrorStateSkipsTheSceneAndShowsTheErrorText) {
    for (const RunMode mode : {RunMode::Preview, RunMode::FullScreen, RunMode::Windowed}) {
        SCOPED_TRACE(static_cast<int>(mode));
        QuittingHost host;
        host.runMode = mode;
        host.errors.EnterErrorState(ErrDeviceResetFailed);
        EXPECT_EQ(host.Run(), 0);
        EXPECT_EQ(host.setUpSceneCalls, 0);
        EXPECT_STREQ(host.errors.errorText, "Could not reset the Direct3D device.");
        EXPECT_TRUE(wintest::RecordedMessageBoxes().empty());
    }
}

}  // namespace
