// Full-screen device creation on the layer's Direct3D with a scripted monitor: the presentation
// parameters of the chosen mode, the fallback to lower modes when creation or the application's
// check fails, and the fallback mode remembered in the monitor's sub-key of the settings key
// (only when there is a settings key).
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "app/settings_key.h"
#include "host/saver_host.h"
#include "platform/d3d9/testing.h"
#include "platform/display/testing.h"
#include "platform/win32/testing.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

using driftglow::app::kSettingsKeyPath;
using driftglow::host::AdapterRecord;
using driftglow::host::SaverHost;
using driftglow::host::ScreenDevice;

namespace {

namespace d3dtest = driftglow::d3d9::testing;
namespace displaytest = driftglow::display::testing;
namespace wintest = driftglow::win32::testing;

// Runs CreateFullScreenDevice against one scripted monitor, making device creation fail or the
// host refuse devices, and checks which mode ends up in use. The fixture resets the layer's
// process-wide state around each test, and PrepareHost turns a fresh host into one with a listed
// adapter and a saved mode. ReadStoredMode then reads the registry directly, so the saved fallback
// is checked apart from the host's own record. Registry contents follow XDG_CONFIG_HOME, which is
// why the folder set there decides what settings a host starts with.
const HMONITOR kMonitor = reinterpret_cast<HMONITOR>(UINT_PTR{0x7001});
// No window is created for this handle; the tests only check that it comes back as hDeviceWindow.
const HWND kWindow = reinterpret_cast<HWND>(UINT_PTR{0x6001});

driftglow::display::Monitor ScriptedMonitor() {
    driftglow::display::Monitor monitor;
    monitor.deviceName = "\\\\.\\DISPLAY1";
    monitor.description = "Scripted Display";
    monitor.handle = kMonitor;
    monitor.rect = {0, 0, 1024, 768};
    monitor.primary = true;
    monitor.current = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // Both sizes come in a 32-bit and a 16-bit format, so a step down from 1024x768 in X8R8G8B8
    // first finds R5G6B5 at the same size.
    monitor.modes = {{800, 600, 60, D3DFMT_X8R8G8B8},
                     {800, 600, 60, D3DFMT_R5G6B5},
                     {1024, 768, 60, D3DFMT_X8R8G8B8},
                     {1024, 768, 60, D3DFMT_R5G6B5}};
    return monitor;
}

// Rejects the first `rejections` devices it is offered.
class FallbackHost : public SaverHost {
public:
    HRESULT AcceptCreatedDevice(IDirect3DDevice9*) override {
        // Counted before the comparison: with rejections = 1 the first offer gives 1 <= 1 and
        // fails, the second gives 2 <= 1 and is accepted. With rejections = 0 the first offer
        // already passes.
        ++offered;
        return offered <= rejections ? E_FAIL : S_OK;
    }
    int rejections = 0;
    int offered = 0;
};

struct StoredMode {
    DWORD width;
    DWORD height;
    // A D3DFORMAT value as the plain number the registry holds.
    DWORD format;
    GUID adapterId;
};

// What the monitor's sub-key holds, if it exists.
std::optional<StoredMode> ReadStoredMode(const char* screenKey) {
    const std::string path = std::string(kSettingsKeyPath) + "\\" + screenKey;
    HKEY key = nullptr;
    // A key that cannot be opened counts as "nothing remembered", which is what the cases without
    // a saved fallback expect.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    StoredMode stored{};
    const auto read = [&](const char* name, void* data, DWORD expectedSize, DWORD expectedType) {
        // The size goes in as the buffer's capacity and comes back as the length of the value, so
        // comparing it afterwards also catches a value that is too short.
        DWORD size = expectedSize;
        DWORD type = 0;
        const LONG result = RegQueryValueExA(key, name, nullptr, &type, static_cast<BYTE*>(data), &size);
        // These checks do not stop the function, so the key is still closed when a value is
        // missing or has the wrong type.
        EXPECT_EQ(result, static_cast<LONG>(ERROR_SUCCESS)) << name;
        EXPECT_EQ(size, expectedSize) << name;
        EXPECT_EQ(type, expectedType) << name;
    };
    read("Width", &stored.width, 4, REG_DWORD);
    read("Height", &stored.height, 4, REG_DWORD);
    read("Format", &stored.format, 4, REG_DWORD);
    // The adapter's GUID is kept as its 16 raw bytes, not as text.
    read("Adapter ID", &stored.adapterId, 16, REG_BINARY);
    RegCloseKey(key);
    return stored;
}

// One row of the fallback table. The saved mode is 1024x768 in X8R8G8B8 for every row;
// failCreation32 makes Direct3D refuse it, while rejections lets the device be created and has the
// host turn it down.
struct FallbackCase {
    const char* name;
    const char* settingsKeyPath;
    bool failCreation32;  // creation fails at 1024x768 in X8R8G8B8
    int rejections;       // devices AcceptCreatedDevice rejects first
    HRESULT result;
    D3DFORMAT format;  // back-buffer format used
    bool remembered;   // the mode was saved in the record and in the registry
};

// In the rows that succeed, the size stays 1024x768 and only the format can change, since the
// 16-bit twin is tried before a smaller size. The last row's 10 rejections are more than the
// monitor's four modes, so the list runs out before a device is accepted.
const FallbackCase kFallbackCases[] = {
    {"the saved mode works: nothing remembered", kSettingsKeyPath, false, 0, S_OK, D3DFMT_X8R8G8B8, false},
    {"a failed creation steps down and remembers the mode", kSettingsKeyPath, true, 0, S_OK, D3DFMT_R5G6B5, true},
    {"a rejected device steps down and remembers the mode", kSettingsKeyPath, false, 1, S_OK, D3DFMT_R5G6B5, true},
    {"without a settings key the fallback is used but not remembered", "", true, 0, S_OK, D3DFMT_R5G6B5, false},
    {"no mode accepted: the failure comes back", kSettingsKeyPath, false, 10, E_FAIL, D3DFMT_UNKNOWN, false},
};

class FullScreenDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Made());
        wintest::Reset();
        d3dtest::ClearDeviceCreationFailures();
        // The monitor has to be in place before PrepareHost creates the Direct3D object and lists
        // the adapters.
        displaytest::SetMonitors({ScriptedMonitor()});
    }
    // Scripted failures, monitors and registry state outlive the fixture, so they are put back for
    // the tests that follow in the same process.
    void TearDown() override {
        d3dtest::ClearDeviceCreationFailures();
        displaytest::RestoreDefaultMonitors();
        wintest::Reset();
    }

    // A host whose second monitor record is the scripted monitor (the first is not attached),
    // with the adapters listed for devices with depth buffers and 1024x768 in X8R8G8B8 saved for it.
    static void PrepareHost(SaverHost& host) {
        // The adapter indexes start at -1 and the adapter is expected to attach to record 1. That
        // record goes with the sub-key "Screen 2" read by the tests, so the numbering there is one
        // higher than the index.
        host.devices.monitorCount = 2;
        host.devices.monitors[0].adapter = -1;
        host.devices.monitors[1].monitorHandle = kMonitor;
        host.devices.monitors[1].screenRect = {0, 0, 1024, 768};
        host.devices.monitors[1].adapter = -1;
        host.mainWindow = kWindow;
        // Set before ListAdapters, because the listing chooses each mode's depth format from the
        // device requests.
        host.deviceRequests.wantDepthStencil = TRUE;
        host.direct3D = Direct3DCreate9(31);
        // A failed assertion only leaves this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_NE(host.direct3D, nullptr);
        ASSERT_EQ(host.ListAdapters(), S_OK);
        ASSERT_EQ(host.devices.adapters[0]->monitor, 1);
        ASSERT_GE(host.devices.adapters[0]->kindCount, 1u);
        host.devices.adapters[0]->presentWindow = kWindow;
        // The saved mode can be filled in only now, since the adapter record is there once
        // ListAdapters has run.
        host.devices.adapters[0]->savedWidth = 1024;
        host.devices.adapters[0]->savedHeight = 768;
        host.devices.adapters[0]->savedFormat = D3DFMT_X8R8G8B8;
    }

    TempFolder folder_;

