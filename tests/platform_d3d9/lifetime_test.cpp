// Lost devices, Reset and exact reference counting.
#include <cstring>

#include "platform/d3d9/offscreen_device.h"
#include "platform/display/testing.h"
#include "program_drawing.h"

namespace driftglow::d3d9::test {
namespace {

// Drives the device through refused, failed and successful resets and through loss, and checks the
// reference counts that its objects report. The fixture hands over a device with a scene open, so
// tests that reset or present end the scene first and begin one again as their last step.
// Interface pointers obtained on the way are counted references, and some of them block a Reset
// until they are released. The counts are compared with a base taken at the start of the test,
// which keeps them independent of what the fixture holds.
class LifetimeTest : public ProgramDrawingTest {
protected:
    // The device's count as AddRef/Release report it.
    ULONG DeviceCount() {
        // Release returns the count after its own decrement, so the pair reports the count as it
        // was before the call.
        device_->AddRef();
        return device_->Release();
    }
};

TEST_F(LifetimeTest, ResetRefusesWhileADefaultPoolTextureLives) {
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &target, nullptr),
              D3D_OK);
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(32, 24);
    // The refused call is not without effect: the device now reports that it needs a reset, until
    // one succeeds.
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    target->Release();
    // The same parameters work once the texture is gone, so the live resource was the reason for
    // the refusal.
    EXPECT_EQ(device_->Reset(&parameters), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
}

TEST_F(LifetimeTest, ResetRefusesWhileTheBackBufferIsHeld) {
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    // The returned pointer is a reference the caller owns, and it alone is enough to block the
    // Reset below.
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(kWidth, kHeight);
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL);
    backBuffer->Release();
    EXPECT_EQ(device_->Reset(&parameters), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
}

TEST_F(LifetimeTest, ResetKeepsManagedContentsAndResizesTheBackBuffer) {
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    // The values are compared byte by byte after the Reset, without tolerance, as nothing may
    // convert them.
    const float values[4] = {1.5f, -2.0f, 3.25f, 8.0f};
    IDirect3DVertexBuffer9* buffer = MakeBuffer(values, sizeof values);
    // Bound resources and states do not survive Reset; the buffer's contents do.
    ASSERT_EQ(device_->SetStreamSource(0, buffer, 0, 16), D3D_OK);
    // Differs from the Direct3D default, D3DCULL_CCW, so finding the default afterwards shows that
    // Reset restored it.
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(40, 30);
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);

    void* data = nullptr;
    // The test's own reference keeps the buffer usable across the Reset, although its binding to
    // stream 0 is gone.
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(data, values, sizeof values), 0);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    IDirect3DVertexBuffer9* bound = nullptr;
    UINT offset = 1;
    UINT stride = 1;
    ASSERT_EQ(device_->GetStreamSource(0, &bound, &offset, &stride), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    DWORD cull = 0;
    ASSERT_EQ(device_->GetRenderState(D3DRS_CULLMODE, &cull), D3D_OK);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));

    IDirect3DSurface9* backBuffer = nullptr;
    // Fetched after the Reset, since a reference held across it would have made it fail. The sizes
    // show that colour and depth surfaces were both made anew at 40 pixels wide.
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 40u);
    EXPECT_EQ(desc.Height, 30u);
    backBuffer->Release();
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device_->GetDepthStencilSurface(&depth), D3D_OK);
    ASSERT_EQ(depth->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 40u);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    depth->Release();
    buffer->Release();
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
}

TEST_F(LifetimeTest, LostDeviceBecomesResettable) {
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    // The device passes through three states: lost, where Present and Reset both fail with
    // D3DERR_DEVICELOST; resettable, where TestCooperativeLevel returns D3DERR_DEVICENOTRESET; and
    // working again after a successful Reset.
    testing::MakeDeviceLost(device_);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(kWidth, kHeight);
    // Reset cannot bring back a device that is still lost, so a caller has to wait for
    // D3DERR_DEVICENOTRESET before trying.
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_DEVICELOST);
    testing::MakeDeviceResettable(device_);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Reset(&parameters), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
}

