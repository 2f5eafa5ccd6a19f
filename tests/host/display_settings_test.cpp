// The display-settings dialog driven through its messages: which dialog opens, which monitor it
// shows, the rendering and help texts, the mode list, what each control changes in the adapter
// records, and Cancel putting every record back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "host/saver_host.h"
#include "platform/testing/layer_reset.h"
#include "platform/win32/dialog_testing.h"
#include "platform/win32/testing.h"
#include "tests/support/dialog_text.h"
#include "resource_ids.h"

using driftglow::host::AdapterRecord;
using driftglow::host::SaverHost;

namespace {

namespace testing = driftglow::win32::testing;

// The pointer is used unchecked, so the id must belong to a control of the open dialog:
// InspectControl gives null for an absent one, as the tab control in the small dialog shows.
bool Enabled(HWND dialog, int id) { return testing::InspectControl(dialog, id)->enabled; }

// Seen and modes are separate facts: a device type can be reported for the adapter and still have
// no usable mode, and the help text words the two differently. The cases fill the fields by
// position, so their order must stay.
struct AdapterKind {
    bool hardwareSeen, hardwareModes, softwareSeen, softwareModes;
};

// The leading :: is needed because plain testing names the win32 helper namespace in this file.
// The framework builds a new fixture, and so a new host, for each test.
class DisplaySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument makes setenv replace a value that is already in the environment, so a
        // developer's own setting cannot open real windows.
        setenv("DRIFTGLOW_DISPLAY", "headless", 1);
        driftglow::testing::ResetLayer();
    }
    void TearDown() override {
        // A script still waiting here means that a test queued an action for a dialog that did not
        // open, so its expectations never ran.
        EXPECT_EQ(testing::PendingScripts(), 0u);
        driftglow::testing::ResetLayer();
    }

    // Monitors 0..n-1, each driven by the adapter of the same number, with two software modes.
    void AddAdapters(std::initializer_list<AdapterKind> kinds) {
        for (const AdapterKind& kind : kinds) {
            // The count serves as the next free slot, so a further call appends. Setting
            // adapterCount back to 0 makes the next call fill slot 0 again, which the help test
            // relies on.
            const UINT i = host.devices.adapterCount++;
            auto* adapter = host.devices.adapters[i] = new AdapterRecord{};
            adapter->monitor = static_cast<LONG>(i);
            adapter->hardwareTypeSeen = kind.hardwareSeen;
            adapter->hardwareModesFound = kind.hardwareModes;
            adapter->softwareTypeSeen = kind.softwareSeen;
            adapter->softwareModesFound = kind.softwareModes;
            // One kind with two modes of different size and format lets the tests tell list
            // entries apart: entry 1 is modes[0], entry 2 is modes[1], after the Automatic entry
            // at 0.
            adapter->kindCount = 1;
            adapter->kinds[0].modeCount = 2;
            adapter->kinds[0].modes[0] = {640, 480, D3DFMT_X8R8G8B8, 0, D3DFMT_UNKNOWN};
            adapter->kinds[0].modes[1] = {800, 600, D3DFMT_R5G6B5, 0, D3DFMT_UNKNOWN};
            host.devices.monitors[i].adapter = static_cast<LONG>(i);
            // The handle is the index plus one, because the first monitor would otherwise get a
            // null handle.
            host.devices.monitors[i].monitorHandle = reinterpret_cast<HMONITOR>(static_cast<ULONG_PTR>(i + 1));
            std::snprintf(host.devices.monitors[i].adapterName, sizeof host.devices.monitors[i].adapterName,
                          "Adapter %u", i + 1);
            host.devices.monitorCount = i + 1;
        }
    }

    // The action is queued before the call because ShowDisplaySettings does not return until the
    // dialog is closed. Every action therefore has to end by closing the dialog, with OK, Cancel
    // or Escape; the result is the id of that button.
    INT_PTR Show(std::function<void(HWND)> action) {
        testing::ScriptModal(std::move(action));
        return host.ShowDisplaySettings(nullptr);
    }

    SaverHost host;
};

// Has modes of both types, so that disabling hardware still leaves the software renderer to fall
// back on.
constexpr AdapterKind kHardware{true, true, true, true};
constexpr AdapterKind kSoftwareOnly{false, false, true, true};

