// The per-screen display settings in the registry: what is written for each monitor with an
// adapter, and what is read back for the same adapter, for a replaced one, and for a sub-key
// without an adapter identity.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/saver_host.h"
#include "tests/app/settings_registry.h"

using driftglow::host::AdapterRecord;
using driftglow::host::SaverHost;

namespace {

// The three identities differ from one another, so a match or mismatch with the stored identity
// decides what a load takes over. The bytes of the first one are also compared directly with the
// stored value.
constexpr GUID kFirstAdapter{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kSecondAdapter{0x44444444, 0x5555, 0x6666, {8, 7, 6, 5, 4, 3, 2, 1}};
constexpr GUID kReplacementAdapter{0x77777777, 0x8888, 0x9999, {9, 9, 9, 9, 9, 9, 9, 9}};

// A host with three monitors: the first two driven by adapters 0 and 1, the third by none.
std::unique_ptr<SaverHost> HostWithAdapters(const GUID& first, const GUID& second) {
    auto host = std::make_unique<SaverHost>();
    host->devices.monitorCount = 3;
    host->devices.adapterCount = 2;
    // The position in this array is the adapter index, which here equals the monitor index.
    const GUID ids[] = {first, second};
    for (UINT i = 0; i < 2; ++i) {
        host->devices.adapters[i] = new AdapterRecord{};
        host->devices.adapters[i]->identifier.DeviceIdentifier = ids[i];
        // The link is kept in both directions: adapter 1 names monitor 1 and monitor 1 names
        // adapter 1.
        host->devices.adapters[i]->monitor = static_cast<LONG>(i);
        host->devices.monitors[i].adapter = static_cast<LONG>(i);
    }
    // Minus one means no adapter. An index left at zero would tie the third monitor to the first
    // adapter.
    host->devices.monitors[2].adapter = -1;
    return host;
}

void Choose(AdapterRecord& adapter, BOOL leaveBlack, BOOL disableHardware, UINT width, UINT height, D3DFORMAT format) {
    adapter.leaveBlack = leaveBlack;
    adapter.disableHardware = disableHardware;
    adapter.savedWidth = width;
    adapter.savedHeight = height;
    adapter.savedFormat = format;
}

void ExpectChoice(const AdapterRecord& adapter, BOOL leaveBlack, BOOL disableHardware, UINT width, UINT height,
                  D3DFORMAT format) {
    EXPECT_EQ(adapter.leaveBlack, leaveBlack);
    EXPECT_EQ(adapter.disableHardware, disableHardware);
    EXPECT_EQ(adapter.savedWidth, width);
    EXPECT_EQ(adapter.savedHeight, height);
    EXPECT_EQ(adapter.savedFormat, format);
}

// The fatal assertion leaves only this helper, so the calling test goes on after a failure here.
// The key is closed by the helper, not by the host's method.
void Save(SaverHost& host) {
    HKEY key = PrivateSettings::Create();
    ASSERT_NE(key, nullptr);
    host.SaveMonitorSettings(key);
    RegCloseKey(key);
}

void Load(SaverHost& host) {
    HKEY key = PrivateSettings::Create();
    ASSERT_NE(key, nullptr);
    host.LoadMonitorSettings(key);
    RegCloseKey(key);
}

TEST(MonitorSettingsTest, SavedChoicesComeBackForTheSameAdapters) {
    // This object is declared outside the inner block, so it spans both the save and the later
    // load, while the saving host is gone before the second one is built.
    PrivateSettings settings;
    {
        auto saved = HostWithAdapters(kFirstAdapter, kSecondAdapter);
        saved->allScreensSame = TRUE;
        Choose(*saved->devices.adapters[0], FALSE, TRUE, 1024, 768, D3DFMT_X8R8G8B8);
        Choose(*saved->devices.adapters[1], TRUE, FALSE, 0, 0, D3DFMT_UNKNOWN);
        Save(*saved);
    }
    // Sub-keys count from one: monitor 0 is "Screen 1", so the monitor without an adapter, index
    // 2, would be "Screen 3".
    HKEY screen1 = PrivateSettings::Open("Screen 1");
    ASSERT_NE(screen1, nullptr);
    const auto id = PrivateSettings::Get(screen1, "Adapter ID");
    ASSERT_TRUE(id.has_value());
    // The size is asserted first because the comparison below reads 16 bytes, the whole GUID as it
    // lies in memory.
    ASSERT_EQ(id->size(), 16u);
    EXPECT_EQ(std::memcmp(id->data(), &kFirstAdapter, 16), 0);
    RegCloseKey(screen1);
    // This is checked before the load, since reading can create sub-keys too.
    EXPECT_EQ(PrivateSettings::Open("Screen 3"), nullptr) << "a monitor without adapter has no sub-key";

    auto loaded = HostWithAdapters(kFirstAdapter, kSecondAdapter);
    // The second adapter was saved with zeros and an unknown format. Starting from other values
    // proves that those come from the registry and are not just untouched fields.
    Choose(*loaded->devices.adapters[1], FALSE, TRUE, 640, 480, D3DFMT_R5G6B5);
    Load(*loaded);
    EXPECT_EQ(loaded->allScreensSame, TRUE);
    ExpectChoice(*loaded->devices.adapters[0], FALSE, TRUE, 1024, 768, D3DFMT_X8R8G8B8);
    ExpectChoice(*loaded->devices.adapters[1], TRUE, FALSE, 0, 0, D3DFMT_UNKNOWN);
}

// The sub-key holds the first adapter's identity, but the loading host has another adapter on that
// monitor. The blackout choice is still taken over, while the hardware switch and the 1024x768
// mode are not.
TEST(MonitorSettingsTest, AReplacedAdapterKeepsOnlyLeaveBlack) {
    PrivateSettings settings;
    {
        auto saved = HostWithAdapters(kFirstAdapter, kSecondAdapter);
        Choose(*saved->devices.adapters[0], TRUE, TRUE, 1024, 768, D3DFMT_X8R8G8B8);
        Save(*saved);
    }
    auto loaded = HostWithAdapters(kReplacementAdapter, kSecondAdapter);
    Load(*loaded);
    ExpectChoice(*loaded->devices.adapters[0], TRUE, FALSE, 0, 0, D3DFMT_UNKNOWN);
}

// The sub-key is written by hand without "Adapter ID". A missing identity does not count as a
// mismatch, so all five values are taken.
TEST(MonitorSettingsTest, ASubKeyWithoutAdapterIdentityIsReadWhole) {
    PrivateSettings settings;
    HKEY screen = PrivateSettings::Create("Screen 1");
    ASSERT_NE(screen, nullptr);
    PrivateSettings::SetDword(screen, "Leave Black", 1);
    PrivateSettings::SetDword(screen, "Disable Hardware", 1);
    PrivateSettings::SetDword(screen, "Width", 800);
    PrivateSettings::SetDword(screen, "Height", 600);
    PrivateSettings::SetDword(screen, "Format", D3DFMT_R5G6B5);
    RegCloseKey(screen);

    auto loaded = HostWithAdapters(kFirstAdapter, kSecondAdapter);
    Load(*loaded);
    ExpectChoice(*loaded->devices.adapters[0], TRUE, TRUE, 800, 600, D3DFMT_R5G6B5);
}

TEST(MonitorSettingsTest, MissingAndOverlongValuesLeaveTheFieldsAlone) {
    PrivateSettings settings;
    HKEY screen = PrivateSettings::Create("Screen 1");
    ASSERT_NE(screen, nullptr);
    // The first four bytes are 0x00000320, little-endian for 800. A reader that cut the eight
    // bytes down to a DWORD would set the width to 800, but 1280 has to stay.
    PrivateSettings::Set(screen, "Width", REG_BINARY, {0x20, 0x03, 0, 0, 0, 0, 0, 0});
    PrivateSettings::SetDword(screen, "Height", 600);
    RegCloseKey(screen);

    auto loaded = HostWithAdapters(kFirstAdapter, kSecondAdapter);
    Choose(*loaded->devices.adapters[0], FALSE, TRUE, 1280, 1024, D3DFMT_X8R8G8B8);
    Choose(*loaded->devices.adapters[1], TRUE, FALSE, 640, 480, D3DFMT_R5G6B5);
    Load(*loaded);
    // Each value stands alone: the unusable width keeps 1280, while the valid height beside it
    // replaces 1024 with 600.
    ExpectChoice(*loaded->devices.adapters[0], FALSE, TRUE, 1280, 600, D3DFMT_X8R8G8B8);
    ExpectChoice(*loaded->devices.adapters[1], TRUE, FALSE, 640, 480, D3DFMT_R5G6B5);
    // Nothing was saved in this test and only "Screen 1" was made by hand, so this key can only
    // come from the load.
    HKEY created = PrivateSettings::Open("Screen 2");
    EXPECT_NE(created, nullptr) << "reading opens or creates the monitor's sub-key";
    RegCloseKey(created);
}

}  // namespace
