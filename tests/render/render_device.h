// A headless Direct3D device for the render tests that need buffers, created once per test.
#pragma once

#include "platform/d3dx9/d3dx9.h"

#include <gtest/gtest.h>

class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
};
