// Dialog boxes of the Win32 subset, built from the RT_DIALOG templates of the resource script.
//
// DialogBoxParamA builds the dialog and its controls from the template, sends WM_INITDIALOG
// (lParam = dwInitParam) and runs a modal loop until the procedure calls EndDialog; it returns
// EndDialog's result, or -1 when the template does not exist or cannot be built (an unknown
// control class, a broken template). Controls report user actions to the procedure as Win32 does:
// WM_COMMAND (MAKEWPARAM(id, BN_CLICKED or CBN_SELCHANGE), control), WM_HSCROLL from trackbars,
// WM_NOTIFY (TCN_SELCHANGE) from tab controls. Automatic check boxes and radio buttons change
// their own state before they report the click.
//
// Where the dialog appears: on X11 it is a GTK window transient for the owner (which may be a
// foreign X window); headless there is nothing to see and tests drive the dialog through the
// test controls of dialog_testing.h. A modal loop keeps the saver's own windows served.
#pragma once

#include "platform/win32/controls.h"
#include "platform/win32/dialog_messages.h"
#include "platform/win32/win_types.h"

using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// Dialog styles.
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam);
inline INT_PTR DialogBoxA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc) {
    return DialogBoxParamA(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}
// Ends the modal loop of hDlg once the current message is handled; FALSE for a handle that is
// not a live dialog.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
int WINAPI GetDlgCtrlID(HWND hWnd);
BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton);
// Checks nIDCheckButton and unchecks the other buttons from nIDFirstButton to nIDLastButton.
BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
