// Property sheets of the Win32 common controls: a modal window with one tab per page, OK and
// Cancel (PSH_NOAPPLYNOW: no Apply button).
//
// PropertySheetA takes the page records (PSH_PROPSHEETPAGE), builds the sheet's own template
// and hands a copy of it to the callback with PSCB_PRECREATE, so the callback may change its
// style (DS_CONTEXTHELP puts a help button in the caption). Pages are built from their templates
// when they are first shown and receive WM_INITDIALOG with lParam pointing to their page record.
// OK sends PSN_APPLY to every page that was shown and returns 1; Cancel (or closing the sheet)
// sends PSN_RESET to them and returns 0; -1 means the sheet could not be built (bad sizes, no
// pages, a missing page template).
//
// The record sizes are those of this build: sizeof(PROPSHEETHEADERA) is the full header with the
// watermark and header fields, sizeof(PROPSHEETPAGEA) the page ending with its header titles
// (52 and 48 bytes where pointers are 32 bits wide). The shorter first versions are accepted too.
#pragma once

#include <cstddef>

#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/win_types.h"

using PFNPROPSHEETCALLBACK = int(CALLBACK*)(HWND, UINT, LPARAM);
struct PROPSHEETPAGEA;
using LPFNPSPCALLBACKA = UINT(CALLBACK*)(HWND, UINT, PROPSHEETPAGEA*);

struct PROPSHEETPAGEA {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCSTR pszTemplate;
        const void* pResource;
    };
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKA pfnCallback;
    UINT* pcRefParent;
    LPCSTR pszHeaderTitle;
    LPCSTR pszHeaderSubTitle;
};
using LPCPROPSHEETPAGEA = const PROPSHEETPAGEA*;
constexpr DWORD PROPSHEETPAGEA_V1_SIZE = offsetof(PROPSHEETPAGEA, pszHeaderTitle);

struct PROPSHEETHEADERA {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEA ppsp;
        void* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
    union {
        HANDLE hbmWatermark;
        LPCSTR pszbmWatermark;
    };
    HANDLE hplWatermark;
    union {
        HANDLE hbmHeader;
        LPCSTR pszbmHeader;
    };
};
using LPCPROPSHEETHEADERA = const PROPSHEETHEADERA*;
constexpr DWORD PROPSHEETHEADERA_V1_SIZE = offsetof(PROPSHEETHEADERA, hbmWatermark);

// Header flags.
constexpr DWORD PSH_DEFAULT = 0x00000000;
constexpr DWORD PSH_PROPTITLE = 0x00000001;
constexpr DWORD PSH_USEHICON = 0x00000002;
constexpr DWORD PSH_USEICONID = 0x00000004;
constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_USECALLBACK = 0x00000100;
constexpr DWORD PSH_USEPSTARTPAGE = 0x00000800;
constexpr DWORD PSH_NOCONTEXTHELP = 0x02000000;

// Page flags.
constexpr DWORD PSP_DEFAULT = 0x00000000;
constexpr DWORD PSP_DLGINDIRECT = 0x00000001;
constexpr DWORD PSP_USEHICON = 0x00000002;
constexpr DWORD PSP_USEICONID = 0x00000004;
constexpr DWORD PSP_USETITLE = 0x00000008;

// Sheet callback messages.
constexpr UINT PSCB_INITIALIZED = 1;
constexpr UINT PSCB_PRECREATE = 2;

// Page notifications (WM_NOTIFY, lParam a PSHNOTIFY).
constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};

INT_PTR WINAPI PropertySheetA(LPCPROPSHEETHEADERA lppsph);
