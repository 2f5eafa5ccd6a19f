// The Direct3D object: creation and the adapter queries over the default and scripted monitors.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/context/layer_context.h"
#include "platform/testing/layer_reset.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/offscreen_device.h"
#include "platform/d3d9/testing.h"
#include "platform/display/testing.h"

namespace driftglow::d3d9::test {
namespace {

// Puts the Direct3D 9 object through creation, adapter queries and device creation, on the default
// headless monitor and on scripted ones. Tests make their own object with Direct3DCreate9,
// question it and release it, mostly checking that the last Release returns 0. Scripted monitors,
// a missing OpenGL and forced creation failures live in the layer and not in the object, so they
// must be set before the call they are to affect, and the fixture resets the layer after each
// test. Tests that need a device type ask OfferedType for it, so the same expectations run on
// software and hardware renderers.
class AdapterTest : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT has left the test body early, so tests script the layer's
    // state without undoing it themselves.
    void TearDown() override { driftglow::testing::ResetLayer(); }
    // The device type the renderer offers: SW on a software renderer, HAL otherwise.
    static D3DDEVTYPE OfferedType(IDirect3D9* direct3d) {
        D3DCAPS9 caps{};
        // Only HAL is asked for, and any failure counts as SW. CapsAndDeviceTypeFollowTheRenderer
        // is the test that holds this answer against the renderer's name.
        return SUCCEEDED(direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps)) ? D3DDEVTYPE_HAL : D3DDEVTYPE_SW;
    }
};

TEST_F(AdapterTest, CreationAcceptsBothSdkVersionsAndFailsWithoutOpenGl) {
    for (UINT version : {31u, 32u}) {
        IDirect3D9* direct3d = Direct3DCreate9(version);
        ASSERT_NE(direct3d, nullptr) << version;
        // Release returns the references that remain, so 0 shows that creation handed out exactly
        // one.
        EXPECT_EQ(direct3d->Release(), 0u);
    }
    // One below the accepted pair 31 and 32: the version is compared, not ignored.
    EXPECT_EQ(Direct3DCreate9(30), nullptr);
    // Version 31 was accepted in the loop above, so the null that follows comes from this switch.
    // It stays on until TearDown.
    display::testing::SetGlUnavailable(true);
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
}

// Scripted failures are state of the layer's context: its reset, which tests start from, ends
// them as it ends every other piece of the layer's state.
TEST_F(AdapterTest, ScriptedCreationFailuresLastUntilTheLayerContextIsReset) {
    // One attempt at the same device: a label for the failure trace, whether the context is reset
    // first, and the result wanted. The order of the rows matters, as the first needs the failure
    // still armed and the second removes it.
    struct Step {
        const char* before;
        bool resetContext;
        HRESULT expected;
    };
    const Step steps[] = {
        {"scripted", false, D3DERR_OUTOFVIDEOMEMORY},
        {"the context's reset", true, D3D_OK},
    };
    // Armed once, before the loop and for the 48 by 32 size the loop asks for, so the two attempts
    // differ only in the reset between them.
    testing::FailDeviceCreation(48, 32, D3DFMT_A8R8G8B8, D3DERR_OUTOFVIDEOMEMORY);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.before);
        if (step.resetContext) layer::Context::Current().Reset();
        // Made anew in each round, after the reset, so the second attempt uses no object from
        // before it.
        IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3d, nullptr);
        D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(48, 32);
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(CreateOffscreenDevice(direct3d, parameters, &device), step.expected);
        // The out-pointer must agree with the result: a device on D3D_OK, and still null after the
        // scripted failure.
        EXPECT_EQ(device != nullptr, step.expected == D3D_OK);
        if (device) device->Release();
        direct3d->Release();
    }
}