private:
    // Declared after folder_ because its initializer uses that folder; members are built in
    // declaration order and destroyed in reverse.
    ScopedEnvironment config_{"XDG_CONFIG_HOME", folder_.Sub("config")};
};

TEST_F(FullScreenDeviceTest, FallbackToLowerModesAndWhatIsRemembered) {
    for (const FallbackCase& c : kFallbackCases) {
        SCOPED_TRACE(c.name);
        // Each case starts with empty settings.
        const ScopedEnvironment config("XDG_CONFIG_HOME", folder_.Sub(c.name));
        // Without this, the creation failure scripted by one row would still apply to the rows
        // after it.
        d3dtest::ClearDeviceCreationFailures();
        if (c.failCreation32) d3dtest::FailDeviceCreation(1024, 768, D3DFMT_X8R8G8B8);
        const long liveBefore = d3dtest::LiveObjectCount();
        {
            // The host lives in an inner block so that it is destroyed before the live objects are
            // counted again below.
            FallbackHost host;
            ASSERT_NO_FATAL_FAILURE(PrepareHost(host));
            // An empty path stands for a host without a settings key.
            std::strcpy(host.settingsKeyPath, c.settingsKeyPath);
            host.rejections = c.rejections;
            ScreenDevice unit{};
            EXPECT_EQ(host.CreateFullScreenDevice(unit), c.result);
            const AdapterRecord& adapter = *host.devices.adapters[0];
            const D3DPRESENT_PARAMETERS& p = unit.presentParams;
            if (SUCCEEDED(c.result)) {
                ASSERT_NE(unit.device, nullptr);
                EXPECT_EQ(p.BackBufferWidth, 1024u);
                EXPECT_EQ(p.BackBufferHeight, 768u);
                EXPECT_EQ(p.BackBufferFormat, c.format);
                EXPECT_EQ(p.BackBufferCount, 1u);
                EXPECT_EQ(p.SwapEffect, host.deviceRequests.fullScreenSwap);
                EXPECT_EQ(p.hDeviceWindow, kWindow);
                EXPECT_FALSE(p.Windowed);
                EXPECT_TRUE(p.EnableAutoDepthStencil);
                // The expected depth format comes from the mode in use after any step down, not
                // from the mode the host started with.
                EXPECT_EQ(p.AutoDepthStencilFormat,
                          adapter.kinds[0].modes[adapter.kinds[0].modeInUse].depthStencilFormat);
                EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
                EXPECT_EQ(p.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_ONE));
                EXPECT_EQ(unit.monitor, 1u);
                EXPECT_EQ(unit.deviceType, adapter.kinds[0].deviceType);
                // The test owns the device reference put into unit and has to drop it, or the
                // object count at the end of the case would be off.
                unit.device->Release();
            } else {
                EXPECT_EQ(unit.device, nullptr);
            }
            // Where nothing is remembered, the record keeps X8R8G8B8 even if the device itself was
            // created in R5G6B5, as in the row without a settings key.
            const D3DFORMAT savedFormat = c.remembered ? c.format : D3DFMT_X8R8G8B8;
            EXPECT_EQ(adapter.savedFormat, savedFormat);
            const std::optional<StoredMode> stored = ReadStoredMode("Screen 2");
            ASSERT_EQ(stored.has_value(), c.remembered);
            if (stored) {
                EXPECT_EQ(stored->width, 1024u);
                EXPECT_EQ(stored->height, 768u);
                EXPECT_EQ(stored->format, static_cast<DWORD>(c.format));
                EXPECT_EQ(std::memcmp(&stored->adapterId, &adapter.identifier.DeviceIdentifier, sizeof(GUID)), 0);
            }
        }
        EXPECT_EQ(d3dtest::LiveObjectCount(), liveBefore);
    }
}

