// The headless device of the render tests.
#include "tests/render/render_device.h"

// Mesa keeps driver-wide allocations for the life of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer reads one suppression per line and drops leaks whose stack has a function or
    // module containing the text.
    return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:libgallium\nleak:swrast_dri\nleak:libLLVM\nleak:libglapi\n"
           "leak:libEGL.so\nleak:libdrm\n";
}

void RenderDeviceTest::SetUp() {
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    D3DCAPS9 caps{};
    // Falls back to the software device type where the adapter reports no hardware capabilities.
    const D3DDEVTYPE type = SUCCEEDED(direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps)) ? D3DDEVTYPE_HAL : D3DDEVTYPE_SW;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 64;
    parameters.BackBufferHeight = 48;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // Just a number in place of a window handle, as no window is created here.
    parameters.hDeviceWindow = reinterpret_cast<HWND>(std::uintptr_t{0x5000});
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(direct3D->CreateDevice(0, type, parameters.hDeviceWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              D3D_OK);
}

void RenderDeviceTest::TearDown() {
    // Null when SetUp stopped at a failed assertion, since TearDown still runs then.
    if (device) {
        // Release returns the references left, so a buffer or surface a test still holds shows up
        // here.
        EXPECT_EQ(device->Release(), 0u) << "a test left a device reference behind";
    }
    if (direct3D) direct3D->Release();
}
