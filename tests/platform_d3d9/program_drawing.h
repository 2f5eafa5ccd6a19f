// The Direct3D 9 tests' drawing on the shared device fixture: a 64x48 back buffer in a scene,
// tiny GLSL programs bound through the program binding, and vertex helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/program_binding.h"
#include "platform/d3d9/testing.h"
#include "tests/support/device_test.h"

namespace driftglow::d3d9::test {

constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;

struct Position {
    float x, y, z;
};

using test_support::Channel;
using test_support::kAlpha;
using test_support::kBlue;
using test_support::kGreen;
using test_support::kRed;
using test_support::Picture;

class ProgramDrawingTest : public test_support::DeviceTest {
protected:
    ProgramDrawingTest() : DeviceTest(kWidth, kHeight) {}
    // The device starts in a scene with the target and depth cleared; the scene ends after the test.
    void SetUp() override;
    void TearDown() override;

    // A program whose vertex stage passes POSITION0 through as clip coordinates (w = 1) and then
    // runs `vertexBody`, and whose fragment stage runs `fragmentBody` (writing `colour`). The
    // declarations go to both stages; VARYING stands for out / in.
    std::shared_ptr<Program> MakeProgram(const std::string& vertexBody, const std::string& fragmentBody,
                                         const std::string& declarations = "");
    // Uses a program that paints the uniform `tint`.
    std::shared_ptr<Program> UseTintProgram(float r, float g, float b, float a);

    // A back-buffer-sized render-target texture, its level surface bound as render target 0.
    void BindRenderTargetTexture(IDirect3DTexture9** texture, IDirect3DSurface9** level);
    // A managed vertex buffer holding `data`.
    IDirect3DVertexBuffer9* MakeBuffer(const void* data, UINT bytes);
    void DrawTriangles(const std::vector<Position>& vertices, D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST);
    void DrawFullQuad(float z = 0.5f);
    // Covers the target with `texture` from stage 0; texture coordinates run over `spread` around
    // the texture's centre (1: exactly the texture, v = 0 at the top; 0: the centre everywhere).
    void DrawTexturedQuad(IDirect3DTexture9* texture, float spread = 1.0f);
};

}  // namespace driftglow::d3d9::test
