// Blending and the depth test, compared with a CPU reference of the blend formula.
#include <algorithm>
#include <cmath>

#include "program_drawing.h"

namespace driftglow::d3d9::test {
namespace {

using test_support::Colour;

// Draws constant-colour quads through the device, reads pixels back and compares them with values
// worked out on the CPU. The blend tests clear to a known colour, draw one quad over it and
// compare with Factor applied to both colours. The depth tests draw a near quad and then a farther
// one, so the colour left behind tells whether the depth was tested and stored. Render states stay
// set on the shared device from one draw to the next, so their order within a test matters.
struct BlendCase {
    const char* name;
    DWORD source;
    DWORD destination;
};

// Colour factors are looked up per channel, while the alpha factors give the same number for all
// four channels. A blend value without a case records a test failure and counts as 0, so the
// comparison still runs to its end.
float Factor(DWORD blend, const Colour& source, const Colour& destination, int channel) {
    switch (blend) {
    case D3DBLEND_ZERO: return 0.0f;
    case D3DBLEND_ONE: return 1.0f;
    case D3DBLEND_SRCCOLOR: return source[channel];
    case D3DBLEND_INVSRCCOLOR: return 1.0f - source[channel];
    case D3DBLEND_SRCALPHA: return source[kAlpha];
    case D3DBLEND_INVSRCALPHA: return 1.0f - source[kAlpha];
    case D3DBLEND_DESTCOLOR: return destination[channel];
    default: ADD_FAILURE() << "no reference for blend " << blend; return 0.0f;
    }
}

class BlendTest : public ProgramDrawingTest, public ::testing::WithParamInterface<BlendCase> {};

// The pairs the frame render uses, plus the common alpha blend of text.
TEST_P(BlendTest, MatchesTheBlendFormula) {
    // These are the bytes of the clear below divided by 255, in red, green, blue, alpha order;
    // D3DCOLOR_ARGB takes the same bytes with alpha first.
    const Colour destination{0x40 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f, 0x80 / 255.0f};
    // The four values differ, so a swapped channel or an alpha used in place of a colour changes
    // the result.
    const Colour source{0.8f, 0.4f, 0.2f, 0.6f};
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0x80, 0x40, 0x80, 0xC0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, GetParam().source), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, GetParam().destination), D3D_OK);
    auto program = UseTintProgram(source[kRed], source[kGreen], source[kBlue], source[kAlpha]);
    DrawFullQuad();

    const std::uint32_t pixel = readBackBuffer().At(kWidth / 2, kHeight / 2);
    for (int channel = 0; channel < 4; ++channel) {
        // For SrcAlphaInvSrcAlpha, red is 0.8 * 0.6 + 0.251 * 0.4 = 0.580, or 148 of 255. The
        // clamp matters for OneOne, where red adds up to 204 + 64 = 268 and must saturate at 255.
        const float expected =
            std::clamp(source[channel] * Factor(GetParam().source, source, destination, channel) +
                           destination[channel] * Factor(GetParam().destination, source, destination, channel),
                       0.0f, 1.0f);
        // Alpha goes through the same factors as the colours, as no separate alpha blend is set.
        // The tolerance leaves room for rounding to bytes.
        EXPECT_NEAR(Channel(pixel, channel), expected * 255.0f, 1.5) << "channel " << channel;
    }
}

// The last two pairs both come to source times destination, reached once through each operand. The
// lambda turns the name into the test's suffix, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pairs, BlendTest,
                         ::testing::Values(BlendCase{"OneZero", D3DBLEND_ONE, D3DBLEND_ZERO},
                                           BlendCase{"OneOne", D3DBLEND_ONE, D3DBLEND_ONE},
                                           BlendCase{"SrcColorInvSrcColor", D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR},
                                           BlendCase{"SrcAlphaInvSrcAlpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                           BlendCase{"ZeroSrcColor", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
                                           BlendCase{"DestColorZero", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO}),
                         [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

class BlendDisabledTest : public ProgramDrawingTest {};

// With blending on, ZERO and ONE would keep the grey of the clear, so a red pixel proves that the
// factors were ignored. The test leaves D3DRS_ALPHABLENDENABLE alone and relies on it being off at
// the start.
TEST_F(BlendDisabledTest, WritesTheSourceWhateverTheFactors) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE), D3D_OK);
    auto program = UseTintProgram(1, 0, 0, 1);
    DrawFullQuad();
    EXPECT_EQ(readBackBuffer().At(10, 10), 0xFFFF0000u);
}

struct DepthCase {
    const char* name;
    DWORD zEnable;
    DWORD zWrite;
    std::uint32_t expected;  // after near red, then far green
};

