// The settings sheet driven through its messages, as a person would use it: what the pages show
// for the stored settings, what OK stores in the application and the registry (only the pages
// that were shown), that Cancel stores nothing, and the sheet's caption without a help button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/jellyfish_app.h"
#include "app/settings_sheet.h"
#include "platform/win32/dialog_testing.h"
#include "tests/app/settings_registry.h"
#include "tests/support/dialog_text.h"
#include "resource_ids.h"

using driftglow::app::JellyfishApp;
using driftglow::app::SettingsSheetCallback;
using driftglow::host::AdapterRecord;

namespace {

namespace testing = driftglow::win32::testing;

// Asks the control itself for its position, so a test sees what the sheet shows and not what the
// application's fields hold.
LRESULT Position(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0); }

// Each test gets a new application with default settings and an empty private registry. A test
// queues its script first and then calls Open, which returns once the script has closed the sheet.
class SettingsSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("DRIFTGLOW_DISPLAY", "headless", 1);
        testing::ResetDialogs();
        app = std::make_unique<JellyfishApp>();
        // One monitor driven by one adapter, so the screens' values have a sub-key to go to.
        app->devices.monitorCount = 1;
        // Monitor and adapter refer to each other by index 0. The handle of 1 is only a non-null
        // value, not a real monitor.
        app->devices.adapterCount = 1;
        app->devices.adapters[0] = new AdapterRecord{};
        app->devices.adapters[0]->monitor = 0;
        app->devices.monitors[0].adapter = 0;
        app->devices.monitors[0].monitorHandle = reinterpret_cast<HMONITOR>(1);
    }
    void TearDown() override {
        // A script still pending means a dialog the test expected never opened. The reset after it
        // keeps such a script from running in the next test.
        EXPECT_EQ(testing::PendingScripts(), 0u);
        testing::ResetDialogs();
    }

    // Declared before the application, so it is destroyed after it and the private folder exists
    // for the application's whole life.
    PrivateSettings settings;
    std::unique_ptr<JellyfishApp> app;
};

TEST_F(SettingsSheetTest, PagesShowTheStoredSettings) {
    // Position and text are listed apart because they can differ: a stored count of 0 lies below
    // the trackbar's range of 1 to 8, so the thumb stands at 1 while the text still reads "0".
    const struct {
        unsigned count;
        LRESULT shownPosition;
        const char* shownText;
        unsigned light;
        const char* lightText;
        unsigned particles;
        const char* particleText;
    } cases[] = {
        {0, 1, "0", 37, "37%", 7000, "7000"},
        {1, 1, "1", 0, "0%", 0, "0"},
        {8, 8, "8", 100, "100%", 10000, "10000"},
    };
    for (const auto& c : cases) {
        app->jellyfishCount = c.count;
        app->backgroundLight = c.light;
        app->particleCount = c.particles;
        // Both boxes are set opposite to a new application's values (glow on, exit on mouse off),
        // so a page that ignored the stored settings would fail.
        app->glow = 0;
        app->exitOnMouse = 1;
        testing::ScriptModal([&](HWND sheet) {
            const HWND page = testing::SheetPage(sheet, 0);
            EXPECT_EQ(Position(page, resource_id::JellyfishTrackbar), c.shownPosition) << c.count;
            EXPECT_EQ(DialogItemText(page, resource_id::JellyfishText), c.shownText);
            EXPECT_EQ(IsDlgButtonChecked(page, resource_id::GlowBox), BST_UNCHECKED);
            EXPECT_EQ(IsDlgButtonChecked(page, resource_id::ExitOnMouseBox), BST_CHECKED);
            const auto* trackbar = testing::InspectControl(page, resource_id::JellyfishTrackbar);
            EXPECT_EQ(trackbar->rangeMin, 1);
            EXPECT_EQ(trackbar->rangeMax, 8);
            // The second page is shown before its controls are examined.
            testing::ShowSheetPage(sheet, 1);
            const HWND sea = testing::SheetPage(sheet, 1);
            EXPECT_EQ(Position(sea, resource_id::LightTrackbar), c.light);
            EXPECT_EQ(DialogItemText(sea, resource_id::LightText), c.lightText);
            EXPECT_EQ(Position(sea, resource_id::ParticleTrackbar), c.particles);
            EXPECT_EQ(DialogItemText(sea, resource_id::ParticleText), c.particleText);
            EXPECT_EQ(testing::InspectControl(sea, resource_id::LightTrackbar)->ticFrequency, 10);
            EXPECT_EQ(testing::InspectControl(sea, resource_id::ParticleTrackbar)->ticFrequency, 1000);
            // Closes the sheet without storing, which lets Open return and the next case start.
            testing::PressEscape(sheet);
        });
        app->settingsSheet.Open(nullptr, 0);
    }
}

