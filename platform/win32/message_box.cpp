// MessageBoxA until real dialogs arrive: the box goes to stderr and into the layer's record.
#include "platform/win32/message_box.h"

#include <cstdio>

#include "platform/win32/layer_state.h"

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    // Windows shows "Error" when no caption is given.
    const char* caption = lpCaption ? lpCaption : "Error";
    const char* text = lpText ? lpText : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    driftglow::win32::layerState().messageBoxes.push_back({hWnd, text, caption, uType});
    return IDOK;
}
