// PropertySheetA: a frame dialog with a tab control, OK and Cancel, and the pages built from
// their templates when first shown.
#include "platform/win32/property_sheet.h"

#include <algorithm>
#include <map>

#include "dialog_model.h"
#include "platform/context/layer_context.h"
#include "platform/win32/dialog_testing.h"
#include "dialog_view.h"
#include "platform/win32/resources.h"

using namespace driftglow::win32::dialogs;
namespace dialog_template = driftglow::dialog_template;

namespace {

// Runs a property sheet as one frame dialog with a child dialog for each page shown.
// PropertySheetA reads the page templates, builds the frame, registers its Sheet under the frame's
// handle, adds the tabs, shows the start page and stays in the view's modal loop. Meanwhile
// SheetProcedure finds the Sheet by that handle, turning tab changes into ShowPage and OK or
// Cancel into Finish. The Sheet lives on the stack of PropertySheetA, so its map entry must be
// gone before that call returns.
constexpr int kSheetTabId = 0x3020;
constexpr DWORD kPopupCaptionStyles = 0x80000000 | 0x00C00000 | 0x00080000;  // WS_POPUP, WS_CAPTION, WS_SYSMENU
// WS_CHILD, WS_VISIBLE and WS_TABSTOP.
constexpr DWORD kChildVisibleTabStop = 0x40000000 | 0x10000000 | 0x00010000;

// The dialog stays null until the page is first shown; Finish and the tab notifications rely on
// that to skip pages the user never saw.
struct SheetPage {
    PROPSHEETPAGEA record{};
    std::string title;
    dialog_template::DialogTemplate layout;
    std::unique_ptr<Dialog> dialog;
};

struct Sheet {
    std::unique_ptr<Dialog> frame;
    std::vector<SheetPage> pages;  // never resized once built: WM_INITDIALOG holds their records
    // Stays -1 until a first page has been shown.
    int current = -1;
};

// Points at the Sheet objects of running PropertySheetA calls and owns none of them.
struct LiveSheets {
    std::map<HWND, Sheet*> byHandle;
};

std::map<HWND, Sheet*>& TheSheets() { return driftglow::layer::Context::Current().Get<LiveSheets>().byHandle; }

std::string TextOrString(HINSTANCE instance, LPCSTR text) {
    if (text == nullptr) {
        return {};
    }
    // The pointer is either real text or a small resource number in disguise, which must not be
    // read as text.
    if (!IS_INTRESOURCE(text)) {
        return text;
    }
    char buffer[256];
    LoadStringA(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buffer, sizeof buffer);
    return buffer;
}

// Gives 0 for an icon named by a string, the same value the callers use when there is no icon.
WORD ResourceId(LPCSTR name) { return IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)) : 0; }

// The sheet's own template: a tab control around the largest page, OK and Cancel below it.
dialog_template::DialogTemplate FrameTemplate(const std::string& caption, const std::vector<SheetPage>& pages) {
    std::int16_t width = 0, height = 0;
    for (const SheetPage& page : pages) {
        width = std::max(width, page.layout.cx);
        height = std::max(height, page.layout.cy);
    }
    dialog_template::DialogTemplate frame;
    frame.style = kPopupCaptionStyles | DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP;
    // A largest page of 200 by 150 gives a frame of 216 by 200. The tab control then spans 4 to
    // 212 across and 4 to 176 down, with the buttons at y 180 and x 108 and 162, so Cancel also
    // ends at 212.
    frame.cx = static_cast<std::int16_t>(width + 16);
    frame.cy = static_cast<std::int16_t>(height + 50);
    frame.caption = caption;
    frame.pointSize = 8;
    frame.weight = 400;
    frame.charset = 1;
    frame.typeface = "MS Shell Dlg";
    const std::int16_t buttonY = static_cast<std::int16_t>(height + 30);
    frame.items.push_back({0,
                           0,
                           kChildVisibleTabStop,
                           4,
                           4,
                           static_cast<std::int16_t>(width + 8),
                           static_cast<std::int16_t>(height + 22),
                           kSheetTabId,
                           {0, "SysTabControl32"},
                           ""});
    frame.items.push_back({0,
                           0,
                           kChildVisibleTabStop | BS_DEFPUSHBUTTON,
                           static_cast<std::int16_t>(frame.cx - 108),
                           buttonY,
                           50,
                           14,
                           IDOK,
                           {dialog_template::kButtonClass, ""},
                           "OK"});
    frame.items.push_back({0,
                           0,
                           kChildVisibleTabStop,
                           static_cast<std::int16_t>(frame.cx - 54),
                           buttonY,
                           50,
                           14,
                           IDCANCEL,
                           {dialog_template::kButtonClass, ""},
                           "Cancel"});
    return frame;
}