TEST_F(LifetimeTest, ScriptedModeFailsCreationAndReset) {
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    // The scripted failure names a size and format, and the parameters below ask for the same
    // size. It applies to creating a second device as well as to resetting the first.
    testing::FailDeviceCreation(32, 24, D3DFMT_A8R8G8B8, D3DERR_OUTOFVIDEOMEMORY);
    D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(32, 24);
    IDirect3DDevice9* second = nullptr;
    EXPECT_EQ(direct3d_->CreateDevice(0, D3DDEVTYPE_SW, parameters.hDeviceWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                      &parameters, &second),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_OUTOFVIDEOMEMORY);
    testing::ClearDeviceCreationFailures();
    // Once the script is cleared the same request succeeds, so the failed Reset left the device
    // able to recover.
    EXPECT_EQ(device_->Reset(&parameters), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
}

TEST_F(LifetimeTest, PresentKeepsTheFrameForItsWindow) {
    // The alpha of 0 is deliberate: the presented frame must still come out opaque.
    auto program = UseTintProgram(0, 0, 1, 0);
    DrawFullQuad();
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    // Asks for the parameters again just to learn the window, which relies on each call naming the
    // same one.
    const HWND window = OffscreenPresentParameters(kWidth, kHeight).hDeviceWindow;
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const std::optional<display::Frame> frame = display::testing::LastFrame(window);
    // Checked with a fatal assertion because the lines below look inside the optional.
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, kWidth);
    EXPECT_EQ(frame->height, kHeight);
    // Blue, and opaque on screen whatever the back buffer's alpha.
    EXPECT_EQ(frame->pixels[kWidth * 10 + 10], 0xFF0000FFu);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
}

TEST_F(LifetimeTest, ReferenceCountsAreExact) {
    const ULONG base = DeviceCount();
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the full mipmap chain: 8, 4, 2 and 1 pixels, hence four levels.
    ASSERT_EQ(device_->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    EXPECT_EQ(DeviceCount(), base + 1) << "a resource holds its device";
    EXPECT_EQ(texture->AddRef(), 2u);
    EXPECT_EQ(texture->Release(), 1u);

    // Level surfaces count on their texture.
    IDirect3DSurface9* level = nullptr;
    // The level adds one to the texture's count of 1, so AddRef then reports 3. GetContainer adds
    // another, and releasing the container and then the level returns 2 and 1, both of them counts
    // of the texture.
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 3u);
    EXPECT_EQ(texture->Release(), 2u);
    IDirect3DTexture9* container = nullptr;
    ASSERT_EQ(level->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&container)), D3D_OK);
    EXPECT_EQ(container, texture);
    EXPECT_EQ(container->Release(), 2u);
    EXPECT_EQ(level->Release(), 1u);

    // Bindings do not show in the count, but keep a released texture alive until unbound.
    ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 2u);
    EXPECT_EQ(texture->Release(), 1u);
    // Taken before the last public reference goes. The count can drop to 0, and the device's count
    // back to its base, while the binding still keeps the objects alive.
    const long live = testing::LiveObjectCount();
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(DeviceCount(), base);
    EXPECT_EQ(testing::LiveObjectCount(), live);
    ASSERT_EQ(device_->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(testing::LiveObjectCount(), live - 5) << "the texture and its four level surfaces";

    // The back buffer counts on the device.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    EXPECT_EQ(DeviceCount(), base + 1);
    // The back buffer passes its counting on to the device, so its Release returns the device's
    // count.
    EXPECT_EQ(backBuffer->Release(), base);

    // QueryInterface answers for the published ids only.
    IUnknown* unknown = nullptr;
    EXPECT_EQ(device_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown->Release(), base);
    // Starts as a non-null value so that the check below can tell that the failed query wrote
    // null.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(device_->QueryInterface(IID_IDirect3DTexture9, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

TEST_F(LifetimeTest, DeclarationsAndFvfCodesCountLikeResources) {
    const ULONG base = DeviceCount();
    // The end marker counts as an element, so the declaration reports two.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    EXPECT_EQ(DeviceCount(), base + 1);
    UINT count = 0;
    // A null array asks for the number of elements alone.
    ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(declaration->Release(), 0u);
    // A declaration made for an FVF code belongs to the device and holds no reference on it.
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1), D3D_OK);
    EXPECT_EQ(DeviceCount(), base);
    DWORD fvf = 0;
    ASSERT_EQ(device_->GetFVF(&fvf), D3D_OK);
    EXPECT_EQ(fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
}

}  // namespace
}  // namespace driftglow::d3d9::test
