// The frame: hooks in order, every unit drawn before any is presented, a lost device holding
// back the presents of every unit until it can be reset, and a failed reset entering the error
// state. Units are the layer's headless devices; presents are counted by the display backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/saver_host.h"
#include "platform/d3d9/offscreen_device.h"
#include "platform/d3d9/testing.h"
#include "platform/display/testing.h"

using driftglow::host::AdapterRecord;
using driftglow::host::ErrDeviceResetFailed;
using driftglow::host::SaverHost;
using driftglow::host::ScreenDevice;

namespace {

namespace d3dtest = driftglow::d3d9::testing;
namespace displaytest = driftglow::display::testing;

// Logs the hooks in place of drawing. The number in an entry is currentScreenDevice at the time of
// the call, so the log also proves that the host selected the right unit first; "advance" has none
// because the scene moves once per frame, not per unit.
class FrameRecordingHost : public SaverHost {
public:
    HRESULT AdvanceScene() override {
        calls.push_back("advance");
        return S_OK;
    }
    HRESULT DrawScene() override {
        calls.push_back("draw " + std::to_string(devices.currentScreenDevice));
        return S_OK;
    }
    HRESULT ReleaseVolatileResources() override {
        calls.push_back("release " + std::to_string(devices.currentScreenDevice));
        return S_OK;
    }
    HRESULT RestoreDeviceResources() override {
        calls.push_back("restore " + std::to_string(devices.currentScreenDevice));
        return restoreResult;
    }
    std::vector<std::string> calls;
    // Set to a failure code to make the restore step fail after a reset that worked.
    HRESULT restoreResult = S_OK;
};

class FrameLoopTest : public testing::Test {
protected:
    // Requested creation failures belong to the layer, not to the fixture, so they are cleared on
    // both sides of a test.
    void SetUp() override { d3dtest::ClearDeviceCreationFailures(); }
    void TearDown() override {
        host_.ReleaseAllDevices();
        d3dtest::ClearDeviceCreationFailures();
    }

    // Two windowed units of 64x32 and 48x32 with their resources restored.
    void CreateUnits() {
        host_.direct3D = Direct3DCreate9(31);
        // A failed ASSERT leaves only this helper. The tests therefore wrap the call in
        // ASSERT_NO_FATAL_FAILURE, to stop as well.
        ASSERT_NE(host_.direct3D, nullptr);
        host_.windowedDevices = TRUE;
        // The widths differ so that a failure requested for 64x32 hits unit 0 and leaves unit 1
        // alone.
        const UINT widths[] = {64, 48};
        for (UINT i = 0; i < 2; ++i) {
            ScreenDevice& unit = host_.devices.screenDevices[i];
            unit.presentParams = OffscreenPresentParameters(widths[i], 32);
            ASSERT_EQ(CreateOffscreenDevice(host_.direct3D, unit.presentParams, &unit.device), D3D_OK);
            unit.resourcesCreated = TRUE;
            unit.resourcesRestored = TRUE;
        }
        host_.devices.screenDeviceCount = 2;
        // This helper runs more than once on the same host in the failure test, so a record from
        // an earlier run is deleted before its slot is overwritten.
        delete host_.devices.adapters[0];
        host_.devices.adapters[0] = new AdapterRecord{};
        host_.devices.adapterCount = 1;
    }

    // One frame: what it called and how many pictures it presented.
    unsigned Frame() {
        host_.calls.clear();
        // The backend's count keeps running, so the difference gives this frame's presents.
        const unsigned before = displaytest::PresentedFrameCount();
        host_.RenderFrame();
        return displaytest::PresentedFrameCount() - before;
    }

    FrameRecordingHost host_;
};

using Calls = std::vector<std::string>;

TEST_F(FrameLoopTest, EveryUnitDrawnThenEveryUnitPresented) {
    ASSERT_NO_FATAL_FAILURE(CreateUnits());
    EXPECT_EQ(Frame(), 2u);
    EXPECT_EQ(host_.calls, (Calls{"advance", "draw 0", "draw 1"}));
}

TEST_F(FrameLoopTest, LostDeviceHoldsBackEveryPresentUntilItIsReset) {
    ASSERT_NO_FATAL_FAILURE(CreateUnits());
    // Unit 0 is still in order and is drawn, yet it is not presented either: one lost unit stops
    // the presents of both. The scene goes on advancing, and repeated frames neither release nor
    // restore anything while a reset is impossible.
    d3dtest::MakeDeviceLost(host_.devices.screenDevices[1].device);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(Frame(), 0u);
        EXPECT_EQ(host_.calls, (Calls{"advance", "draw 0"}));
    }

    d3dtest::MakeDeviceResettable(host_.devices.screenDevices[1].device);
    EXPECT_EQ(Frame(), 2u);
    // Release comes before the reset and restore after it, both within the frame, so unit 1 is
    // drawn and presented without losing another frame.
    EXPECT_EQ(host_.calls, (Calls{"advance", "draw 0", "release 1", "restore 1", "draw 1"}));
    EXPECT_TRUE(host_.devices.screenDevices[1].resourcesRestored);
    EXPECT_FALSE(host_.errors.errorPending);

    EXPECT_EQ(Frame(), 2u);
    EXPECT_EQ(host_.calls, (Calls{"advance", "draw 0", "draw 1"}));
}

TEST_F(FrameLoopTest, FailedResetOrRestoreEntersTheErrorState) {
    struct Case {
        const char* name;
        bool failReset;
        HRESULT restore;
        Calls calls;
    };
    // The log shows where each frame stops: a failed reset never gets to the restore hook, a
    // failed restore never gets to drawing. Unit 1 is not touched in either case.
    const Case cases[] = {
        {"reset fails", true, S_OK, {"advance", "release 0"}},
        {"restore fails", false, E_FAIL, {"advance", "release 0", "restore 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.ReleaseAllDevices();
        // Cleared by hand because the host is shared by the cases; an error left from the first
        // would satisfy the checks of the second.
        host_.errors.errorPending = FALSE;
        host_.errors.errorCode = S_OK;
        d3dtest::ClearDeviceCreationFailures();
        ASSERT_NO_FATAL_FAILURE(CreateUnits());
        host_.restoreResult = c.restore;
        d3dtest::MakeDeviceLost(host_.devices.screenDevices[0].device);
        d3dtest::MakeDeviceResettable(host_.devices.screenDevices[0].device);
        // Requested only after CreateUnits, which would otherwise fail to create unit 0 itself.
        // The reset asks for the same 64x32 size and so meets the failure.
        if (c.failReset) d3dtest::FailDeviceCreation(64, 32, D3DFMT_A8R8G8B8);

        EXPECT_EQ(Frame(), 0u);
        EXPECT_EQ(host_.calls, c.calls);
        EXPECT_TRUE(host_.errors.errorPending);
        // Both failures end in the same code; the E_FAIL of the restore hook is not passed on.
        EXPECT_EQ(host_.errors.errorCode, ErrDeviceResetFailed);
        EXPECT_FALSE(host_.devices.screenDevices[0].resourcesRestored);
    }
}

}  // namespace
