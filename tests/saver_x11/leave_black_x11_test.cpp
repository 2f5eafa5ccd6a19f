// Monitors left black by the settings, on two XRandR monitors of a private Xvfb: a saver host in
// a forked child reads "Leave Black" from the registry for the first monitor and draws only on
// the second, every monitor getting a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

#include "forked_saver.h"
#include "host/saver_host.h"
#include "platform/win32/registry.h"
#include "tests/support/temp_folder.h"
#include "x_server.h"

using driftglow::host::SaverHost;

namespace {

constexpr char kKeyPath[] = "Software\\Driftglow Test";
constexpr std::uint32_t kColour = 0x3070B0;

// Draws every monitor it may in one colour, with its monitor settings under kKeyPath.
class ColourHost : public SaverHost {
public:
    ColourHost() { std::strcpy(settingsKeyPath, kKeyPath); }
    void LoadSettings() override {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            return;
        }
        LoadMonitorSettings(key);
        RegCloseKey(key);
    }
    HRESULT DrawScene() override {
        return currentDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0x30, 0x70, 0xB0), 1.0f, 0);
    }
};

// "Leave Black" for the first monitor's "Screen 1" sub-key.
void LeaveFirstMonitorBlack() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Driftglow Test\\Screen 1", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD leaveBlack = 1;
    RegSetValueExA(key, "Leave Black", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&leaveBlack), sizeof leaveBlack);
    RegCloseKey(key);
}

// Every pixel `colour`, give or take what a 16-bit mode (5 or 6 bits a channel) makes of it.
bool AllOf(const Screenshot& shot, std::uint32_t colour) {
    const auto near = [&](std::uint32_t pixel) {
        for (const int shift : {0, 8, 16}) {
            const int difference =
                static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
            if (difference < -8 || difference > 8) return false;
        }
        return true;
    };
    return !shot.pixels.empty() && std::all_of(shot.pixels.begin(), shot.pixels.end(), near);
}

class LeaveBlackOnX11 : public XServerTestOf<1600, 600> {
protected:
    void SetUp() override {
        XServerTestOf::SetUp();
        ASSERT_TRUE(folder_.Made());
        ASSERT_TRUE(server_->SetMonitorsSideBySide({800, 800}));
    }

    TempFolder folder_;
};

TEST_F(LeaveBlackOnX11, MonitorLeftBlackByTheSettingsIsBlackAndTheOtherIsDrawn) {
    const ForkedSaver saver(*server_, folder_, "driftglow.scr /s", LeaveFirstMonitorBlack,
                            [] { return std::make_unique<ColourHost>(); });
    std::vector<WindowArea> windows = server_->WaitForSaverWindows(2);
    ASSERT_EQ(windows.size(), 2u);
    std::sort(windows.begin(), windows.end(), [](const WindowArea& a, const WindowArea& b) { return a.x < b.x; });
    const Screenshot drawn =
        WaitForPicture(*server_, windows[1], [](const Screenshot& shot) { return AllOf(shot, kColour); });
    const Screenshot black = server_->Capture(windows[0].x, windows[0].y, windows[0].width, windows[0].height);
    server_->Save(server_->CaptureScreen(), "leave_black");
    EXPECT_EQ(windows[1].x, 800);
    EXPECT_TRUE(AllOf(drawn, kColour));
    EXPECT_EQ(windows[0].x, 0);
    EXPECT_TRUE(!black.pixels.empty() &&
                std::all_of(black.pixels.begin(), black.pixels.end(), [](std::uint32_t pixel) { return pixel == 0; }));
}

}  // namespace
