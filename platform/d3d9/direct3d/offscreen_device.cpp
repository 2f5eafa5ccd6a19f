// Off-screen devices for tools, tests and benchmarks.
#include "platform/d3d9/offscreen_device.h"

#include <cstdint>

namespace {

// Headless devices need a window handle only as a name; nothing is drawn into it.
const HWND kOffscreenWindow = reinterpret_cast<HWND>(std::uintptr_t{0x5000});

}  // namespace

// Fields not set here stay zero, which means no multisampling and no flags. Callers can adjust the
// result before passing it to CreateOffscreenDevice.
D3DPRESENT_PARAMETERS OffscreenPresentParameters(UINT width, UINT height) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = kOffscreenWindow;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return parameters;
}

// Takes any failure of the HAL query as a software renderer, since GetDeviceCaps succeeds only for
// the type on offer. The pointer must not be null, which CreateOffscreenDevice checks before
// calling.
D3DDEVTYPE OffscreenDeviceType(IDirect3D9* direct3D) {
    D3DCAPS9 caps{};
    return SUCCEEDED(direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps)) ? D3DDEVTYPE_HAL : D3DDEVTYPE_SW;
}

HRESULT CreateOffscreenDevice(IDirect3D9* direct3D, D3DPRESENT_PARAMETERS& parameters, IDirect3DDevice9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (direct3D == nullptr) return D3DERR_INVALIDCALL;
    // Software vertex processing passes CreateDevice's flag check for HAL and SW alike, so the
    // same flags serve either renderer.
    return direct3D->CreateDevice(0, OffscreenDeviceType(direct3D), parameters.hDeviceWindow,
                                  D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, device);
}
