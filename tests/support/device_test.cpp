// The drawing tests' fixture.
#include "tests/support/device_test.h"

#include "platform/d3d9/offscreen_device.h"
#include "platform/d3d9/testing.h"

#include <utility>

namespace driftglow::test_support {

// SetUp counts live objects before making the device; the destructor releases everything and
// expects the same count again.
DeviceTest::DeviceTest(UINT width, UINT height, D3DFORMAT backBufferFormat)
    : presentation_(OffscreenPresentParameters(width, height)) {
    presentation_.BackBufferFormat = backBufferFormat;
}

void DeviceTest::SetUp() {
    liveBefore_ = d3d9::testing::LiveObjectCount();
    ASSERT_TRUE(createDevice(presentation_));
}

DeviceTest::~DeviceTest() {
    releaseKept();
    // Release returns the references still held, so 0 means the device is gone. Nulling the member
    // first keeps the base destructor from releasing it a second time.
    if (device_ != nullptr) {
        EXPECT_EQ(std::exchange(device_, nullptr)->Release(), 0u) << "a test left a device reference behind";
    }
    if (direct3d_ != nullptr) {
        EXPECT_EQ(std::exchange(direct3d_, nullptr)->Release(), 0u);
    }
    EXPECT_EQ(d3d9::testing::LiveObjectCount(), liveBefore_) << "objects leaked";
}

}  // namespace driftglow::test_support
