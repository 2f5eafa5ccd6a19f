// Reset when memory runs out part way through it: each allocation Reset makes fails in turn; the
// device must keep surfaces it can be reset from, and the next Reset draws at the new size.
#include "allocation_failure.h"
#include "platform/d3d9/offscreen_device.h"
#include "program_drawing.h"

namespace driftglow::d3d9::test {
namespace {

class ResetFaultTest : public ProgramDrawingTest {};

TEST_F(ResetFaultTest, ResetThatRunsOutOfMemoryAnywhereLeavesADeviceThatResetsAndDraws) {
    if (!AllocationFailureAvailable()) GTEST_SKIP() << "operator new belongs to AddressSanitizer here";
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    bool reachedTheEnd = false;
    for (long failing = 0; !reachedTheEnd && failing < 1000; ++failing) {
        D3DPRESENT_PARAMETERS parameters = OffscreenPresentParameters(32, 24);
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        FailAllocationAfter(failing);
        const HRESULT result = device_->Reset(&parameters);
        reachedTheEnd = !AllocationFailed();
        FailAllocationAfter(-1);
        EXPECT_EQ(result, reachedTheEnd ? D3D_OK : E_OUTOFMEMORY) << "allocation " << failing;

        D3DPRESENT_PARAMETERS next = OffscreenPresentParameters(40 + static_cast<UINT>(failing % 2) * 8, 30);
        ASSERT_EQ(device_->Reset(&next), D3D_OK) << "allocation " << failing;
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        const Picture pixels = readBackBuffer();
        ASSERT_EQ(pixels.width, next.BackBufferWidth) << "allocation " << failing;
        ASSERT_EQ(pixels.height, 30u);
        EXPECT_EQ(pixels.At(pixels.width - 1, 29) & 0xFFFFFFu, 0x00FF00u) << "allocation " << failing;
    }
    EXPECT_TRUE(reachedTheEnd);
}

}  // namespace
}  // namespace driftglow::d3d9::test
