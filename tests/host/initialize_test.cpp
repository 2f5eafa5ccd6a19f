// Start-up and run: the order of the hooks Initialize calls, the error state it enters for
// each start-up problem, and what Run shows in Configure mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/testing/layer_reset.h"
#include "platform/display/testing.h"
#include "platform/win32/testing.h"
#include "recording_host.h"

using driftglow::host::AdapterRecord;
using driftglow::host::DeviceKind;
using driftglow::host::ErrDirectXMissing;
using driftglow::host::ErrFeatureMissing;
using driftglow::host::ErrNoUsableAdapter;
using driftglow::host::RunMode;

namespace {

namespace wintest = driftglow::win32::testing;
namespace displaytest = driftglow::display::testing;

// Drives a RecordingHost through Initialize, and in two tests through Run, then compares the hook
// names it recorded with the error state left behind. Problems with the adapters or the first hook
// still return S_OK from Initialize and stay pending in host.errors, where Run picks them up; a
// missing Direct3D is reported at once and returns E_FAIL. The command line and the scripted
// monitors have to be set before Initialize is called. They belong to the whole process, so the
// layer is reset before and after each test.
class InitializeTest : public testing::Test {
protected:
    void SetUp() override { driftglow::testing::ResetLayer(); }
    void TearDown() override { driftglow::testing::ResetLayer(); }

    // Initialize in Configure mode, which neither opens windows nor claims the instance event.
    static HRESULT InitializeConfigure(RecordingHost& host) {
        wintest::SetCommandLine("driftglow.scr /c");
        return host.Initialize(nullptr);
    }
};

TEST_F(InitializeTest, HooksInOrderAndSettingsOnceAdaptersAreKnown) {
    RecordingHost host;
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(UINT_PTR{0x400000});
    // The number after the colon is the parent window's handle in decimal, checked below as 77.
    wintest::SetCommandLine("driftglow.scr /c:77");
    ASSERT_EQ(host.Initialize(instance), S_OK);
    EXPECT_EQ(host.moduleInstance, instance);
    EXPECT_EQ(host.runMode, RunMode::Configure);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(host.parentWindow), 77u);
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_IDLE);
    EXPECT_FALSE(host.errors.errorPending);
    ASSERT_NE(host.direct3D, nullptr);
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls.front(), "OnDirect3DCreated");
    EXPECT_EQ(host.calls.back(), "LoadSettings");
    EXPECT_EQ(host.Count("OnDirect3DCreated"), 1);
    EXPECT_EQ(host.Count("LoadSettings"), 1);
    // Everything between the first and last hook must be a caps query: with 10 recorded calls, 8
    // of them are AcceptDeviceCaps.
    EXPECT_EQ(host.Count("AcceptDeviceCaps"), static_cast<long>(host.calls.size()) - 2);
    ASSERT_GE(host.devices.adapterCount, 1u);
    // Either flag will do, since which kind of vertex processing is found depends on the device's
    // caps.
    EXPECT_TRUE(host.devices.adapters[0]->hardwareModesFound || host.devices.adapters[0]->softwareModesFound);
}

// With every combination rejected, each format is offered once per vertex-processing kind, in
// the order pure hardware, hardware, mixed, software (the first three only with hardware
// transform and lighting, pure only with a pure device).
TEST_F(InitializeTest, RejectingEveryCapsLeavesNoUsableAdapterAndNoSettings) {
    RecordingHost host;
    host.rejectCaps = true;
    // Finding no usable adapter is not a failure of Initialize; it shows only in the error state.
    ASSERT_EQ(InitializeConfigure(host), S_OK);
    EXPECT_TRUE(host.errors.errorPending);
    EXPECT_EQ(host.errors.errorCode, ErrNoUsableAdapter);
    EXPECT_EQ(host.Count("LoadSettings"), 0);
    ASSERT_FALSE(host.capsQueries.empty());

    // Walks the queries in groups, one group per format. The caps in a group's first query tell
    // how long the group must be, and i moves on by that length, which is at least 1 because
    // software is always expected.
    for (std::size_t i = 0; i < host.capsQueries.size();) {
        const CapsQuery& first = host.capsQueries[i];
        std::vector<DWORD> expected;
        if (first.devCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
            // The values are D3DCREATE flags: 0x50 is hardware 0x40 with pure device 0x10, 0x80 is
            // mixed and 0x20 software. A device with both caps gives 0x50, 0x40, 0x80, 0x20; one
            // without hardware transform and lighting gives just 0x20.
            if (first.devCaps & D3DDEVCAPS_PUREDEVICE) expected.push_back(0x50);
            expected.push_back(0x40);
            expected.push_back(0x80);
        }
        expected.push_back(0x20);
        // Checked before indexing, so a group cut short at the end of the list fails here instead
        // of reading past it.
        ASSERT_LE(i + expected.size(), host.capsQueries.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "query " << i + k);
            EXPECT_EQ(host.capsQueries[i + k].behaviorFlags, expected[k]);
            EXPECT_EQ(host.capsQueries[i + k].format, first.format);
        }
        i += expected.size();
    }
}

