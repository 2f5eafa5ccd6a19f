// Property sheets: the callback's template copy, pages built when first shown, PSN_APPLY and
// PSN_RESET to the shown pages only, and the headers and pages that are refused.
#include <cstring>

#include "platform/win32/property_sheet.h"
#include "tests/platform_win32/dialog_fixture.h"

namespace {

using dialog_tests::DialogTest;
using dialog_tests::received;
namespace testing = driftglow::win32::testing;

// What each page was told, by page.
std::vector<std::pair<int, UINT>>& pageLog() {
    // PageProc is a plain callback with no way to reach the fixture, so the log is a static that
    // outlives each test; SetUp empties it.
    static std::vector<std::pair<int, UINT>> log;
    return log;
}

INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // At WM_INITDIALOG a page receives its own PROPSHEETPAGEA, whose lParam holds the index
        // that SetUp stored there.
        const auto* page = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        pageLog().push_back({static_cast<int>(page->lParam), WM_INITDIALOG});
    } else if (message == WM_NOTIFY) {
        const auto* notify = reinterpret_cast<const PSHNOTIFY*>(lParam);
        // Notifications are logged under -1, so the log proves their kind, number and order but
        // not which page got them.
        pageLog().push_back({-1, notify->hdr.code});
    }
    return FALSE;
}

DWORD styleSeenAtPrecreate = 0;

int CALLBACK DropContextHelp(HWND, UINT message, LPARAM lParam) {
    if (message == PSCB_PRECREATE) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(lParam);
        // In an extended dialog template the style follows the version and signature (2 bytes
        // each), the help id (4) and the extended style (4), which puts it at offset 12. Copying
        // by memcpy needs no alignment of the template bytes.
        std::memcpy(&styleSeenAtPrecreate, bytes + 12, 4);
        const DWORD style = styleSeenAtPrecreate & ~DS_CONTEXTHELP;
        // The change goes into the sheet's copy of the template, from which the frame is then
        // built.
        std::memcpy(bytes + 12, &style, 4);
    }
    return 1;
}

class PropertySheetTest : public DialogTest {
protected:
    // RefusesBadHeadersAndMissingPages also calls this between its cases, so it must rebuild both
    // structures completely and not rely on a new fixture.
    void SetUp() override {
        DialogTest::SetUp();
        pageLog().clear();
        for (int i = 0; i < 2; ++i) {
            pages[i] = PROPSHEETPAGEA{};
            pages[i].dwSize = sizeof(PROPSHEETPAGEA);
            pages[i].dwFlags = PSP_USETITLE | PSP_USEICONID;
            pages[i].pszTemplate = MAKEINTRESOURCEA(static_cast<WORD>(12 + i));
            pages[i].pszIcon = MAKEINTRESOURCEA(static_cast<WORD>(140 + i));
            pages[i].pszTitle = i == 0 ? "Settings" : "Sea";
            pages[i].pfnDlgProc = PageProc;
            pages[i].lParam = i;
        }
        header = PROPSHEETHEADERA{};
        header.dwSize = sizeof(PROPSHEETHEADERA);
        header.dwFlags = PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_NOAPPLYNOW | PSH_USECALLBACK;
        header.pszIcon = MAKEINTRESOURCEA(133);
        header.pszCaption = "Glimmerdeep Screensaver";
        header.nPages = 2;
        // The header points at the fixture's own array, so a test can still change a page after
        // SetUp and PropertySheetA will see it.
        header.ppsp = pages;
        header.pfnCallback = DropContextHelp;
    }

    PROPSHEETPAGEA pages[2];
    PROPSHEETHEADERA header;
};

