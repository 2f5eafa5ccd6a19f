// Screen devices: the device texts, and releasing every unit with the hooks that pair with the
// resource flags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/saver_host.h"

namespace {

struct DeviceTextCase {
    D3DDEVTYPE type;
    DWORD behaviorFlags;
    const char* text;
};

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

TEST(ScreenDevice, DeviceTextNamesTypeVertexProcessingAndHardwareAdapter) {
    SaverHost host;
    AdapterRecord adapter{};
    std::strcpy(adapter.identifier.Description, "Test Adapter");
    host.adapters[0] = new AdapterRecord(adapter);
    host.adapterCount = 1;
    for (const DeviceTextCase& c : kDeviceTexts) {
        SCOPED_TRACE(c.text);
        host.screenDevices[0].deviceType = c.type;
        host.screenDevices[0].behaviorFlags = c.behaviorFlags;
        host.screenDeviceCount = 1;
        host.UpdateDeviceText();
        EXPECT_STREQ(host.screenDevices[0].deviceText, c.text);
    }
}

TEST(ScreenDevice, DeviceTextCutToItsField) {
    SaverHost host;
    host.adapters[0] = new AdapterRecord{};
    host.adapterCount = 1;
    std::memset(host.adapters[0]->identifier.Description, 'd', 200);
    host.screenDevices[0].deviceType = D3DDEVTYPE_HAL;
    host.screenDevices[0].behaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    host.screenDeviceCount = 1;
    host.UpdateDeviceText();
    const std::string text = host.screenDevices[0].deviceText;
    EXPECT_EQ(text.size(), 89u);
    EXPECT_EQ(text.substr(0, 13), "HAL (hw vp): ");
}

// Records the hooks that releasing calls, with the unit current at each call.
class ReleaseRecordingHost : public SaverHost {
public:
    void OnDeviceMadeCurrent(UINT index) override { calls.push_back("current " + std::to_string(index)); }
    HRESULT ReleaseVolatileResources() override {
        calls.push_back("release " + std::to_string(currentScreenDevice));
        return E_FAIL;  // ignored
    }
    HRESULT DestroyDeviceResources() override {
        calls.push_back("destroy " + std::to_string(currentScreenDevice));
        return E_FAIL;  // ignored
    }
    std::vector<std::string> calls;
};

TEST(ScreenDevice, ReleasingCallsOnlyTheHooksStillDue) {
    ReleaseRecordingHost host;
    host.screenDeviceCount = 3;
    host.screenDevices[0].resourcesCreated = TRUE;
    host.screenDevices[0].resourcesRestored = TRUE;
    host.screenDevices[1].resourcesCreated = TRUE;
    host.ReleaseAllDevices();
    const std::vector<std::string> expected{"current 0", "release 0", "destroy 0", "current 1", "destroy 1",
                                            "current 2"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(host.screenDeviceCount, 0u);
    for (const ScreenDevice& unit : host.screenDevices) {
        EXPECT_FALSE(unit.resourcesCreated);
        EXPECT_FALSE(unit.resourcesRestored);
    }
    // A second release finds nothing left.
    host.calls.clear();
    host.ReleaseAllDevices();
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