TEST_F(DisplaySettingsTest, OneAdapterOpensTheDialogWithoutTabsAndHidesTheHardwareBox) {
    AddAdapters({kHardware});
    EXPECT_EQ(Show([](HWND dialog) {
                  EXPECT_EQ(testing::InspectDialog(dialog)->layout.cx, 255);
                  EXPECT_EQ(testing::InspectControl(dialog, resource_id::MonitorTabs), nullptr);
                  // The box is still part of the dialog, only hidden, whereas the tab control
                  // above does not exist at all.
                  EXPECT_FALSE(testing::InspectControl(dialog, resource_id::DisableHardwareBox)->visible);
                  EXPECT_TRUE(Enabled(dialog, resource_id::ModeList));
                  EXPECT_EQ(DialogItemText(dialog, resource_id::AdapterName), "Adapter 1");
                  testing::Click(dialog, IDOK);
              }),
              IDOK);
}

TEST_F(DisplaySettingsTest, SeveralAdaptersGetATabPerMonitor) {
    AddAdapters({kHardware, kSoftwareOnly});
    // AddAdapters pairs each monitor with an adapter, so the monitor without one is added by hand,
    // after the call that sets monitorCount to 2.
    host.devices.monitorCount = 3;  // a third monitor without adapter
    host.devices.monitors[2].adapter = -1;
    std::snprintf(host.devices.monitors[2].adapterName, sizeof host.devices.monitors[2].adapterName, "Unused");
    Show([](HWND dialog) {
        const auto* tabs = testing::InspectControl(dialog, resource_id::MonitorTabs);
        ASSERT_EQ(tabs->items.size(), 3u);
        EXPECT_EQ(tabs->items[1].text, "Monitor 2");
        // No tab has been chosen yet, so this is monitor 0. Its adapter has modes of both types,
        // and the text names hardware.
        EXPECT_EQ(DialogItemText(dialog, resource_id::RenderingText),
                  "The screen saver can use hardware 3D rendering on this monitor.");
        testing::SelectTab(dialog, resource_id::MonitorTabs, 1);
        EXPECT_EQ(DialogItemText(dialog, resource_id::AdapterName), "Adapter 2");
        EXPECT_EQ(DialogItemText(dialog, resource_id::RenderingText),
                  "The screen saver can use software 3D rendering on this monitor.");
        // There is no hardware rendering to switch off on this adapter, so the box is greyed.
        EXPECT_FALSE(Enabled(dialog, resource_id::DisableHardwareBox));
        testing::SelectTab(dialog, resource_id::MonitorTabs, 2);
        EXPECT_EQ(DialogItemText(dialog, resource_id::AdapterName), "Unused");
        EXPECT_EQ(DialogItemText(dialog, resource_id::RenderingText),
                  "The screen saver cannot be displayed on this monitor.");
        // Without an adapter the choice is fixed: "display nothing" is checked and its alternative
        // is greyed. The mode list is empty, without even the Automatic entry.
        EXPECT_EQ(IsDlgButtonChecked(dialog, resource_id::DisplayNothingButton), BST_CHECKED);
        EXPECT_FALSE(Enabled(dialog, resource_id::DisplaySaverButton));
        EXPECT_FALSE(Enabled(dialog, resource_id::ModeList));
        EXPECT_EQ(SendDlgItemMessageA(dialog, resource_id::ModeList, CB_GETCOUNT, 0, 0), 0);
        testing::Click(dialog, IDCANCEL);
    });
}

TEST_F(DisplaySettingsTest, BestMonitorOnlyShowsTheBestAdaptersMonitorInTheSmallDialog) {
    AddAdapters({kSoftwareOnly, kHardware});
    // Two adapters would otherwise bring up the tabs. With this request the dialog shows one
    // monitor, that of adapter 1, the only one with hardware modes, whose name is "Adapter 2"
    // because names count from 1.
    host.deviceRequests.bestMonitorOnly = TRUE;
    Show([](HWND dialog) {
        EXPECT_EQ(testing::InspectDialog(dialog)->layout.cx, 255);
        EXPECT_EQ(DialogItemText(dialog, resource_id::AdapterName), "Adapter 2");
        testing::Click(dialog, IDOK);
    });
}

