// Screen devices: the device texts, making a unit current, and releasing every unit with the
// hooks that pair with the resource flags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/saver_host.h"
#include "platform/d3d9/offscreen_device.h"
#include "platform/d3d9/testing.h"

using driftglow::host::AdapterRecord;
using driftglow::host::SaverHost;
using driftglow::host::ScreenDevice;

namespace {

// One row of the table below: the two inputs planted in a unit and the exact text UpdateDeviceText
// must build from them.
struct DeviceTextCase {
    D3DDEVTYPE type;
    DWORD behaviorFlags;
    const char* text;
};

// The rows pin down three rules. The adapter's description follows only for HAL. SW and REF say
// "simulated" for hardware and mixed vertex processing but not for software, so REF with software
// processing is plain "REF (sw vp)". The pure flag adds "pure", while the multithreaded flag
// leaves no trace in the text.
const DeviceTextCase kDeviceTexts[] = {
    {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, "HAL (pure hw vp): Test Adapter"},
    {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, "HAL (hw vp): Test Adapter"},
    {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING, "HAL (mixed vp): Test Adapter"},
    {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "HAL (sw vp): Test Adapter"},
    {D3DDEVTYPE_SW, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, "SW (simulated pure hw vp)"},
    {D3DDEVTYPE_SW, D3DCREATE_HARDWARE_VERTEXPROCESSING, "SW (simulated hw vp)"},
    {D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING, "REF (simulated mixed vp)"},
    {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "REF (sw vp)"},
};

// All rows go through unit 0 of the same host, so each update must fully replace the text before
// it, including when a shorter text follows a longer one.
TEST(ScreenDevice, DeviceTextNamesTypeVertexProcessingAndHardwareAdapter) {
    SaverHost host;
    AdapterRecord adapter{};
    std::strcpy(adapter.identifier.Description, "Test Adapter");
    // The adapter table holds pointers, so the host gets a heap copy of the local record.
    host.devices.adapters[0] = new AdapterRecord(adapter);
    host.devices.adapterCount = 1;
    for (const DeviceTextCase& c : kDeviceTexts) {
        SCOPED_TRACE(c.text);
        host.devices.screenDevices[0].deviceType = c.type;
        host.devices.screenDevices[0].behaviorFlags = c.behaviorFlags;
        host.devices.screenDeviceCount = 1;
        host.UpdateDeviceText();
        EXPECT_STREQ(host.devices.screenDevices[0].deviceText, c.text);
    }
}

TEST(ScreenDevice, DeviceTextCutToItsField) {
    SaverHost host;
    host.devices.adapters[0] = new AdapterRecord{};
    host.devices.adapterCount = 1;
    // 200 characters are far more than the device text can take, so the cut has to happen while
    // the text is being put together.
    std::memset(host.devices.adapters[0]->identifier.Description, 'd', 200);
    host.devices.screenDevices[0].deviceType = D3DDEVTYPE_HAL;
    host.devices.screenDevices[0].behaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    host.devices.screenDeviceCount = 1;
    host.UpdateDeviceText();
    const std::string text = host.devices.screenDevices[0].deviceText;
    // The prefix "HAL (hw vp): " takes 13 of the 89 characters, which leaves room for 76 of the
    // 200 letters. The prefix must come through whole: the cut falls on the description at the
    // end.
    EXPECT_EQ(text.size(), 89u);
    EXPECT_EQ(text.substr(0, 13), "HAL (hw vp): ");
}

// Records what the host shows of the current unit when OnDeviceMadeCurrent comes.
class CurrentRecordingHost : public SaverHost {
public:
    // The texts are read inside the hook, not after MakeDeviceCurrent returns, so an entry is
    // right only if the host filled them in before calling it.
    void OnDeviceMadeCurrent(UINT index) override {
        calls.push_back("current " + std::to_string(index) + " " + texts.deviceText + " | " + texts.frameText + " | " +
                        texts.backBufferFormatName);
    }
    std::vector<std::string> calls;
};

// Unit 1 has a real offscreen device and unit 0 has none. The test switches 1, 0, 1, the last time
// windowed and in the error state, and then releases everything.
TEST(ScreenDevice, MadeCurrentUnitShowsItsDeviceAreaBackBufferAndTexts) {
    // Counted before Direct3DCreate9, so the comparison at the end covers the Direct3D object as
    // well as the device and whatever was taken from it.
    const long liveBefore = driftglow::d3d9::testing::LiveObjectCount();
    CurrentRecordingHost host;
    host.direct3D = Direct3DCreate9(31);
    ASSERT_NE(host.direct3D, nullptr);
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(64, 32);
    // A reference to the host's own entry, so the check after ReleaseAllDevices sees what
    // releasing left there.
    ScreenDevice& unit = host.devices.screenDevices[1];
    ASSERT_EQ(CreateOffscreenDevice(host.direct3D, parameters, &unit.device), D3D_OK);
    unit.presentParams = parameters;
    // An index into devices.monitors. The rectangle given to monitor 2 below is the area the host
    // should take over for this unit.
    unit.monitor = 2;
    // Planted texts, which need not describe the device: the test looks at whether they are
    // carried over, not at how they are composed.
    std::strcpy(unit.deviceText, "SW (sw vp)");
    std::strcpy(unit.frameText, "60.00 fps (64x32x32)");
    host.devices.screenDevices[0].presentParams.BackBufferFormat = D3DFMT_R5G6B5;  // no device
    host.devices.screenDeviceCount = 2;
    host.devices.monitors[2].screenRect = {1024, 0, 2048, 768};

    host.MakeDeviceCurrent(1);
    EXPECT_EQ(host.devices.currentScreenDevice, 1u);
    EXPECT_EQ(host.currentDevice, unit.device);
    const RECT monitorArea{1024, 0, 2048, 768};
    // RECT has no comparison operator. Its four LONG members leave no padding, so comparing the
    // bytes compares the values.
    EXPECT_EQ(std::memcmp(&host.deviceArea, &monitorArea, sizeof monitorArea), 0);
    EXPECT_EQ(host.backBufferDesc.Width, 64u);
    EXPECT_EQ(host.backBufferDesc.Height, 32u);
    EXPECT_EQ(host.backBufferDesc.Format, D3DFMT_A8R8G8B8);

    // A unit without a device keeps the last back-buffer description but shows its own texts.
    host.MakeDeviceCurrent(0);
    EXPECT_EQ(host.currentDevice, nullptr);
    EXPECT_EQ(host.backBufferDesc.Width, 64u);

    // Windowed units keep the render area; in the error state the back buffer is not asked.
    host.windowedDevices = TRUE;
    // Differs from monitor 2's area, so a wrongly copied rectangle would show as a right edge of
    // 2048 instead of 320.
    host.deviceArea = {0, 0, 320, 240};
    // Cleared so that asking the back buffer again would show: the width would go back from 0 to
    // 64.
    host.backBufferDesc = D3DSURFACE_DESC{};
    host.errors.EnterErrorState(E_FAIL);
    host.MakeDeviceCurrent(1);
    EXPECT_EQ(host.deviceArea.right, 320);
    EXPECT_EQ(host.backBufferDesc.Width, 0u);

    // The empty texts in the second entry show that unit 1's texts do not linger. The format name
    // follows the unit's present parameters: unit 0 has no back buffer to ask, and the third
    // switch does not ask one, yet both name a format.
    const std::vector<std::string> expected{"current 1 SW (sw vp) | 60.00 fps (64x32x32) | A8R8G8B8",
                                            "current 0  |  | R5G6B5",
                                            "current 1 SW (sw vp) | 60.00 fps (64x32x32) | A8R8G8B8"};
    EXPECT_EQ(host.calls, expected);

    // The host is still in the error state here, and releasing must work all the same.
    host.ReleaseAllDevices();
    EXPECT_EQ(host.direct3D, nullptr);
    EXPECT_EQ(host.currentDevice, nullptr);
    EXPECT_EQ(unit.device, nullptr);
    EXPECT_EQ(driftglow::d3d9::testing::LiveObjectCount(), liveBefore);
}

// Records the hooks that releasing calls, with the unit current at each call.
class ReleaseRecordingHost : public SaverHost {
public:
    void OnDeviceMadeCurrent(UINT index) override { calls.push_back("current " + std::to_string(index)); }
    // Records the host's current unit rather than an argument, which shows that each unit is made
    // current before its hooks run. The failure code must stop neither the destroy hook nor the
    // units that follow.
    HRESULT ReleaseVolatileResources() override {
        calls.push_back("release " + std::to_string(devices.currentScreenDevice));
        return E_FAIL;  // ignored
    }
    HRESULT DestroyDeviceResources() override {
        calls.push_back("destroy " + std::to_string(devices.currentScreenDevice));
        return E_FAIL;  // ignored
    }
    std::vector<std::string> calls;
};

// The three units stand for the three states: unit 0 is created and restored and gets both hooks,
// unit 1 is only created and gets only destroy, unit 2 is neither and is just made current. None
// has a device, so the flags alone decide.
TEST(ScreenDevice, ReleasingCallsOnlyTheHooksStillDue) {
    ReleaseRecordingHost host;
    host.devices.screenDeviceCount = 3;
    host.devices.screenDevices[0].resourcesCreated = TRUE;
    host.devices.screenDevices[0].resourcesRestored = TRUE;
    host.devices.screenDevices[1].resourcesCreated = TRUE;
    host.ReleaseAllDevices();
    const std::vector<std::string> expected{"current 0", "release 0", "destroy 0",
                                            "current 1", "destroy 1", "current 2"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.devices.screenDeviceCount, 0u);
    // Goes over the whole table, not just the three units that were in use.
    for (const ScreenDevice& unit : host.devices.screenDevices) {
        EXPECT_FALSE(unit.resourcesCreated);
        EXPECT_FALSE(unit.resourcesRestored);
    }
    // A second release finds nothing left.
    host.calls.clear();
    // With the unit count at 0 no unit is even made current, so the list stays empty.
    host.ReleaseAllDevices();
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