// A remembered fallback is where the next run starts.
TEST_F(FullScreenDeviceTest, RememberedModeIsTheNextRunsSavedMode) {
    d3dtest::FailDeviceCreation(1024, 768, D3DFMT_X8R8G8B8);
    FallbackHost first;
    ASSERT_NO_FATAL_FAILURE(PrepareHost(first));
    std::strcpy(first.settingsKeyPath, kSettingsKeyPath);
    ScreenDevice unit{};
    ASSERT_EQ(first.CreateFullScreenDevice(unit), S_OK);
    unit.device->Release();
    const std::optional<StoredMode> stored = ReadStoredMode("Screen 2");
    ASSERT_TRUE(stored.has_value());

    FallbackHost next;
    ASSERT_NO_FATAL_FAILURE(PrepareHost(next));
    // PrepareHost has just put X8R8G8B8 here, so the stored format is carried over by hand. The
    // stored size needs no copying, because the fallback kept 1024x768.
    next.devices.adapters[0]->savedFormat = static_cast<D3DFORMAT>(stored->format);
    ScreenDevice nextUnit{};
    ASSERT_EQ(next.CreateFullScreenDevice(nextUnit), S_OK);
    // The offer counter rises only for devices that were actually created, and this one is
    // accepted at once.
    EXPECT_EQ(next.offered, 1);
    EXPECT_EQ(nextUnit.presentParams.BackBufferFormat, D3DFMT_R5G6B5);
    nextUnit.device->Release();
}

}  // namespace
