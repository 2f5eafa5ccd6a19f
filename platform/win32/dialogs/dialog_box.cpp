// DialogBoxParamA and the dialog-item functions over the dialog model.
#include <cstring>

#include "dialog_model.h"
#include "platform/win32/dialogs.h"

using namespace driftglow::win32::dialogs;

namespace {

// Answers the Win32 dialog calls by turning handles and ids into model objects and passing the
// work on, mostly as messages to SendToControl. DialogBoxParamA builds a dialog, lets its
// procedure initialise it and then blocks in RunModal until EndDialog has marked it. An unknown
// dialog handle gives a null control and sets the last error, an unknown id just a null control,
// so callers test the pointer first.
Control* Item(HWND dialog, int id) {
    const Dialog* found = FindDialog(dialog);
    return found ? FindItem(*found, id) : nullptr;
}

}  // namespace

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
    if (lpTemplateName == nullptr) {
        return -1;
    }
    const auto layout = LoadDialogTemplate(hInstance, lpTemplateName);
    std::unique_ptr<Dialog> dialog = layout ? BuildDialog(*layout, hWndParent, lpDialogFunc) : nullptr;
    if (!dialog) {
        return -1;
    }
    // Comes before RunModal so that the procedure can fill its controls before the dialog is
    // shown. If it already calls EndDialog here, RunModal skips the view.
    CallProcedure(*dialog, WM_INITDIALOG, 0, dwInitParam);
    // `dialog` owns the model until RunModal has retired the handles, so the handle tables do not
    // keep pointers to freed memory.
    return RunModal(*dialog);
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    Dialog* dialog = FindDialog(hDlg);
    if (dialog == nullptr) {
        return FALSE;
    }
    // Only marks the dialog. The handle stays valid while the procedure finishes, and RunModal
    // destroys the dialog afterwards.
    dialog->ended = true;
    dialog->result = nResult;
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    const Control* control = Item(hDlg, nIDDlgItem);
    return control ? control->handle : nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
    const Control* control = FindControl(hWnd);
    return control ? control->id : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
    Control* control = Item(hDlg, nIDDlgItem);
    return control ? static_cast<BOOL>(SendToControl(*control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)))
                   : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
    Control* control = Item(hDlg, nIDDlgItem);
    if (control == nullptr) {
        if (lpString != nullptr && cchMax > 0) {
            lpString[0] = '\0';
        }
        return 0;
    }
    // A negative size becomes 0, which copies nothing; cast directly, -1 would become an enormous
    // capacity.
    return static_cast<UINT>(SendToControl(*control, WM_GETTEXT, cchMax > 0 ? static_cast<WPARAM>(cchMax) : 0,
                                           reinterpret_cast<LPARAM>(lpString)));
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    Control* control = Item(hDlg, nIDButton);
    if (control == nullptr) {
        return FALSE;
    }
    SendToControl(*control, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    Control* control = Item(hDlg, nIDButton);
    return control ? static_cast<UINT>(SendToControl(*control, BM_GETCHECK, 0, 0)) : BST_UNCHECKED;
}

BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    const Dialog* dialog = FindDialog(hDlg);
    if (dialog == nullptr) {
        return FALSE;
    }
    // Ids without a control are skipped. For 1001 to 1003 with 1002 chosen, 1002 is set and the
    // other two are cleared.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (Control* control = FindItem(*dialog, id)) {
            SendToControl(*control, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return TRUE;
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Control* control = Item(hDlg, nIDDlgItem);
    return control ? SendToControl(*control, Msg, wParam, lParam) : 0;
}