TEST_F(SettingsSheetTest, MovingTrackbarsUpdatesTheirTexts) {
    testing::ScriptModal([](HWND sheet) {
        const HWND page = testing::SheetPage(sheet, 0);
        testing::MoveTrackbar(page, resource_id::JellyfishTrackbar, 6);
        EXPECT_EQ(DialogItemText(page, resource_id::JellyfishText), "6");
        testing::ShowSheetPage(sheet, 1);
        const HWND sea = testing::SheetPage(sheet, 1);
        testing::MoveTrackbar(sea, resource_id::LightTrackbar, 37);
        EXPECT_EQ(DialogItemText(sea, resource_id::LightText), "37%");
        testing::MoveTrackbar(sea, resource_id::ParticleTrackbar, 7000);
        EXPECT_EQ(DialogItemText(sea, resource_id::ParticleText), "7000");
        // Both trackbars are on one page, so this checks that moving the particle one leaves the
        // light text as it was.
        EXPECT_EQ(DialogItemText(sea, resource_id::LightText), "37%");
        // 250 is beyond the end of the range and is held at 100. The stored value checked after OK
        // is therefore 100 too.
        testing::MoveTrackbar(sea, resource_id::LightTrackbar, 250);
        EXPECT_EQ(DialogItemText(sea, resource_id::LightText), "100%");
        testing::Click(sheet, IDOK);
    });
    app->settingsSheet.Open(nullptr, 0);
    EXPECT_EQ(app->jellyfishCount, 6u);
    EXPECT_EQ(app->backgroundLight, 100u);
    EXPECT_EQ(app->particleCount, 7000u);
}

TEST_F(SettingsSheetTest, OkAfterOnlyTheFirstPageWritesItsValuesAndTheScreens) {
    // A count of 0 opens with the thumb at 1, and OK stores the thumb's position. The count
    // becomes 1 although nobody moved the trackbar.
    app->jellyfishCount = 0;
    // A value other than the default 20, on the page that is never shown: it must stay 55 in the
    // application and must not reach the registry.
    app->backgroundLight = 55;
    testing::ScriptModal([](HWND sheet) {
        testing::Click(testing::SheetPage(sheet, 0), resource_id::GlowBox);
        testing::Click(sheet, IDOK);
    });
    app->settingsSheet.Open(nullptr, 0);
    EXPECT_EQ(app->jellyfishCount, 1u);
    EXPECT_EQ(app->glow, 0u);
    EXPECT_EQ(app->backgroundLight, 55u);
    HKEY key = PrivateSettings::Open();
    ASSERT_NE(key, nullptr);
    // Gives nothing when the value is absent or isn't four bytes long, so a value of the wrong
    // size fails the comparisons instead of being misread.
    const auto Dword = [&](const char* name) -> std::optional<DWORD> {
        const auto bytes = PrivateSettings::Get(key, name);
        if (!bytes || bytes->size() != 4) return std::nullopt;
        DWORD value;
        std::memcpy(&value, bytes->data(), 4);
        return value;
    };
    EXPECT_EQ(Dword("Glow"), 0u);
    EXPECT_EQ(Dword("ExitonMouse"), 0u);
    EXPECT_EQ(Dword("Num"), 1u);
    EXPECT_EQ(Dword("AllScreensSame"), 0u);
    // The second page's values must be absent, not merely unchanged, since that page was never
    // opened.
    EXPECT_FALSE(Dword("Light"));
    EXPECT_FALSE(Dword("NumofP"));
    RegCloseKey(key);
    // This sub-key comes from the fixture's single monitor; without it there would be no screen to
    // write.
    HKEY screen = PrivateSettings::Open("Screen 1");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(PrivateSettings::Get(screen, "Leave Black"));
    RegCloseKey(screen);
}

