// The settings sheet and its pages; the settings table says which control shows which setting.
#include "app/settings_sheet.h"

#include <cstdio>
#include <cstring>

#include "app/jellyfish_app.h"
#include "app/settings_table.h"
#include "resource_ids.h"

namespace driftglow::app {

namespace {

// Runs the modal settings sheet and moves values between its controls and the application's
// fields. Each page finds the sheet through its user data, fills its controls when it is created,
// and on OK takes the values back before saving them. The saves write into the transaction that
// Open holds for as long as the sheet runs, and Open commits it afterwards. A failed save or
// commit leads to at most one message box per opening.
constexpr DWORD kStyleOffsetOfExtendedTemplate = 12;

// The value is cast to int because the table's formats use %d; "%d%%" with 20 gives "20%".
void ShowNumber(HWND page, int id, const char* format, LRESULT value) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    SetDlgItemTextA(page, id, text);
}

LRESULT TrackbarPosition(HWND page, int id) { return SendDlgItemMessageA(page, id, TBM_GETPOS, 0, 0); }

void SetUpTrackbar(HWND page, int id, WORD low, WORD high, unsigned position, WPARAM ticFrequency) {
    // The range goes first because a trackbar clamps its position to the current range: under the
    // default 0 to 100, a position of 2000 would end up at 100.
    SendDlgItemMessageA(page, id, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
    SendDlgItemMessageA(page, id, TBM_SETPOS, TRUE, static_cast<LPARAM>(position));
    SendDlgItemMessageA(page, id, TBM_SETTICFREQ, ticFrequency, 0);
}

UINT PageNotification(UINT message, LPARAM lParam) {
    // PSN_APPLY is not 0, so returning 0 for every other message cannot be mistaken for it.
    return message == WM_NOTIFY && lParam != 0 ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}

// The page's settings from the application: each check box, trackbar and trackbar text.
void ShowPage(HWND page, SettingPage which, const SaverSettings& settings) {
    for (const SettingRow& row : kSettingRows) {
        if (row.page != which) continue;
        const unsigned value = SettingField(settings, row);
        if (row.kind == SettingKind::CheckBox) {
            CheckDlgButton(page, row.control, value);
            continue;
        }
        // The casts to WORD lose nothing, as the largest limit in the table is 10000.
        SetUpTrackbar(page, row.control, static_cast<WORD>(row.sheetLowest), static_cast<WORD>(row.highest), value,
                      row.ticFrequency);
        ShowNumber(page, row.valueText, row.valueFormat, value);
    }
}

// Each trackbar's text follows its position.
void ShowTrackbarTexts(HWND page, SettingPage which) {
    // Every number on the page is refreshed, so the caller need not work out which trackbar moved.
    for (const SettingRow& row : kSettingRows) {
        if (row.page == which && row.kind == SettingKind::Number)
            ShowNumber(page, row.valueText, row.valueFormat, TrackbarPosition(page, row.control));
    }
}

// The page's settings as the person left them, into the application.
void TakePage(HWND page, SettingPage which, SaverSettings& settings) {
    for (const SettingRow& row : kSettingRows) {
        if (row.page != which) continue;
        // SettingField returns a reference, so the assignment lands in the caller's settings. A
        // row's position in the table selects the field, which is why the row must be an element
        // of kSettingRows and not a copy.
        SettingField(settings, row) = row.kind == SettingKind::CheckBox
                                          ? IsDlgButtonChecked(page, row.control)
                                          : static_cast<unsigned>(TrackbarPosition(page, row.control));
    }
}

PROPSHEETPAGEA Page(WORD templateId, WORD iconId, const char* title, DLGPROC procedure, HINSTANCE instance,
                    SettingsSheet& sheet) {
    PROPSHEETPAGEA page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_USEICONID | PSP_USETITLE;
    page.hInstance = instance;
    page.pszTemplate = MAKEINTRESOURCEA(templateId);
    page.pszIcon = MAKEINTRESOURCEA(iconId);
    page.pszTitle = title;
    page.pfnDlgProc = procedure;
    // The sheet's address travels in the page record, where SheetOf picks it up at WM_INITDIALOG.
    page.lParam = reinterpret_cast<LPARAM>(&sheet);
    return page;
}

// A page reaches its sheet through its user data, taken from its page record at WM_INITDIALOG;
// none before that. The sheet is modal, so its pages end before it does.
SettingsSheet* SheetOf(HWND page, UINT message, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(page, GWLP_USERDATA, reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->lParam);
    }
    return reinterpret_cast<SettingsSheet*>(GetWindowLongPtrA(page, GWLP_USERDATA));
}

INT_PTR CALLBACK SettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    SettingsSheet* sheet = SheetOf(page, message, lParam);
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG; FALSE leaves them to the default
    // handling.
    if (sheet == nullptr) return FALSE;
    JellyfishApp& app = sheet->App();
    switch (message) {
    case WM_INITDIALOG: ShowPage(page, SettingPage::General, app); return TRUE;
    case WM_HSCROLL: ShowTrackbarTexts(page, SettingPage::General); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == resource_id::DisplaySettingsButton) {
            app.ShowDisplaySettings(page);
        }
        return TRUE;
    default: break;
    }
    // The sheet creates a page only when it is first shown, so a page never visited gets no
    // PSN_APPLY and its settings stay as they are.
    if (PageNotification(message, lParam) == PSN_APPLY) {
        // The fields must be taken first, because SaveGeneralSettings writes what the application
        // holds and not what the controls show.
        TakePage(page, SettingPage::General, app);
        app.SaveScreenSettings();
        sheet->ReportUnsaved(GetParent(page), app.SaveGeneralSettings());
    }
    // For PSN_APPLY this also means the page accepts, so the sheet closes even when saving failed.
    return FALSE;
}