class DepthTest : public ProgramDrawingTest, public ::testing::WithParamInterface<DepthCase> {
protected:
    // Both states are set once and hold for both draws. Without a stored depth of 0.3 the far quad
    // at 0.7 has nothing to fail against and covers the near one.
    void DrawNearThenFar() {
        ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, GetParam().zEnable), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ZWRITEENABLE, GetParam().zWrite), D3D_OK);
        auto nearProgram = UseTintProgram(1, 0, 0, 1);
        DrawFullQuad(0.3f);
        auto farProgram = UseTintProgram(0, 1, 0, 1);
        DrawFullQuad(0.7f);
    }
};

TEST_P(DepthTest, BackBuffer) {
    DrawNearThenFar();
    EXPECT_EQ(readBackBuffer().At(20, 20), GetParam().expected);
}

// A render target of the back buffer's size shares the automatic depth buffer.
TEST_P(DepthTest, RenderTargetSharesTheAutomaticDepthBuffer) {
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* level = nullptr;
    BindRenderTargetTexture(&target, &level);
    // A fatal assertion inside the helper ends just the helper, so the test has to check for it
    // before using the pointers.
    ASSERT_FALSE(HasFatalFailure());
    // Clears the new target and the depth together, so both quads start from a depth of 1.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    DrawNearThenFar();
    EXPECT_EQ(readSurface(level).At(20, 20), GetParam().expected);
    level->Release();
    target->Release();
}

// With test and write, 0.3 is stored and 0.7 fails, leaving red. Direct3D 9 neither tests nor
// writes depth when D3DRS_ZENABLE is off, whatever the write state, so green wins. Without writes
// both quads are compared with the old depth and green wins again.
INSTANTIATE_TEST_SUITE_P(States, DepthTest,
                         ::testing::Values(DepthCase{"TestAndWrite", TRUE, TRUE, 0xFFFF0000u},
                                           DepthCase{"NoTest", FALSE, TRUE, 0xFF00FF00u},
                                           DepthCase{"TestWithoutWrite", TRUE, FALSE, 0xFF00FF00u}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

class ClipDepthTest : public ProgramDrawingTest {};

// Draws with the depth test off may leave the depth buffer out of the framebuffer; what was
// written to it before must still be there, and still be tested against, when a draw turns the
// test on again, on the target it was written from or on another that shares it.
TEST_F(ClipDepthTest, DepthSurvivesTargetsAndDrawsThatDoNotUseIt) {
    // Held so that the back buffer can be bound again after the other target.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, TRUE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE), D3D_OK);
    {
        auto nearRed = UseTintProgram(1, 0, 0, 1);
        DrawFullQuad(0.3f);
    }
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* level = nullptr;
    BindRenderTargetTexture(&target, &level);
    ASSERT_FALSE(HasFatalFailure());
    // At 0.9 the blue quad lies behind the stored 0.3, so it shows up just because the test is
    // off. It must not store its own depth either.
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, FALSE), D3D_OK);
    {
        auto blue = UseTintProgram(0, 0, 1, 1);
        DrawFullQuad(0.9f);
    }
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, TRUE), D3D_OK);
    {
        // 0.5 lies between the two earlier depths: it passes if 0.3 was lost or replaced by 0.9,
        // and fails if 0.3 is still there.
        auto fartherGreen = UseTintProgram(0, 1, 0, 1);
        DrawFullQuad(0.5f);
    }
    EXPECT_EQ(readSurface(level).At(20, 20), 0xFF0000FFu) << "the other target, behind the near quad";
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), D3D_OK);
    {
        auto fartherGreen = UseTintProgram(0, 1, 0, 1);
        DrawFullQuad(0.7f);
    }
    EXPECT_EQ(readBackBuffer().At(20, 20), 0xFFFF0000u) << "behind the near quad";
    {
        // A nearer quad must still pass; otherwise a test that rejects everything would satisfy
        // the checks above.
        auto nearerWhite = UseTintProgram(1, 1, 1, 1);
        DrawFullQuad(0.1f);
    }
    EXPECT_EQ(readBackBuffer().At(20, 20), 0xFFFFFFFFu) << "in front of it";
    level->Release();
    target->Release();
    backBuffer->Release();
}



// Clip-space depth runs from 0 to 1 as in Direct3D: z below 0 is clipped, z = 0 is drawn.
TEST_F(ClipDepthTest, DepthRangeIsZeroToOne) {
    // With the depth test off, clipping alone decides whether a quad appears. A clip range of -1
    // to 1 would let the quad at -0.5 through.
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, FALSE), D3D_OK);
    auto program = UseTintProgram(1, 1, 1, 1);
    DrawFullQuad(-0.5f);
    EXPECT_EQ(readBackBuffer().At(20, 20), 0u);
    DrawFullQuad(0.0f);
    EXPECT_EQ(readBackBuffer().At(20, 20), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace driftglow::d3d9::test