TEST_F(AdapterTest, DefaultHeadlessMonitor) {
    IDirect3D9* direct3d = Direct3DCreate9(31);
    ASSERT_NE(direct3d, nullptr);
    ASSERT_EQ(direct3d->GetAdapterCount(), 1u);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(direct3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Height, 768u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);

    // Both colour depths, with sizes repeated at other refresh rates.
    const UINT wide = direct3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    const UINT narrow = direct3d->GetAdapterModeCount(0, D3DFMT_R5G6B5);
    EXPECT_GE(wide, 5u);
    EXPECT_GE(narrow, 5u);
    // A 16-bit format like R5G6B5, but the monitor lists no mode in it. The method returns a bare
    // count and has no error code to give, so 0 is the whole answer.
    EXPECT_EQ(direct3d->GetAdapterModeCount(0, D3DFMT_X1R5G5B5), 0u);
    // Set when two neighbours in the list share a size but not a refresh rate, such as 800x600 at
    // 60 Hz followed by 800x600 at 75 Hz. The same two modes with another size between them would
    // not set it, so the test also relies on equal sizes being listed together.
    bool repeatedSize = false;
    D3DDISPLAYMODE previous{};
    for (UINT i = 0; i < wide; ++i) {
        ASSERT_EQ(direct3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode), D3D_OK);
        EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
        // The first mode has no neighbour before it; `previous` is still all zero then, hence the
        // test on i.
        repeatedSize |= i > 0 && mode.Width == previous.Width && mode.Height == previous.Height &&
                        mode.RefreshRate != previous.RefreshRate;
        previous = mode;
    }
    EXPECT_TRUE(repeatedSize);
    // Valid indices run from 0 to wide - 1, so the count itself is the first one refused.
    EXPECT_EQ(direct3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, wide, &mode), D3DERR_INVALIDCALL);

    EXPECT_NE(direct3d->GetAdapterMonitor(0), nullptr);
    // With one adapter, index 1 names none; the answer is a null handle because this method
    // returns no result code.
    EXPECT_EQ(direct3d->GetAdapterMonitor(1), nullptr);
    EXPECT_EQ(direct3d->Release(), 0u);
}

TEST_F(AdapterTest, IdentifierIsStableAndNamesTheRenderer) {
    D3DADAPTER_IDENTIFIER9 first{};
    D3DADAPTER_IDENTIFIER9 second{};
    // Each structure is filled by an object of its own, so equal identifiers show that the value
    // outlives the object that gave it.
    for (D3DADAPTER_IDENTIFIER9* identifier : {&first, &second}) {
        IDirect3D9* direct3d = Direct3DCreate9(31);
        ASSERT_NE(direct3d, nullptr);
        ASSERT_EQ(direct3d->GetAdapterIdentifier(0, 0, identifier), D3D_OK);
        // Aimed at the structure just filled, so a refused call that wiped it would show up in the
        // description check after the loop.
        EXPECT_EQ(direct3d->GetAdapterIdentifier(1, 0, identifier), D3DERR_INVALIDCALL);
        direct3d->Release();
    }
    EXPECT_GT(std::strlen(first.Description), 0u);
    EXPECT_TRUE(IsEqualGUID(first.DeviceIdentifier, second.DeviceIdentifier));
    const GUID zero{};
    // Both structures start zeroed and two zero GUIDs compare equal, so the comparison above
    // proves something only if the value is not zero.
    EXPECT_FALSE(IsEqualGUID(first.DeviceIdentifier, zero));
}