INT_PTR CALLBACK SeaPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    SettingsSheet* sheet = SheetOf(page, message, lParam);
    if (sheet == nullptr) return FALSE;
    JellyfishApp& app = sheet->App();
    switch (message) {
    case WM_INITDIALOG: ShowPage(page, SettingPage::Sea, app); return TRUE;
    case WM_HSCROLL: ShowTrackbarTexts(page, SettingPage::Sea); return TRUE;
    default: break;
    }
    if (PageNotification(message, lParam) == PSN_APPLY) {
        TakePage(page, SettingPage::Sea, app);
        sheet->ReportUnsaved(GetParent(page), app.SaveSeaSettings());
    }
    return FALSE;
}

INT_PTR CALLBACK HelpPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

void SettingsSheet::ReportUnsaved(HWND owner, bool saved) {
    if (saved || unsavedReported_) return;
    // Set before the box opens, so later failures in the same opening stay silent: if both pages
    // and the commit fail, only the first shows a box.
    unsavedReported_ = true;
    MessageBoxA(owner,
                "The settings could not be saved. They apply until the screen saver ends; the saved "
                "settings are unchanged.",
                "Glimmerdeep Screensaver", MB_OK | MB_ICONWARNING);
}

int CALLBACK SettingsSheetCallback(HWND, UINT message, LPARAM lParam) {
    if (message == PSCB_PRECREATE && lParam != 0) {
        // An extended template has 0xFFFF as its second word and its style at byte 12.
        auto* bytes = reinterpret_cast<BYTE*>(lParam);
        WORD signature;
        // The fields are copied with memcpy, so the template's bytes need no particular alignment
        // or type.
        std::memcpy(&signature, bytes + 2, sizeof signature);
        // A plain template begins with its style, so there the style is at byte 0.
        BYTE* styleAt = signature == 0xFFFF ? bytes + kStyleOffsetOfExtendedTemplate : bytes;
        DWORD style;
        std::memcpy(&style, styleAt, sizeof style);
        style &= ~DS_CONTEXTHELP;
        std::memcpy(styleAt, &style, sizeof style);
    }
    return 1;
}

INT_PTR SettingsSheet::Open(HWND owner, UINT startPage) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    PROPSHEETPAGEA pages[] = {
        Page(resource_id::SettingsPage, resource_id::SettingsPageIcon, "Settings", SettingsPageProc, instance, *this),
        Page(resource_id::SeaPage, resource_id::SeaPageIcon, "Sea", SeaPageProc, instance, *this),
        Page(resource_id::HelpPage, resource_id::HelpPageIcon, "Help", HelpPageProc, instance, *this),
    };
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE makes the sheet read ppsp as an array of page records. PSH_NOAPPLYNOW
    // removes the Apply button, so the pages are applied only when the sheet is confirmed.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    header.hwndParent = owner;
    header.hInstance = instance;
    header.pszIcon = MAKEINTRESOURCEA(resource_id::SaverIcon);
    header.pszCaption = "Glimmerdeep Screensaver";
    // Must match the number of elements in pages.
    header.nPages = 3;
    header.nStartPage = startPage;
    header.ppsp = pages;
    header.pfnCallback = SettingsSheetCallback;
    // OK applies each page in turn; the transaction writes them all at once when the sheet is
    // done, so a crash or a kill in between leaves the old settings or the new, never a part.
    unsavedReported_ = false;
    // On failure this returns INVALID_HANDLE_VALUE, not null, so the writers still take the
    // transacted path; their calls fail and the person is told.
    const HANDLE transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    transaction_ = transaction;
    open_ = true;
    // Returns only when the sheet has closed, so the local header and pages outlive their use.
    const INT_PTR result = PropertySheetA(&header);
    open_ = false;
    // Cleared before the commit, so no later save can pick up a transaction that is finished or
    // closed.
    transaction_ = nullptr;
    // The commit must come before CloseHandle, since closing the last handle of an uncommitted
    // transaction rolls it back. After a cancel no page has been applied, so the page procedures
    // have saved nothing for it to commit.
    ReportUnsaved(owner, CommitTransaction(transaction) != FALSE);
    CloseHandle(transaction);
    return result;
}

void JellyfishApp::ShowSettingsDialog() { settingsSheet.Open(parentWindow, 0); }

}  // namespace driftglow::app