TEST_F(DisplaySettingsTest, DisplayNothingGreysTheModeGroupAndDisplaySaverEnablesIt) {
    AddAdapters({kHardware, kHardware});
    // The host is captured because the dialog writes each change into the records at once; the
    // checks inside the action see it before OK is clicked.
    Show([&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, resource_id::DisplaySaverButton), BST_CHECKED);
        testing::Click(dialog, resource_id::DisplayNothingButton);
        for (int id : {resource_id::ModeGroup, resource_id::ModeLabel, resource_id::ModeList, resource_id::ModeNote})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        // The group with the two usage buttons has to stay enabled, or the user could not switch
        // the saver back on.
        EXPECT_TRUE(Enabled(dialog, resource_id::UsageGroup));
        EXPECT_TRUE(host.devices.adapters[0]->leaveBlack);
        testing::Click(dialog, resource_id::DisplaySaverButton);
        for (int id : {resource_id::ModeGroup, resource_id::ModeLabel, resource_id::ModeList, resource_id::ModeNote})
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        EXPECT_FALSE(host.devices.adapters[0]->leaveBlack);
        // The rendering text follows the box at once: the adapter also has software modes, so it
        // changes from hardware to software rendering.
        testing::Click(dialog, resource_id::DisableHardwareBox);
        EXPECT_TRUE(host.devices.adapters[0]->disableHardware);
        EXPECT_EQ(DialogItemText(dialog, resource_id::RenderingText),
                  "The screen saver can use software 3D rendering on this monitor.");
        testing::Click(dialog, resource_id::SameImageBox);
        EXPECT_TRUE(host.allScreensSame);
        testing::Click(dialog, IDOK);
    });
    // Checked again after the dialog has closed, since OK must keep what was written while it was
    // open.
    EXPECT_TRUE(host.devices.adapters[0]->disableHardware);
    EXPECT_TRUE(host.allScreensSame);
}

TEST_F(DisplaySettingsTest, TheModeListOffersAutomaticAndTheModesAndStoresTheChoice) {
    AddAdapters({kHardware, kHardware});
    // The saved mode equals modes[1] in width, height and format, so the list must open with entry
    // 2 selected, not with Automatic.
    host.devices.adapters[0]->savedWidth = 800;
    host.devices.adapters[0]->savedHeight = 600;
    host.devices.adapters[0]->savedFormat = D3DFMT_R5G6B5;
    Show([&](HWND dialog) {
        const auto* list = testing::InspectControl(dialog, resource_id::ModeList);
        ASSERT_EQ(list->items.size(), 3u);
        EXPECT_EQ(list->items[0].text, "Automatic");
        // The item data of -1 sets Automatic apart from entries that stand for a mode.
        EXPECT_EQ(list->items[0].data, -1);
        // The color depth counts the unused X bits too: 8+8+8+8 gives 32. For R5G6B5 it is 5+6+5,
        // so 16.
        EXPECT_EQ(list->items[1].text, "640 by 480, 32 bit color");
        EXPECT_EQ(list->items[2].text, "800 by 600, 16 bit color");
        EXPECT_EQ(list->selection, 2);
        testing::PickListItem(dialog, resource_id::ModeList, 1);
        EXPECT_EQ(host.devices.adapters[0]->savedWidth, 640u);
        EXPECT_EQ(host.devices.adapters[0]->savedFormat, D3DFMT_X8R8G8B8);
        testing::PickListItem(dialog, resource_id::ModeList, 0);
        testing::Click(dialog, IDOK);
    });
    // Automatic is stored as a zero size with the unknown format, which also wipes the 640 by 480
    // choice made just before.
    EXPECT_EQ(host.devices.adapters[0]->savedWidth, 0u);
    EXPECT_EQ(host.devices.adapters[0]->savedHeight, 0u);
    EXPECT_EQ(host.devices.adapters[0]->savedFormat, D3DFMT_UNKNOWN);
}