TEST_F(InitializeTest, AcceptedCapsGiveModesWithTheirFlags) {
    RecordingHost host;
    // Has to be set before Initialize, which builds the behavior flags while it lists the modes.
    host.deviceRequests.threadSafeDevices = TRUE;
    ASSERT_EQ(InitializeConfigure(host), S_OK);
    const AdapterRecord& adapter = *host.devices.adapters[0];
    ASSERT_GE(adapter.kindCount, 1u);
    const DeviceKind& kind = adapter.kinds[0];
    ASSERT_GT(kind.modeCount, 0u);
    // This host accepts every query, so each mode keeps the first kind offered. On a pure hardware
    // device that is 0x50, and with D3DCREATE_MULTITHREADED (0x4) the stored flags are 0x54.
    const DWORD firstKind = (kind.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
                                ? ((kind.caps.DevCaps & D3DDEVCAPS_PUREDEVICE) ? 0x50u : 0x40u)
                                : 0x20u;
    for (UINT i = 0; i < kind.modeCount; ++i) {
        EXPECT_EQ(kind.modes[i].behaviorFlags, firstKind | D3DCREATE_MULTITHREADED);
        EXPECT_EQ(kind.modes[i].depthStencilFormat, D3DFMT_UNKNOWN);  // no depth buffer wanted
        // Modes under 640x400 are dropped by the listing; SmallModesOnlyLeaveNoUsableAdapter tests
        // the edge of that limit.
        EXPECT_GE(kind.modes[i].width, 640u);
        EXPECT_GE(kind.modes[i].height, 400u);
    }
}

TEST_F(InitializeTest, FailingDirect3DCreatedHookEntersItsErrorBeforeAdapters) {
    RecordingHost host;
    host.direct3DCreatedResult = ErrFeatureMissing;
    ASSERT_EQ(InitializeConfigure(host), S_OK);
    EXPECT_TRUE(host.errors.errorPending);
    EXPECT_EQ(host.errors.errorCode, ErrFeatureMissing);
    // The whole list is compared, which also proves that neither a caps query nor LoadSettings
    // followed the failing hook.
    EXPECT_EQ(host.calls, std::vector<std::string>{"OnDirect3DCreated"});
    EXPECT_EQ(host.devices.adapterCount, 0u);
}

TEST_F(InitializeTest, SmallModesOnlyLeaveNoUsableAdapter) {
    std::vector<driftglow::display::Monitor> monitors = displaytest::DefaultMonitors();
    ASSERT_FALSE(monitors.empty());
    monitors[0].current = {640, 399, 60, D3DFMT_X8R8G8B8};
    // The first mode misses the minimum height by one line, the second the minimum width by one
    // pixel, and the third misses both.
    monitors[0].modes = {
        {640, 399, 60, D3DFMT_X8R8G8B8}, {639, 480, 60, D3DFMT_X8R8G8B8}, {320, 240, 60, D3DFMT_R5G6B5}};
    displaytest::SetMonitors(monitors);
    RecordingHost host;
    ASSERT_EQ(InitializeConfigure(host), S_OK);
    EXPECT_TRUE(host.errors.errorPending);
    EXPECT_EQ(host.errors.errorCode, ErrNoUsableAdapter);
    EXPECT_EQ(host.Count("LoadSettings"), 0);
    // The adapter itself is still recorded; it just has no device kind with a mode to offer.
    ASSERT_GE(host.devices.adapterCount, 1u);
    EXPECT_EQ(host.devices.adapters[0]->kindCount, 0u);
}

TEST_F(InitializeTest, MissingDirect3DShowsItsMessageAndFails) {
    displaytest::SetGlUnavailable(true);
    RecordingHost host;
    EXPECT_EQ(InitializeConfigure(host), E_FAIL);
    EXPECT_TRUE(host.errors.errorPending);
    EXPECT_EQ(host.errors.errorCode, ErrDirectXMissing);
    EXPECT_TRUE(host.calls.empty());
    // Run is not called here, so the box must have been shown by Initialize itself.
    const auto boxes = wintest::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "DirectX9 not installed\nThis program will exit!");
    EXPECT_EQ(boxes[0].caption, "Error");
    // Only the icon bits are compared, leaving the box free to carry other style bits.
    EXPECT_EQ(boxes[0].type & MB_ICONERROR, MB_ICONERROR);
}

TEST_F(InitializeTest, ConfigureShowsTheSettingsAndReleasesEverything) {
    RecordingHost host;
    ASSERT_EQ(InitializeConfigure(host), S_OK);
    // A Configure run returns 0 after the dialog and has released the Direct3D object and the
    // adapter records by then, as the checks below require.
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.calls.back(), "ShowSettingsDialog");
    EXPECT_TRUE(wintest::RecordedMessageBoxes().empty());
    EXPECT_EQ(host.direct3D, nullptr);
    EXPECT_EQ(host.devices.adapterCount, 0u);
    // Every slot is checked, not just those below adapterCount, so a record left behind after the
    // count was cleared would be noticed.
    EXPECT_TRUE(std::all_of(std::begin(host.devices.adapters), std::end(host.devices.adapters),
                            [](const AdapterRecord* record) { return record == nullptr; }));
}

TEST_F(InitializeTest, ConfigureWithoutUsableDeviceShowsTheErrorInsteadOfTheSettings) {
    RecordingHost host;
    host.rejectCaps = true;
    ASSERT_EQ(InitializeConfigure(host), S_OK);
    // The pending error replaces the dialog, yet the exit code is still 0.
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.Count("ShowSettingsDialog"), 0);
    const auto boxes = wintest::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not find any compatible Direct3D devices.");
    EXPECT_EQ(boxes[0].caption, "Glimmerdeep Screensaver");
}

}  // namespace