TEST_F(SettingsSheetTest, CancelStoresNothing) {
    testing::ScriptModal([](HWND sheet) {
        const HWND page = testing::SheetPage(sheet, 0);
        testing::Click(page, resource_id::ExitOnMouseBox);
        testing::MoveTrackbar(page, resource_id::JellyfishTrackbar, 4);
        testing::ShowSheetPage(sheet, 1);
        testing::MoveTrackbar(testing::SheetPage(sheet, 1), resource_id::LightTrackbar, 90);
        testing::Click(sheet, IDCANCEL);
    });
    app->settingsSheet.Open(nullptr, 0);
    // These are a new application's own values: exit on mouse off, one jellyfish and 20% light.
    // The script changed all three controls before cancelling.
    EXPECT_EQ(app->exitOnMouse, 0u);
    EXPECT_EQ(app->jellyfishCount, 1u);
    EXPECT_EQ(app->backgroundLight, 20u);
    // The key itself must not exist, which shows that neither opening the sheet nor cancelling it
    // writes anything.
    EXPECT_EQ(PrivateSettings::Open(), nullptr);
}

TEST_F(SettingsSheetTest, TheSheetHasItsCaptionIconsAndNoHelpButton) {
    testing::ScriptModal([](HWND sheet) {
        const auto* frame = testing::InspectDialog(sheet);
        EXPECT_EQ(frame->layout.caption, "Glimmerdeep Screensaver");
        EXPECT_FALSE(frame->contextHelp);
        EXPECT_EQ(frame->iconId, 133);
        const auto* tabs = testing::InspectControl(sheet, 0x3020);
        // Stops the script here if a page is missing, because the loop below indexes three items.
        ASSERT_EQ(tabs->items.size(), 3u);
        const char* titles[] = {"Settings", "Sea", "Help"};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(tabs->items[i].text, titles[i]);
            // The items carry consecutive numbers in tab order: 140, 141 and 142.
            EXPECT_EQ(tabs->items[i].data, static_cast<LPARAM>(140 + i));
        }
        EXPECT_EQ(testing::InspectControl(sheet, IDOK)->text, "OK");
        EXPECT_EQ(testing::InspectControl(sheet, IDCANCEL)->text, "Cancel");
        testing::PressEscape(sheet);
    });
    // Leaving the sheet with Escape makes Open return 0.
    EXPECT_EQ(app->settingsSheet.Open(nullptr, 0), 0);
}

// The callback receives the raw dialog template before the sheet is created and edits it in place.
// It has to find the style in either layout, since the extended one puts 12 bytes of other fields
// in front of it.
TEST_F(SettingsSheetTest, CallbackClearsContextHelpInBothTemplateForms) {
    struct {
        BYTE bytes[16];
        size_t styleAt;
    } templates[] = {
        {{0x00, 0x20, 0xC8, 0x80}, 0},                                                   // plain: style first
        {{0x01, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x48, 0x20, 0xC8, 0x80}, 12},  // extended
    };
    for (auto& t : templates) {
        EXPECT_EQ(SettingsSheetCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(t.bytes)), 1);
        DWORD style;
        // Copied out bytewise, because a byte array needn't be aligned for a DWORD.
        std::memcpy(&style, t.bytes + t.styleAt, 4);
        EXPECT_EQ(style & DS_CONTEXTHELP, 0u);
        // The top style bit must survive, so the callback may clear the help flag but not wipe the
        // whole style.
        EXPECT_NE(style & 0x80000000u, 0u);
        // The other message comes with no template at all, so the callback must not touch lParam
        // for it.
        EXPECT_EQ(SettingsSheetCallback(nullptr, PSCB_INITIALIZED, 0), 1);
    }
}

TEST_F(SettingsSheetTest, TheDisplaySettingsButtonOpensTheDialogOwnedByThePage) {
    HWND pageSeen = nullptr;
    // Two scripts are queued before Open: the first drives the sheet, the second the dialog its
    // button opens. The page is noted before the click so that the second script can compare it
    // with the dialog's owner.
    testing::ScriptModal([&](HWND sheet) {
        pageSeen = testing::SheetPage(sheet, 0);
        testing::Click(pageSeen, resource_id::DisplaySettingsButton);
        testing::Click(sheet, IDOK);
    });
    testing::ScriptModal([&](HWND dialog) {
        EXPECT_EQ(testing::InspectDialog(dialog)->owner, pageSeen);
        EXPECT_EQ(testing::InspectDialog(dialog)->layout.cx, 255);  // dialog 200
        // The dialog is modal too, so it has to be closed before the sheet can finish.
        testing::Click(dialog, IDOK);
    });
    app->settingsSheet.Open(nullptr, 0);
}

}  // namespace