TEST_F(DisplaySettingsTest, CancelRestoresEveryAdapterRecord) {
    AddAdapters({kHardware, kHardware});
    // Starts as TRUE so that the click below turns it off and Cancel has something to put back.
    host.allScreensSame = TRUE;
    // Copies of the whole records, taken before the dialog opens, because the dialog edits the
    // originals in place.
    const AdapterRecord before0 = *host.devices.adapters[0], before1 = *host.devices.adapters[1];
    EXPECT_EQ(Show([](HWND dialog) {
                  testing::Click(dialog, resource_id::DisplayNothingButton);
                  testing::Click(dialog, resource_id::SameImageBox);
                  // Edits are made on both tabs: record 0 is set to stay black, record 1 gets
                  // hardware disabled and a saved mode. Changing the tab must not make the edits
                  // of the first one final.
                  testing::SelectTab(dialog, resource_id::MonitorTabs, 1);
                  testing::Click(dialog, resource_id::DisableHardwareBox);
                  testing::PickListItem(dialog, resource_id::ModeList, 2);
                  testing::PressEscape(dialog);
              }),
              IDCANCEL);
    // Comparing all the bytes also catches a changed field that this test does not name.
    EXPECT_EQ(std::memcmp(host.devices.adapters[0], &before0, sizeof before0), 0);
    EXPECT_EQ(std::memcmp(host.devices.adapters[1], &before1, sizeof before1), 0);
    EXPECT_TRUE(host.allScreensSame);
}

TEST_F(DisplaySettingsTest, HelpShowsTheAdaptersTextWithItsNameAsCaption) {
    // Each row gives the adapter's flags, the state of the disable box, and the two ends of the
    // expected text; the middle is left unchecked. The end depends on the software side: usable
    // modes, a renderer without modes, or no renderer. Only usable modes lead to "can be
    // displayed" once hardware is out.
    const struct {
        AdapterKind kind;
        bool disabled;
        const char* begins;
        const char* ends;
    } cases[] = {
        {kHardware, false, "This video adapter supports hardware 3D rendering.  This", "displayed on this monitor."},
        {{true, false, true, true},
         false,
         "This video adapter supports hardware 3D rendering, but",
         "A software renderer will be used instead.  This screen saver can be displayed on this monitor."},
        {{true, false, true, false},
         false,
         "This video adapter supports hardware 3D rendering, but",
         "in hardware or software.  This screen saver cannot be displayed on this monitor."},
        {{true, false, false, false},
         false,
         "This video adapter supports hardware 3D rendering, but",
         "No software renderer is available.  This screen saver cannot be displayed on this monitor."},
        {kSoftwareOnly, false, "This video adapter does not support",
         "A software renderer will be used instead.  This screen saver can be displayed on this monitor."},
        {{false, false, true, false},
         false,
         "This video adapter does not support",
         "not available in the software renderer.  This screen saver cannot be displayed on this monitor."},
        {{false, false, false, false},
         false,
         "This video adapter does not support",
         "No software renderer is available.  This screen saver cannot be displayed on this monitor."},
        {kHardware, true, "The video adapter supports hardware 3D rendering, but it has been disabled.",
         "can be displayed on this monitor."},
        {{true, true, true, false},
         true,
         "This video adapter supports hardware 3D rendering, but it has been disabled.",
         "in the software renderer.  This screen saver cannot be displayed on this monitor."},
        {{true, true, false, false},
         true,
         "This video adapter supports hardware 3D rendering, but it has been disabled.",
         "No software renderer is available.  This screen saver cannot be displayed on this monitor."},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        // Boxes are recorded across dialogs, so without clearing them the count of one below would
        // fail from the second case on.
        testing::ClearMessageBoxes();
        // All the cases share the fixture's host. The old record is deleted before the count goes
        // to 0, because AddAdapters then overwrites the pointer in slot 0.
        for (UINT i = 0; i < host.devices.adapterCount; ++i) delete host.devices.adapters[i];
        host.devices.adapterCount = 0;
        AddAdapters({c.kind});
        host.devices.adapters[0]->disableHardware = c.disabled;
        Show([](HWND dialog) {
            // The help box must be closed or recorded before the action goes on; the second click
            // then ends the settings dialog itself.
            testing::Click(dialog, resource_id::RenderingHelpButton);
            testing::Click(dialog, IDOK);
        });
        const auto boxes = testing::RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Adapter 1");
        EXPECT_EQ(boxes[0].type, MB_ICONINFORMATION);
        // With a start position of 0, rfind can match only at the very beginning, so a result of 0
        // means "starts with"; otherwise it gives npos.
        EXPECT_EQ(boxes[0].text.rfind(c.begins, 0), 0u) << boxes[0].text;
        EXPECT_TRUE(boxes[0].text.ends_with(c.ends)) << boxes[0].text;
    }
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
