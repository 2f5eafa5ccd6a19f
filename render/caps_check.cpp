// capsCheck. Adapter 0's hardware device is asked first; where it has none, its software device
// (the shader-capable software renderer of machines without a GPU) answers instead. The record
// is zeroed before each query, so an adapter with neither reads as version 0 and gets both
// messages.
#include "render/caps_check.h"

#include "platform/win32/message_box.h"
#include "platform/win32/windowing.h"

namespace driftglow::render {

namespace {

constexpr DWORD kVertexShader11 = 0xFFFE0101;
constexpr DWORD kPixelShader14 = 0xFFFF0104;

void reportMissingVersion(const char* text, HWND mainWindow, bool& paintBlack) {
    paintBlack = true;
    MessageBoxA(mainWindow, text, "Error", MB_ICONHAND);
    paintBlack = false;
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
}

}  // namespace

void capsCheck(IDirect3D9* direct3D, HWND mainWindow, bool& paintBlack) {
    D3DCAPS9 caps{};
    if (direct3D != nullptr && FAILED(direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps))) {
        caps = D3DCAPS9{};
        direct3D->GetDeviceCaps(0, D3DDEVTYPE_SW, &caps);
    }
    if (caps.VertexShaderVersion < kVertexShader11) {
        reportMissingVersion(kVertexShaderMessage, mainWindow, paintBlack);
    }
    if (caps.PixelShaderVersion < kPixelShader14) {
        reportMissingVersion(kPixelShaderMessage, mainWindow, paintBlack);
    }
}

}  // namespace driftglow::render