void NotifyPage(Dialog& page, Dialog& frame, UINT code, LPARAM lParam) {
    // The notification lives on this stack frame, so the page may use it only during the call.
    PSHNOTIFY notify{{frame.handle, 0, code}, lParam};
    CallProcedure(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

// False when the page cannot be built; the sheet then stays on the page it showed.
bool ShowPage(Sheet& sheet, int index) {
    // The index must lie within the pages; it is not checked here.
    SheetPage& page = sheet.pages[static_cast<size_t>(index)];
    if (!page.dialog) {
        page.dialog = BuildDialog(page.layout, sheet.frame->handle, page.record.pfnDlgProc);
        if (!page.dialog) {
            return false;
        }
        // These fields are filled in before WM_INITDIALOG, so they already hold when the page's
        // own code first runs.
        page.dialog->sheetFrame = sheet.frame.get();
        page.dialog->pageIndex = index;
        page.dialog->layout.caption = page.title;
        page.dialog->iconId = (page.record.dwFlags & PSP_USEICONID) ? ResourceId(page.record.pszIcon) : 0;
        // The page receives the address of the sheet's copy of its record, not of the caller's
        // array.
        CallProcedure(*page.dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&page.record));
        // The view hears of the page only after WM_INITDIALOG, when the page has set up its
        // controls.
        CurrentView().PageBuilt(*page.dialog);
    }
    sheet.current = index;
    // On a tab change the control already has this selection. The message is needed when the page
    // is shown from elsewhere, as the start page is.
    if (Control* tabs = FindItem(*sheet.frame, kSheetTabId); tabs && tabs->selection != index) {
        SendToControl(*tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    // Sent on each showing, the first included, and there only after WM_INITDIALOG.
    NotifyPage(*page.dialog, *sheet.frame, PSN_SETACTIVE, 0);
    return true;
}

// OK applies every page that was shown; Cancel resets them.
void Finish(Sheet& sheet, bool apply) {
    for (SheetPage& page : sheet.pages) {
        if (page.dialog) {
            NotifyPage(*page.dialog, *sheet.frame, apply ? PSN_APPLY : PSN_RESET, apply ? TRUE : FALSE);
        }
    }
    // Ends the frame after all pages have been told; 1 stands for OK and 0 for Cancel.
    EndDialog(sheet.frame->handle, apply ? 1 : 0);
}

INT_PTR CALLBACK SheetProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    // The frame is registered after BuildDialog returns and removed before DestroyDialog, so
    // messages sent during either call end here unhandled.
    const auto found = TheSheets().find(frame);
    if (found == TheSheets().end()) {
        return FALSE;
    }
    Sheet& sheet = *found->second;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        Finish(sheet, LOWORD(wParam) == IDOK);
        return TRUE;
    }
    if (message == WM_NOTIFY && lParam != 0) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        Control* tabs = FindItem(*sheet.frame, kSheetTabId);
        if (header->code == TCN_SELCHANGING && sheet.current >= 0 &&
            sheet.pages[static_cast<size_t>(sheet.current)].dialog) {
            // The page being left hears of it first, while it is still the current one.
            NotifyPage(*sheet.pages[static_cast<size_t>(sheet.current)].dialog, *sheet.frame, PSN_KILLACTIVE, 0);
        } else if (header->code == TCN_SELCHANGE && tabs && tabs->selection >= 0 && !ShowPage(sheet, tabs->selection)) {
            // ShowPage leaves sheet.current alone when it fails, so this moves the tab back to the
            // page still showing.
            SendToControl(*tabs, TCM_SETCURSEL, static_cast<WPARAM>(sheet.current), 0);
        }
        return TRUE;
    }
    return FALSE;
}

// One unusable page refuses the whole sheet; the caller then drops the pages read so far.
bool ReadPages(const PROPSHEETHEADERA& header, std::vector<SheetPage>& pages) {
    for (UINT i = 0; i < header.nPages; ++i) {
        const PROPSHEETPAGEA& record = header.ppsp[i];
        // Accepts the full and the older, shorter record size, but no templates given in memory:
        // the layout is loaded as a resource below.
        if ((record.dwSize != sizeof(PROPSHEETPAGEA) && record.dwSize != PROPSHEETPAGEA_V1_SIZE) ||
            (record.dwFlags & PSP_DLGINDIRECT)) {
            return false;
        }
        SheetPage page;
        page.record = record;
        std::optional<dialog_template::DialogTemplate> layout =
            LoadDialogTemplate(record.hInstance, record.pszTemplate);
        if (!layout) {
            return false;
        }
        page.layout = std::move(*layout);
        // Without PSP_USETITLE the tab shows the caption from the page's template.
        page.title =
            (record.dwFlags & PSP_USETITLE) ? TextOrString(record.hInstance, record.pszTitle) : page.layout.caption;
        pages.push_back(std::move(page));
    }
    return true;
}

}  // namespace

