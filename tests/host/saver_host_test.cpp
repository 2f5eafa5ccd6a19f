// The host object as constructed: its defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/saver_host.h"

using driftglow::host::RunMode;
using driftglow::host::SaverHost;

namespace {

// Builds a host and runs none of its steps, then compares its public fields with the values the
// constructor must leave. Start-up code and the other host tests build on these: an untouched host
// is in Configure mode, has no windows, Direct3D object, monitors or adapters, and is not in the
// error state.
TEST(SaverHost, ConstructionDefaults) {
    const auto host = std::make_unique<SaverHost>();
    EXPECT_EQ(host->runMode, RunMode::Configure);
    EXPECT_EQ(host->windowStyle, 0x90CE0000u);
    EXPECT_EQ(host->fullScreenStyle, 0x90000000u);
    EXPECT_EQ(host->active, 1);
    EXPECT_STREQ(host->captionText, "Glimmerdeep Screensaver");
    EXPECT_EQ(host->deviceRequests.depthBitsNeeded, 16u);
    EXPECT_EQ(host->deviceRequests.stencilBitsNeeded, 0u);
    EXPECT_EQ(host->deviceRequests.fullScreenSwap, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(host->deviceRequests.windowedSwap, D3DSWAPEFFECT_COPY);
    EXPECT_FALSE(host->errors.errorPending);
    EXPECT_EQ(host->errors.errorCode, S_OK);
    EXPECT_STREQ(host->errors.errorText, "");
    EXPECT_STREQ(host->settingsKeyPath, "");
    EXPECT_EQ(host->mainWindow, nullptr);
    EXPECT_EQ(host->parentWindow, nullptr);
    EXPECT_EQ(host->direct3D, nullptr);
    EXPECT_EQ(host->devices.monitorCount, 0u);
    EXPECT_EQ(host->devices.screenDeviceCount, 0u);
    EXPECT_EQ(host->devices.adapterCount, 0u);
    // The four request flags share one expectation, so a failure says that one of them is set but
    // not which.
    EXPECT_FALSE(host->deviceRequests.referenceAllowed || host->deviceRequests.wantDepthStencil ||
                 host->deviceRequests.threadSafeDevices || host->deviceRequests.bestMonitorOnly);
    const RECT empty{};
    // Both areas must be zero in every byte, the state before any window has given them a size.
    EXPECT_EQ(std::memcmp(&host->renderArea, &empty, sizeof empty), 0);
    EXPECT_EQ(std::memcmp(&host->deviceArea, &empty, sizeof empty), 0);
}

}  // namespace
