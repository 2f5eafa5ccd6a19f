// The display-settings dialog: per monitor, whether the saver draws on it, whether its hardware
// device may be used and which full-screen mode it takes. The dialog edits the live adapter
// records; Cancel puts back the copies taken when it opened.
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "host/saver_host.h"
#include "resource_ids.h"

namespace driftglow::host {

namespace {

// Runs the modal display-settings dialog on the host's live adapter records. Opening it copies the
// records and the same-image flag, then fills the page for the selected monitor. Each command
// finds that monitor and its adapter afresh and writes the change straight into the record, and a
// change that affects other controls refreshes the page. OK drops the copies, while Cancel writes
// them back. The host pointer travels through the dialog's user data, so the free dialog procedure
// can hand messages to the host's method.
constexpr UINT kHardwareText = 2210, kSoftwareText = 2211, kNoRenderingText = 2212;

// The dialog reaches its host through its user data, taken from the init parameter at
// WM_INITDIALOG; it is modal, so it ends before its host does.
INT_PTR CALLBACK DisplaySettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Windows sends some messages before WM_INITDIALOG; for those the user data is still null and
    // the FALSE below leaves them to the default handling.
    if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
    auto* host = reinterpret_cast<SaverHost*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    return host ? host->DisplaySettingsProc(dialog, message, wParam, lParam) : FALSE;
}

void EnableItem(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }

void EnableModeGroup(HWND dialog, bool enable) {
    for (int id : {resource_id::ModeGroup, resource_id::ModeLabel, resource_id::ModeList, resource_id::ModeNote}) {
        EnableItem(dialog, id, enable);
    }
}

// The depth shown in the mode list, not the storage size: D3DFMT_R8G8B8 reads 32 like the formats
// with a fourth byte, and D3DFMT_R5G6B5 reads 16.
unsigned BitDepth(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R8G8B8 ? 32 : 16;
}

// Null when the index is outside the list, as with an adapter that has no kinds; callers must test
// for it.
const DeviceKind* KindInUse(const AdapterRecord& adapter) {
    return adapter.kindInUse < adapter.kindCount ? &adapter.kinds[adapter.kindInUse] : nullptr;
}

// The rendering text (2210-2212) of a monitor's adapter.
UINT RenderingText(const AdapterRecord* adapter) {
    if (adapter == nullptr) return kNoRenderingText;
    // Hardware counts when its type was seen, has modes and is not switched off; with any of these
    // missing the software device is considered next.
    if (adapter->hardwareTypeSeen && adapter->hardwareModesFound && !adapter->disableHardware) return kHardwareText;
    if (adapter->softwareTypeSeen && adapter->softwareModesFound) return kSoftwareText;
    return kNoRenderingText;
}

// The help text (2200-2209) of a monitor's adapter.
UINT HelpText(const MonitorRecord& monitor, const AdapterRecord* adapter) {
    // A monitor without a handle or adapter shares text 2206 with an adapter that has neither a
    // hardware nor a software type.
    if (monitor.monitorHandle == nullptr || adapter == nullptr) return 2206;
    const bool software = adapter->softwareTypeSeen;
    const bool softwareModes = software && adapter->softwareModesFound;
    // Three groups follow: hardware enabled, hardware switched off, and no hardware type. With
    // hardware enabled but without modes, and a software type that has no modes either, the result
    // is 2202.
    if (adapter->hardwareTypeSeen && !adapter->disableHardware) {
        if (adapter->hardwareModesFound) return 2200;
        return !software ? 2203 : softwareModes ? 2201 : 2202;
    }
    if (adapter->hardwareTypeSeen) return !software ? 2209 : softwareModes ? 2207 : 2208;
    return !software ? 2206 : softwareModes ? 2204 : 2205;
}

void FillModeList(HWND dialog, const AdapterRecord* adapter) {
    SendDlgItemMessageA(dialog, resource_id::ModeList, CB_RESETCONTENT, 0, 0);
    if (adapter == nullptr) {
        return;
    }
    char text[100];
    GetDlgItemTextA(dialog, resource_id::AutomaticText, text, sizeof text);
    SendDlgItemMessageA(dialog, resource_id::ModeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The list was just emptied, so the automatic entry is at index 0. Item data holds an index
    // into the kind's modes, and -1 marks the entry that stands for no particular mode.
    SendDlgItemMessageA(dialog, resource_id::ModeList, CB_SETITEMDATA, 0, -1);
    char entryFormat[100];
    // This control's text is used as the snprintf format, so it must take three unsigned numbers
    // in the order width, height, bit depth.
    GetDlgItemTextA(dialog, resource_id::ModeEntryText, entryFormat, sizeof entryFormat);
    // The automatic entry stays selected when no mode in the list equals the saved one.
    WPARAM selected = 0;
    const DeviceKind* kind = KindInUse(*adapter);
    for (UINT i = 0; kind != nullptr && i < kind->modeCount; ++i) {
        const ModeEntry& mode = kind->modes[i];
        std::snprintf(text, sizeof text, entryFormat, mode.width, mode.height, BitDepth(mode.format));
        const LRESULT entry =
            SendDlgItemMessageA(dialog, resource_id::ModeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The mode's index is stored with the entry itself, because the list position is one
        // higher at best: mode 0 follows the automatic entry.
        SendDlgItemMessageA(dialog, resource_id::ModeList, CB_SETITEMDATA, static_cast<WPARAM>(entry),
                            static_cast<LPARAM>(i));
        // Width, height and format must all match, so the same size in another format is not
        // selected.
        if (mode.width == adapter->savedWidth && mode.height == adapter->savedHeight &&
            mode.format == adapter->savedFormat) {
            selected = static_cast<WPARAM>(entry);
        }
    }
    SendDlgItemMessageA(dialog, resource_id::ModeList, CB_SETCURSEL, selected, 0);
}

// The best adapter's monitor with bestMonitorOnly, otherwise the selected tab's (monitor 0 in
// the dialog without tabs).
UINT SelectedMonitor(SaverHost& host, HWND dialog) {
    if (host.deviceRequests.bestMonitorOnly) {
        // A negative result or an adapter without a monitor falls through to the tab selection.
        const LONG best = host.PickBestAdapter();
        if (best >= 0 && host.devices.adapters[best] != nullptr && host.devices.adapters[best]->monitor >= 0) {
            return static_cast<UINT>(host.devices.adapters[best]->monitor);
        }
    }
    const LRESULT tab = SendDlgItemMessageA(dialog, resource_id::MonitorTabs, TCM_GETCURSEL, 0, 0);
    // Without a selection the tab control answers -1, and a missing control gives 0; both end up
    // as monitor 0.
    return tab > 0 && static_cast<UINT>(tab) < host.devices.monitorCount ? static_cast<UINT>(tab) : 0;
}

// Null when the monitor is out of range or its adapter number is negative or beyond the list. The
// page and the commands rely on this null to disable controls or ignore a change.
AdapterRecord* MonitorAdapter(SaverHost& host, UINT monitor) {
    const LONG ordinal = monitor < host.devices.monitorCount ? host.devices.monitors[monitor].adapter : -1;
    return ordinal >= 0 && static_cast<UINT>(ordinal) < host.devices.adapterCount ? host.devices.adapters[ordinal]
                                                                                  : nullptr;
}

}  // namespace

INT_PTR SaverHost::ShowDisplaySettings(HWND owner) {
    // Tabs are of use when there are several adapters to choose between; with bestMonitorOnly the
    // monitor is already settled, so the plain dialog serves.
    const WORD id = devices.adapterCount > 1 && !deviceRequests.bestMonitorOnly ? resource_id::SeveralAdaptersDialog
                                                                                : resource_id::OneAdapterDialog;
    const INT_PTR result = DialogBoxParamA(moduleInstance, MAKEINTRESOURCEA(id), owner, DisplaySettingsDialogProc,
                                           reinterpret_cast<LPARAM>(this));
    // DialogBoxParamA returns 0 or -1 when the dialog cannot be shown, and the caller then sees
    // IDCANCEL.
    return result == IDOK ? IDOK : IDCANCEL;
}

// Sets every per-monitor control from the adapter's record and changes nothing in the record. It
// runs at opening, on a tab change and after the hardware box is toggled.
void SaverHost::RefreshDisplaySettingsPage(HWND dialog) {
    const UINT monitor = SelectedMonitor(*this, dialog);
    const AdapterRecord* adapter = MonitorAdapter(*this, monitor);
    SetDlgItemTextA(dialog, resource_id::AdapterName, devices.monitors[monitor].adapterName);
    char text[200];
    LoadStringA(moduleInstance, RenderingText(adapter), text, sizeof text);
    SetDlgItemTextA(dialog, resource_id::RenderingText, text);

    const bool hardwareUsable = adapter && adapter->hardwareTypeSeen && adapter->hardwareModesFound;
    EnableItem(dialog, resource_id::DisableHardwareBox, hardwareUsable);
    CheckDlgButton(dialog, resource_id::DisableHardwareBox,
                   hardwareUsable && adapter->disableHardware ? BST_CHECKED : BST_UNCHECKED);

    // Something can be drawn if hardware modes exist and are allowed, or if software modes exist.
    // Disabling hardware on an adapter without software modes therefore turns off the usage
    // buttons.
    const bool drawable =
        adapter && ((adapter->hardwareModesFound && !adapter->disableHardware) || adapter->softwareModesFound);
    for (int id : {resource_id::UsageGroup, resource_id::DisplaySaverButton, resource_id::DisplayNothingButton}) {
        EnableItem(dialog, id, drawable);
    }
    // The test of drawable comes first because it is false for a null adapter, which keeps
    // leaveBlack from being read through null. An undrawable monitor shows the "nothing" button
    // while its leaveBlack stays as it was.
    CheckRadioButton(
        dialog, resource_id::DisplaySaverButton, resource_id::DisplayNothingButton,
        !drawable || adapter->leaveBlack ? resource_id::DisplayNothingButton : resource_id::DisplaySaverButton);
    // This reads back the button set just above, so the two calls must stay in this order.
    EnableModeGroup(dialog, IsDlgButtonChecked(dialog, resource_id::DisplayNothingButton) != BST_CHECKED);
    FillModeList(dialog, adapter);
}

BOOL SaverHost::DisplaySettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        char labelFormat[100];
        GetDlgItemTextA(dialog, resource_id::TabLabel, labelFormat, sizeof labelFormat);
        for (UINT i = 0; i < devices.monitorCount; ++i) {
            char label[120];
            // The label text is the format for one unsigned number. Monitors count from 0 in the
            // code and from 1 on the tabs, so index 0 shows 1.
            std::snprintf(label, sizeof label, labelFormat, i + 1);
            TCITEMA item{TCIF_TEXT, 0, 0, label, 0, -1, 0};
            SendDlgItemMessageA(dialog, resource_id::MonitorTabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        }
        // The copies must be taken before the user can change a record. A null adapter still gets
        // an entry, so that a copy and its adapter share the same index.
        adapterCopies_.clear();
        for (UINT i = 0; i < devices.adapterCount; ++i) {
            adapterCopies_.emplace_back(devices.adapters[i] ? new (std::nothrow) AdapterRecord(*devices.adapters[i])
                                                            : nullptr);
        }
        allScreensSameCopy_ = allScreensSame;
        RefreshDisplaySettingsPage(dialog);
        CheckDlgButton(dialog, resource_id::SameImageBox, allScreensSame ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message == WM_NOTIFY && lParam != 0) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == resource_id::MonitorTabs && header->code == TCN_SELCHANGE) {
            RefreshDisplaySettingsPage(dialog);
            return TRUE;
        }
        return FALSE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    // The selection is read again for each command, so a change goes to the monitor whose tab is
    // showing now.
    const UINT monitor = SelectedMonitor(*this, dialog);
    AdapterRecord* adapter = MonitorAdapter(*this, monitor);
    switch (LOWORD(wParam)) {
    case IDOK:
        // The records already hold the edits, so accepting them means no more than dropping the
        // copies.
        adapterCopies_.clear();
        EndDialog(dialog, IDOK);
        break;
    case IDCANCEL:
        // The contents are assigned back into the existing records, so the pointers in
        // devices.adapters stay the same. Entries without a copy or an adapter are skipped.
        for (size_t i = 0; i < adapterCopies_.size() && i < devices.adapterCount; ++i) {
            if (adapterCopies_[i] && devices.adapters[i]) {
                *devices.adapters[i] = *adapterCopies_[i];
            }
        }
        adapterCopies_.clear();
        allScreensSame = allScreensSameCopy_;
        EndDialog(dialog, IDCANCEL);
        break;
    case resource_id::RenderingHelpButton: {
        char text[500];
        LoadStringA(moduleInstance, HelpText(devices.monitors[monitor], adapter), text, sizeof text);
        MessageBoxA(dialog, text, devices.monitors[monitor].adapterName, MB_ICONINFORMATION);
        break;
    }
    case resource_id::DisableHardwareBox:
        if (adapter != nullptr) {
            adapter->disableHardware = IsDlgButtonChecked(dialog, resource_id::DisableHardwareBox) == BST_CHECKED;
            // The rendering text, the usage buttons and the mode group all depend on this flag, so
            // the whole page is set again.
            RefreshDisplaySettingsPage(dialog);
        }
        break;
    case resource_id::DisplaySaverButton:
    case resource_id::DisplayNothingButton:
        if (adapter != nullptr) {
            adapter->leaveBlack = IsDlgButtonChecked(dialog, resource_id::DisplayNothingButton) == BST_CHECKED;
            // Nothing but the mode group depends on this choice, so no full refresh is needed.
            EnableModeGroup(dialog, !adapter->leaveBlack);
        }
        break;
    case resource_id::ModeList:
        // A combo box also reports opening, closing and focus through WM_COMMAND; those
        // notifications must not touch the saved mode.
        if (HIWORD(wParam) == CBN_SELCHANGE && adapter != nullptr) {
            const LRESULT entry = SendDlgItemMessageA(dialog, resource_id::ModeList, CB_GETCURSEL, 0, 0);
            if (entry < 0) {
                break;
            }
            const LRESULT mode =
                SendDlgItemMessageA(dialog, resource_id::ModeList, CB_GETITEMDATA, static_cast<WPARAM>(entry), 0);
            const DeviceKind* kind = KindInUse(*adapter);
            // The first entry, "Automatic", carries -1.
            if (mode < 0 || !kind || static_cast<UINT>(mode) >= kind->modeCount) {
                // Zero size and an unknown format stand for the automatic choice, which
                // FillModeList selects when no listed mode matches.
                adapter->savedWidth = adapter->savedHeight = 0;
                adapter->savedFormat = D3DFMT_UNKNOWN;
            } else {
                // The mode is saved by its values, not by its index: picking 1024x768 stores 1024,
                // 768 and the format, which FillModeList compares when the page is filled again.
                adapter->savedWidth = kind->modes[mode].width;
                adapter->savedHeight = kind->modes[mode].height;
                adapter->savedFormat = kind->modes[mode].format;
            }
        }
        break;
    case resource_id::SameImageBox:
        // This flag belongs to the host and not to an adapter, so Cancel restores it from its own
        // copy.
        allScreensSame = IsDlgButtonChecked(dialog, resource_id::SameImageBox) == BST_CHECKED;
        break;
    default: break;
    }
    return TRUE;
}

}  // namespace driftglow::host
