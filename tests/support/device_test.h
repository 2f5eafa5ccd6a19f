// The fixture of the tests that draw: the shared off-screen device, made before each test with
// the back buffer the suite asks for, and released after the test and everything it declared,
// with a check that nothing was left holding the device and no object of the layer outlived it.
#pragma once

#include "tests/support/offscreen_device.h"

#include <gtest/gtest.h>

namespace driftglow::test_support {

class DeviceTest : public ::testing::Test, protected OffscreenDevice {
protected:
    DeviceTest(UINT width, UINT height, D3DFORMAT backBufferFormat = D3DFMT_A8R8G8B8);
    // Runs after the suite's own members are gone, so that what they held is released first.
    ~DeviceTest() override;

    void SetUp() override;

    // The back buffer the device was made with.
    D3DPRESENT_PARAMETERS presentation_{};

private:
    long liveBefore_ = 0;
};

}  // namespace driftglow::test_support