INT_PTR WINAPI PropertySheetA(LPCPROPSHEETHEADERA lppsph) {
    // Without PSH_PROPSHEETPAGE the page list would hold handles instead of records, which
    // ReadPages cannot read.
    if (lppsph == nullptr ||
        (lppsph->dwSize != sizeof(PROPSHEETHEADERA) && lppsph->dwSize != PROPSHEETHEADERA_V1_SIZE) ||
        !(lppsph->dwFlags & PSH_PROPSHEETPAGE) || lppsph->nPages == 0 || lppsph->ppsp == nullptr) {
        return -1;
    }
    const PROPSHEETHEADERA& header = *lppsph;
    Sheet sheet;
    if (!ReadPages(header, sheet.pages)) {
        return -1;
    }
    std::string caption = TextOrString(header.hInstance, header.pszCaption);
    if (header.dwFlags & PSH_PROPTITLE) {
        caption = "Properties for " + caption;
    }
    dialog_template::DialogTemplate frameLayout = FrameTemplate(caption, sheet.pages);
    if (header.dwFlags & PSH_NOCONTEXTHELP) {
        frameLayout.style &= ~DS_CONTEXTHELP;
    }
    if ((header.dwFlags & PSH_USECALLBACK) && header.pfnCallback) {
        // The callback edits a copy of the template in place; a copy it broke is not used.
        std::vector<std::uint8_t> copy = dialog_template::Encode(frameLayout);
        header.pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(copy.data()));
        if (auto edited = dialog_template::Decode(copy.data(), copy.size())) {
            frameLayout = std::move(*edited);
        }
    }
    sheet.frame = BuildDialog(frameLayout, header.hwndParent, SheetProcedure);
    if (!sheet.frame) {
        return -1;
    }
    sheet.frame->iconId = (header.dwFlags & PSH_USEICONID) ? ResourceId(header.pszIcon) : 0;
    sheet.frame->isSheet = true;
    // Registered before the callback and the tabs, so that messages they cause at the frame reach
    // this sheet.
    TheSheets()[sheet.frame->handle] = &sheet;
    if ((header.dwFlags & PSH_USECALLBACK) && header.pfnCallback) {
        // At this point the frame exists but has no tabs and no page yet.
        header.pfnCallback(sheet.frame->handle, PSCB_INITIALIZED, 0);
    }
    Control* tabs = FindItem(*sheet.frame, kSheetTabId);
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
        const PROPSHEETPAGEA& record = sheet.pages[i].record;
        const WORD icon = (record.dwFlags & PSP_USEICONID) ? ResourceId(record.pszIcon) : 0;
        // The text points into the page's own title, which outlives the call. The icon number
        // travels in the last field, lParam; the image index stays -1.
        TCITEMA item{TCIF_TEXT | TCIF_PARAM, 0, 0, sheet.pages[i].title.data(), 0, -1, icon};
        SendToControl(*tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    // A start index out of range falls back to the first page: with 3 pages, 5 becomes 0.
    UINT start = header.nStartPage < header.nPages ? header.nStartPage : 0;
    if (header.dwFlags & PSH_USEPSTARTPAGE) {
        const std::string wanted = TextOrString(header.hInstance, header.pStartPage);
        const auto named = std::find_if(sheet.pages.begin(), sheet.pages.end(),
                                        [&](const SheetPage& page) { return page.title == wanted; });
        // The start page given by title overrides the number, and an unknown title means the first
        // page.
        start = named == sheet.pages.end() ? 0 : static_cast<UINT>(named - sheet.pages.begin());
    }
    if (!ShowPage(sheet, static_cast<int>(start))) {
        // The entry goes first, so messages during the teardown no longer reach a sheet that
        // failed to open.
        TheSheets().erase(sheet.frame->handle);
        DestroyDialog(*sheet.frame);
        return -1;
    }
    // A page may already have ended the sheet while it was set up; a modal loop would then have
    // nothing to wait for.
    if (!sheet.frame->ended) {
        CurrentView().RunModal(*sheet.frame);
    }
    // Read before the teardown. Pages go before the frame they belong to, and the map entry stays
    // until they are gone, so anything they send the frame still finds its sheet.
    const INT_PTR result = sheet.frame->result;
    for (SheetPage& page : sheet.pages) {
        if (page.dialog) {
            DestroyDialog(*page.dialog);
        }
    }
    TheSheets().erase(sheet.frame->handle);
    DestroyDialog(*sheet.frame);
    return result;
}

namespace driftglow::win32::testing {

// Selects through the tab control instead of calling ShowPage directly.
void ShowSheetPage(HWND sheet, int index) { SelectTab(sheet, kSheetTabId, index); }

// Null for an unknown sheet, an index out of range, or a page that has not been shown yet.
HWND SheetPage(HWND sheet, int index) {
    const auto found = TheSheets().find(sheet);
    if (found == TheSheets().end() || index < 0 || index >= static_cast<int>(found->second->pages.size())) {
        return nullptr;
    }
    const auto& page = found->second->pages[static_cast<size_t>(index)];
    return page.dialog ? page.dialog->handle : nullptr;
}

}  // namespace driftglow::win32::testing
