// Error texts: the string-table id of each code, and the message box that shows one.
#include "host/saver_host.h"

namespace driftglow::host {

namespace {

// Turns an error code into a string-table id, loads that string and shows it in a message box.
// Codes not in the table fall back to the general text.
struct ErrorTextId {
    HRESULT code;
    UINT textId;
};

// The second parameter goes unused: the entry takes its code from the named constant.
#define DRIFTGLOW_ERROR_TEXT_ENTRY(name, code, textId) {name, textId},
constexpr ErrorTextId kErrorTextIds[] = {
    DRIFTGLOW_HOST_ERRORS(DRIFTGLOW_ERROR_TEXT_ENTRY){E_FAIL, kGeneralErrorTextId},
    {E_OUTOFMEMORY, 2110},
    {D3DERR_OUTOFVIDEOMEMORY, 2111},
};
#undef DRIFTGLOW_ERROR_TEXT_ENTRY

constexpr DWORD kErrorMessageCapacity = 512;

UINT TextIdOf(HRESULT code) {
    for (const ErrorTextId& entry : kErrorTextIds) {
        if (entry.code == code) return entry.textId;
    }
    return kGeneralErrorTextId;
}

}  // namespace

BOOL SaverHost::GetErrorText(HRESULT code, char* text, DWORD capacity) {
    const UINT id = TextIdOf(code);
    // Without a buffer the call still answers whether the code has a text of its own.
    if (text != nullptr && capacity > 0) {
        const int limit = capacity > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(capacity);
        LoadStringA(nullptr, id, text, limit);
    }
    // E_FAIL is listed with the general id, so it gives FALSE just as an unlisted code does.
    return id != kGeneralErrorTextId ? TRUE : FALSE;
}

HRESULT SaverHost::ShowErrorMessage(HRESULT code) {
    char text[kErrorMessageCapacity];
    GetErrorText(code, text, kErrorMessageCapacity);
    MessageBoxA(mainWindow, text, captionText, MB_ICONERROR);
    return code;
}

}  // namespace driftglow::host