TEST_F(AdapterTest, CapsAndDeviceTypeFollowTheRenderer) {
    IDirect3D9* direct3d = Direct3DCreate9(31);
    ASSERT_NE(direct3d, nullptr);
    D3DADAPTER_IDENTIFIER9 identifier{};
    ASSERT_EQ(direct3d->GetAdapterIdentifier(0, 0, &identifier), D3D_OK);
    // Read from the description, which gives the offered type a second source to be checked
    // against. Only llvmpipe counts as software here, so another software renderer would fail the
    // next expectation.
    const bool software = std::strstr(identifier.Description, "llvmpipe") != nullptr;
    const D3DDEVTYPE offered = OfferedType(direct3d);
    EXPECT_EQ(offered, software ? D3DDEVTYPE_SW : D3DDEVTYPE_HAL);
    // Exactly one of HAL and SW is offered; the other must be refused for caps and for the device
    // type check alike.
    const D3DDEVTYPE other = offered == D3DDEVTYPE_HAL ? D3DDEVTYPE_SW : D3DDEVTYPE_HAL;
    D3DCAPS9 caps{};
    EXPECT_EQ(direct3d->GetDeviceCaps(0, other, &caps), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    ASSERT_EQ(direct3d->GetDeviceCaps(0, offered, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, offered);
    // Shader versions carry a fixed high word, then major and minor bytes: 0xFFFE0101 is vertex
    // shader 1.1 and 0xFFFF0104 is pixel shader 1.4. With equal high words a plain >= orders them
    // correctly.
    EXPECT_GE(caps.VertexShaderVersion, 0xFFFE0101u);
    EXPECT_GE(caps.PixelShaderVersion, 0xFFFF0104u);
    // Checked in both directions: the bit must be set for HAL and clear for SW.
    EXPECT_EQ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0, offered == D3DDEVTYPE_HAL);
    EXPECT_EQ(direct3d->CheckDeviceType(0, other, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3d->Release(), 0u);
}

// One question to CheckDeviceType with its answer. The name becomes the suffix of the test's name,
// so it must be unique in the table and hold only letters, digits and underscores.
struct FormatCase {
    const char* name;
    D3DFORMAT adapterFormat;
    D3DFORMAT backBufferFormat;
    BOOL windowed;
    HRESULT expected;
};

class DeviceTypeCheckTest : public AdapterTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DeviceTypeCheckTest, AgainstTheDefaultMonitor) {
    IDirect3D9* direct3d = Direct3DCreate9(31);
    ASSERT_NE(direct3d, nullptr);
    // The device type is always the offered one, so only the formats and the windowed flag can
    // decide the result.
    EXPECT_EQ(direct3d->CheckDeviceType(0, OfferedType(direct3d), GetParam().adapterFormat, GetParam().backBufferFormat,
                                        GetParam().windowed),
              GetParam().expected);
    direct3d->Release();
}

// Full screen, the adapter format needs listed modes and the back buffer must match it, alpha
// aside. Windowed, the adapter format must be the desktop's, which is X8R8G8B8 here, while the
// back buffer may differ. So X8R8G8B8 with R5G6B5 is refused full screen and accepted windowed,
// and R5G6B5 with R5G6B5 the other way round.
INSTANTIATE_TEST_SUITE_P(
    Formats, DeviceTypeCheckTest,
    ::testing::Values(FormatCase{"FullScreen32", D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE, D3D_OK},
                      FormatCase{"FullScreen32Alpha", D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, FALSE, D3D_OK},
                      FormatCase{"FullScreen16", D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE, D3D_OK},
                      FormatCase{"FullScreenMismatch", D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, FALSE, D3DERR_NOTAVAILABLE},
                      FormatCase{"FullScreenNoModes", D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, FALSE, D3DERR_NOTAVAILABLE},
                      FormatCase{"WindowedOnDesktopFormat", D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, TRUE, D3D_OK},
                      FormatCase{"WindowedOffDesktopFormat", D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE, D3DERR_NOTAVAILABLE},
                      FormatCase{"NotADisplayFormat", D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, FALSE, D3DERR_NOTAVAILABLE}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST_F(AdapterTest, DepthStencilFormats) {
    IDirect3D9* direct3d = Direct3DCreate9(31);
    ASSERT_NE(direct3d, nullptr);
    const D3DDEVTYPE type = OfferedType(direct3d);
    for (D3DFORMAT depth : {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8}) {
        EXPECT_EQ(direct3d->CheckDeviceFormat(0, type, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth),
                  D3D_OK)
            << depth;
        EXPECT_EQ(direct3d->CheckDepthStencilMatch(0, type, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, depth), D3D_OK) << depth;
    }
    // Two real depth formats that the layer does not offer, and a colour format that is good for
    // display but not as a depth buffer.
    for (D3DFORMAT unsupported : {D3DFMT_D15S1, D3DFMT_D24X4S4, D3DFMT_X8R8G8B8}) {
        EXPECT_EQ(
            direct3d->CheckDeviceFormat(0, type, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, unsupported),
            D3DERR_NOTAVAILABLE)
            << unsupported;
    }
    EXPECT_EQ(
        direct3d->CheckDeviceFormat(0, type, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
        D3D_OK);
    // An adapter that does not exist is a bad call, unlike a format that is merely not available.
    // The format asked for is one accepted just above, as a render target on adapter 0.
    EXPECT_EQ(direct3d->CheckDeviceFormat(1, type, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3DERR_INVALIDCALL);
    direct3d->Release();
}

TEST_F(AdapterTest, ScriptedMonitorsBecomeAdapters) {
    display::Monitor first;
    first.deviceName = "\\\\.\\DISPLAY1";
    first.primary = true;
    first.rect = RECT{0, 0, 800, 600};
    first.current = display::Mode{800, 600, 60, D3DFMT_R5G6B5};
    first.modes = {{800, 600, 60, D3DFMT_R5G6B5}, {640, 480, 60, D3DFMT_R5G6B5}};
    display::Monitor detached;
    detached.deviceName = "\\\\.\\DISPLAY2";
    detached.attached = false;
    // Starts as a copy of the first monitor and then gets its own name, place and modes; the
    // attached flag is left as copied.
    display::Monitor second = first;
    second.deviceName = "\\\\.\\DISPLAY3";
    second.primary = false;
    // Begins at x 800, where the first monitor ends, and spans 2080 - 800 = 1280 pixels, the width
    // of its current mode.
    second.rect = RECT{800, 0, 2080, 1024};
    second.current = display::Mode{1280, 1024, 75, D3DFMT_X8R8G8B8};
    second.modes = {{1280, 1024, 75, D3DFMT_X8R8G8B8}};
    // Must come before Direct3DCreate9, as the object keeps the monitors it was made with. The
    // detached one sits in the middle so that adapter numbers and monitor positions part: adapter
    // 1 is the third monitor.
    display::testing::SetMonitors({first, detached, second});

    IDirect3D9* direct3d = Direct3DCreate9(31);
    ASSERT_NE(direct3d, nullptr);
    ASSERT_EQ(direct3d->GetAdapterCount(), 2u) << "a detached display is no adapter";
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(direct3d->GetAdapterDisplayMode(1, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1280u);
    EXPECT_EQ(mode.RefreshRate, 75u);
    // Modes are counted per format: both of the first monitor's modes are R5G6B5, which leaves
    // none for X8R8G8B8.
    EXPECT_EQ(direct3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 2u);
    EXPECT_EQ(direct3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 0u);
    EXPECT_NE(direct3d->GetAdapterMonitor(0), direct3d->GetAdapterMonitor(1));
    D3DADAPTER_IDENTIFIER9 a{};
    D3DADAPTER_IDENTIFIER9 b{};
    ASSERT_EQ(direct3d->GetAdapterIdentifier(0, 0, &a), D3D_OK);
    ASSERT_EQ(direct3d->GetAdapterIdentifier(1, 0, &b), D3D_OK);
    EXPECT_STREQ(b.DeviceName, "\\\\.\\DISPLAY3");
    // One renderer serves both adapters, yet their identifiers must differ.
    EXPECT_FALSE(IsEqualGUID(a.DeviceIdentifier, b.DeviceIdentifier));

    // Answers stay as they were when the object was made.
    display::testing::RestoreDefaultMonitors();
    // The default set-up has a single adapter, so 2 can only come from the monitors captured at
    // creation.
    EXPECT_EQ(direct3d->GetAdapterCount(), 2u);
    EXPECT_EQ(direct3d->Release(), 0u);
}

TEST_F(AdapterTest, FullScreenDeviceNeedsAListedMode) {
    IDirect3D9* direct3d = Direct3DCreate9(31);
    ASSERT_NE(direct3d, nullptr);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 800;
    parameters.BackBufferHeight = 600;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // A made-up non-null handle; the test creates no window behind it.
    parameters.hDeviceWindow = reinterpret_cast<HWND>(std::uintptr_t{0x6000});
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice9* device = nullptr;
    const D3DDEVTYPE type = OfferedType(direct3d);
    ASSERT_EQ(direct3d->CreateDevice(0, type, parameters.hDeviceWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              D3D_OK);
    // The count was left at 0, and CreateDevice writes back the 1 it used.
    EXPECT_EQ(parameters.BackBufferCount, 1u);
    EXPECT_EQ(device->Release(), 0u);
    // Exactly one way of processing vertices has to be named, and a pure device does not go with
    // software processing. The three values are none at all, two at once, and software with pure.
    for (DWORD flags : {DWORD{0}, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING,
                        D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE}) {
        EXPECT_EQ(direct3d->CreateDevice(0, type, parameters.hDeviceWindow, flags, &parameters, &device),
                  D3DERR_INVALIDCALL)
            << flags;
    }
    // One pixel off the 800x600 accepted above, with valid flags again, so only the missing mode
    // can cause the refusal.
    parameters.BackBufferWidth = 801;
    EXPECT_EQ(direct3d->CreateDevice(0, type, parameters.hDeviceWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              D3DERR_INVALIDCALL);
    // The variable still held the released device's address after the first creation, so null
    // shows that the failing calls cleared it.
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(direct3d->Release(), 0u);
}

// A device made on the object, its back buffer cleared to `colour`: the colour read back from it,
// or 0 when a step failed. The device is left to the caller in `device`.
D3DCOLOR ClearedColour(IDirect3D9* direct3d, D3DCOLOR colour, IDirect3DDevice9*& device) {
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(8, 8);
    // Cleared before anything can fail, so the caller may test it whatever is returned.
    device = nullptr;
    if (FAILED(CreateOffscreenDevice(direct3d, parameters, &device))) return 0;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* copy = nullptr;
    D3DCOLOR read = 0;
    // The first step that fails skips the rest and leaves the later pointers null, which is why
    // both releases below are guarded. The system-memory copy is there because GetRenderTargetData
    // needs such a target, in the same size and format as the back buffer.
    if (SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0)) &&
        SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(8, 8, parameters.BackBufferFormat, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(backBuffer, copy))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            // Element 29, which is row 3, column 5. Rows are taken as 8 pixels of 4 bytes with no
            // padding between them.
            read = static_cast<const D3DCOLOR*>(locked.pBits)[3 * 8 + 5];
            copy->UnlockRect();
        }
    }
    if (copy != nullptr) copy->Release();
    if (backBuffer != nullptr) backBuffer->Release();
    return read;
}

// The object's first device on its own thread starts from the context the object probed the
// renderer with; devices after it, or on other threads, make their own. Each draws as it should.
TEST_F(AdapterTest, DevicesDrawOnEveryThreadWhateverContextTheyStartFrom) {
    IDirect3D9* direct3d = Direct3DCreate9(31);
    ASSERT_NE(direct3d, nullptr);
    D3DCOLOR elsewhere = 0;
    // Joined at once, so `elsewhere` is read only after the thread has written it, and this device
    // is gone before the object's own thread makes its first.
    std::thread([&] {
        IDirect3DDevice9* device = nullptr;
        elsewhere = ClearedColour(direct3d, 0xFF2040A0u, device);
        if (device != nullptr) device->Release();
    }).join();
    EXPECT_EQ(elsewhere, 0xFF2040A0u) << "on another thread";
    // Both are kept alive together, so the second is made and drawn to while the first still
    // exists. Each draw uses its own colour, so a pixel from the wrong device would not match.
    IDirect3DDevice9* first = nullptr;
    IDirect3DDevice9* second = nullptr;
    EXPECT_EQ(ClearedColour(direct3d, 0xFF10C030u, first), 0xFF10C030u) << "the first on the object's thread";
    EXPECT_EQ(ClearedColour(direct3d, 0xFFE08010u, second), 0xFFE08010u) << "the second beside it";
    for (IDirect3DDevice9* device : {second, first}) {
        if (device != nullptr) device->Release();
    }
    EXPECT_EQ(direct3d->Release(), 0u);
}

}  // namespace
}  // namespace driftglow::d3d9::test