TEST_F(PropertySheetTest, OkAppliesOnlyThePagesThatWereShown) {
    // The script is set before PropertySheetA because that call returns only once the sheet is
    // closed; the script therefore has to end by closing it.
    testing::ScriptModal([](HWND sheet) {
        const auto* frame = testing::InspectDialog(sheet);
        EXPECT_EQ(frame->layout.caption, "Glimmerdeep Screensaver");
        EXPECT_EQ(frame->iconId, 133);
        EXPECT_FALSE(frame->contextHelp);
        // Page 1 has not been shown yet, so it has no window.
        EXPECT_EQ(testing::SheetPage(sheet, 1), nullptr);
        const HWND first = testing::SheetPage(sheet, 0);
        EXPECT_EQ(testing::InspectDialog(first)->layout.caption, "Settings");
        EXPECT_EQ(testing::InspectDialog(first)->iconId, 140);
        testing::Click(first, 120);
        EXPECT_EQ(IsDlgButtonChecked(first, 120), BST_CHECKED);
        testing::Click(sheet, IDOK);
    });
    EXPECT_EQ(PropertySheetA(&header), 1);
    // The flag was still set when the callback ran, so its absence from the frame is the
    // callback's doing.
    EXPECT_NE(styleSeenAtPrecreate & DS_CONTEXTHELP, 0u);
    // Page 1 leaves no trace: neither a WM_INITDIALOG nor a second PSN_APPLY.
    const std::vector<std::pair<int, UINT>> expected = {{0, WM_INITDIALOG}, {-1, PSN_SETACTIVE}, {-1, PSN_APPLY}};
    EXPECT_EQ(pageLog(), expected);
}

TEST_F(PropertySheetTest, CancelResetsEveryShownPage) {
    // With the callback gone the template keeps its style, and the frame shows context help, the
    // counterpart of the test above.
    header.pfnCallback = nullptr;
    header.dwFlags &= ~PSH_USECALLBACK;
    header.nStartPage = 1;
    testing::ScriptModal([](HWND sheet) {
        EXPECT_TRUE(testing::InspectDialog(sheet)->contextHelp);
        EXPECT_EQ(testing::SheetPage(sheet, 0), nullptr);
        testing::ShowSheetPage(sheet, 0);
        EXPECT_NE(testing::SheetPage(sheet, 0), nullptr);
        testing::PressEscape(sheet);
    });
    EXPECT_EQ(PropertySheetA(&header), 0);
    // Page 1 opens first; moving to page 0 sends PSN_KILLACTIVE before page 0 is built, and Escape
    // then resets both pages, hence two PSN_RESET entries.
    const std::vector<std::pair<int, UINT>> expected = {
        {1, WM_INITDIALOG},  {-1, PSN_SETACTIVE}, {-1, PSN_KILLACTIVE}, {0, WM_INITDIALOG},
        {-1, PSN_SETACTIVE}, {-1, PSN_RESET},     {-1, PSN_RESET},
    };
    EXPECT_EQ(pageLog(), expected);
}

TEST_F(PropertySheetTest, RefusesBadHeadersAndMissingPages) {
    const struct {
        const char* what;
        void (*spoil)(PROPSHEETHEADERA&, PROPSHEETPAGEA*);
    } cases[] = {
        {"header size", [](PROPSHEETHEADERA& h, PROPSHEETPAGEA*) { h.dwSize = 20; }},
        {"page handles", [](PROPSHEETHEADERA& h, PROPSHEETPAGEA*) { h.dwFlags &= ~PSH_PROPSHEETPAGE; }},
        {"no pages", [](PROPSHEETHEADERA& h, PROPSHEETPAGEA*) { h.nPages = 0; }},
        {"page size", [](PROPSHEETHEADERA&, PROPSHEETPAGEA* p) { p[1].dwSize = 12; }},
        {"missing template", [](PROPSHEETHEADERA&, PROPSHEETPAGEA* p) { p[1].pszTemplate = MAKEINTRESOURCEA(999); }},
        {"broken page", [](PROPSHEETHEADERA&, PROPSHEETPAGEA* p) { p[0].pszTemplate = MAKEINTRESOURCEA(11); }},
    };
    for (const auto& c : cases) {
        // Undoes the previous case's damage, so that each case fails for its own reason alone.
        SetUp();
        c.spoil(header, pages);
        EXPECT_EQ(PropertySheetA(&header), -1) << c.what;
        // Even when only the second page is bad, the first must not have received WM_INITDIALOG,
        // so a refusal comes before any page is built.
        EXPECT_TRUE(pageLog().empty()) << c.what;
    }
    EXPECT_EQ(PropertySheetA(nullptr), -1);
    // The full structure is two pointer-sized fields longer than its first version, 16 bytes on a
    // 64-bit build.
    EXPECT_EQ(sizeof(PROPSHEETPAGEA) - PROPSHEETPAGEA_V1_SIZE, 2 * sizeof(void*));
}

}  // namespace
