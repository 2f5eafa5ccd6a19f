// The font on a real device: DrawTextA lights pixels inside its rectangle in the given colour and
// none above it, keeps the device state, measures with DT_CALCRECT and survives a device reset.
#include "effect_drawing.h"

#include "platform/d3d9/testing.h"

#include <gtest/gtest.h>

namespace driftglow::d3dx9 {
namespace {

using testing::EffectDrawingTest;
using testing::Picture;
using testing::Rgb;

// Adds one font to the device of the base fixture. Each test gets its own font, created after the
// device and released before the base fixture is torn down.
class FontTest : public EffectDrawingTest {
protected:
    // A failed ASSERT in the base SetUp returns from that function only, so the device is checked
    // again before a font is made on it.
    void SetUp() override {
        EffectDrawingTest::SetUp();
        ASSERT_NE(device_, nullptr);
        // 11 points at 96 pixels per inch, as the overlay asks.
        ASSERT_EQ(D3DXCreateFontA(device_, -15, 0, FW_NORMAL, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma", &font_),
                  D3D_OK);
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed, and then there may be no font.
        if (font_ != nullptr) {
            font_->Release();
        }
        EffectDrawingTest::TearDown();
    }

    // Clears to black, draws in a scene of its own and returns the text height that DrawTextA
    // reports. The rectangle is taken by value, so the caller's stays unchanged. EXPECT is used
    // because ASSERT cannot be used in a function that returns a value.
    INT draw(const char* text, RECT rect, D3DCOLOR colour) {
        clear(0xFF000000u);
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        const INT height = font_->DrawTextA(nullptr, text, -1, &rect, DT_NOCLIP, colour);
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        return height;
    }

    LPD3DXFONT font_ = nullptr;
};

TEST_F(FontTest, DrawTextLightsPixelsInsideItsRectangleInItsColourAndNoneAbove) {
    // The rectangle is 20 rows tall, too little for two lines of this font, so the second line
    // relies on DT_NOCLIP in draw.
    const RECT rect{10, 12, kWidth - 2, 32};
    const INT height = draw("Hi\nHT", rect, 0xFFC8C8C8u);
    const Picture pixels = readBackBuffer();
    ASSERT_EQ(pixels.argb.size(), kWidth * kHeight);
    int lit = 0, exact = 0, secondLine = 0;
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            const DWORD rgb = Rgb(pixels.At(x, y));
            if (rgb == 0) {
                continue;
            }
            ++lit;
            EXPECT_GE(static_cast<LONG>(y), rect.top) << x << "," << y;
            EXPECT_GE(static_cast<LONG>(x), rect.left) << x << "," << y;
            // Grey 200 over black: every lit pixel is a grey no brighter than 200.
            const DWORD red = rgb >> 16;
            // Multiplying by 0x010101 copies one channel into all three: 200 is 0xC8 and gives
            // 0xC8C8C8. Glyph edges may be darker through partial coverage, but a tint in any
            // channel fails.
            EXPECT_EQ(rgb, red * 0x010101u) << x << "," << y;
            EXPECT_LE(red, 200u);
            exact += rgb == 0xC8C8C8u;
            // Rows from the middle of the reported height downwards belong to the second line.
            // With a height of 36, that would be row 12 + 18 = 30 and below.
            secondLine += static_cast<INT>(y) >= rect.top + height / 2;
        }
    }
    // The limits are low on purpose: they prove that glyphs were drawn, some pixels at full
    // coverage, without depending on their exact shape.
    EXPECT_GT(lit, 20);
    EXPECT_GT(exact, 3);
    EXPECT_GT(secondLine, 5) << "the line feed starts a second line";

    D3DXFONT_DESCA desc{};
    ASSERT_EQ(font_->GetDescA(&desc), D3D_OK);
    // 11 points are 11 * 96 / 72 = 14.67 pixels, rounded to 15. The negative sign asks for the
    // height of the characters and not of the cell, and it must be reported back unchanged.
    EXPECT_EQ(desc.Height, -15);
    EXPECT_STREQ(desc.FaceName, "Tahoma");

    // DT_CALCRECT writes the measured size into the rectangle, so it works on a copy. It must
    // agree with the height returned by the real draw.
    RECT measured = rect;
    EXPECT_EQ(font_->DrawTextA(nullptr, "Hi\nHT", -1, &measured, DT_CALCRECT, 0xFFFFFFFFu), height);
    EXPECT_EQ(measured.bottom - measured.top, height);
    EXPECT_GT(measured.right, measured.left);
}

TEST_F(FontTest, ColourAndCountAreHonoured) {
    const RECT rect{2, 2, kWidth, 22};
    RECT copy = rect;
    clear(0xFF000000u);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // Only the first character is drawn.
    font_->DrawTextA(nullptr, "H____", 1, &copy, DT_NOCLIP, 0xFF0000FFu);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    const Picture pixels = readBackBuffer();
    ASSERT_EQ(pixels.argb.size(), kWidth * kHeight);
    int blue = 0;
    for (UINT y = 0; y < kHeight; ++y) {
        for (UINT x = 0; x < kWidth; ++x) {
            const DWORD rgb = Rgb(pixels.At(x, y));
            if (rgb != 0) {
                // The text is pure blue over black, so red and green must stay 0 even at softened
                // glyph edges.
                EXPECT_EQ(rgb & 0xFFFF00u, 0u) << x << "," << y;
                // The text starts at x = 2 and one H of this size ends before 16. The underscores
                // would run on past that if the count of 1 were ignored.
                EXPECT_LT(x, 16u) << "nothing past the first glyph";
                blue += rgb == 0x0000FFu;
            }
        }
    }
    EXPECT_GT(blue, 3);
}

TEST_F(FontTest, DrawingLeavesTheDeviceStateAsItWas) {
    // These values are set so that any blending, culling, filtering or vertex format the text
    // drawing uses for itself shows up afterwards unless it is put back.
    ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), D3D_OK);
    ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    draw("state", RECT{0, 0, 60, 20}, 0xFFFFFFFFu);
    DWORD value = 0;
    device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    device_->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_ONE));
    device_->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CW));
    device_->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));
    device_->GetFVF(&value);
    EXPECT_EQ(value, D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // Starts as a non-null pointer that is never dereferenced, so the null below must come from
    // GetTexture. No texture was bound before the draw, so the font may not leave its own behind.
    IDirect3DBaseTexture9* texture = reinterpret_cast<IDirect3DBaseTexture9*>(this);
    device_->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(FontTest, FontSurvivesADeviceReset) {
    d3d9::testing::MakeDeviceLost(device_);
    d3d9::testing::MakeDeviceResettable(device_);
    // The same order as for an effect: the font lets go of its device resources before Reset and
    // may use the device again after OnResetDevice.
    ASSERT_EQ(font_->OnLostDevice(), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = presentation_;
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    ASSERT_EQ(font_->OnResetDevice(), D3D_OK);
    draw("H", RECT{4, 4, 40, 24}, 0xFFFFFFFFu);
    const Picture pixels = readBackBuffer();
    int lit = 0;
    for (std::uint32_t pixel : pixels.argb) {
        lit += Rgb(pixel) != 0;
    }
    EXPECT_GT(lit, 5);
}

TEST_F(FontTest, CreationChecksItsArguments) {
    // The pointer starts as non-null so that the check can tell whether a failed creation clears
    // it.
    LPD3DXFONT font = reinterpret_cast<LPD3DXFONT>(this);
    EXPECT_EQ(D3DXCreateFontA(nullptr, -15, 0, FW_NORMAL, 0, FALSE, DEFAULT_CHARSET, 0, 0, 0, "Tahoma", &font),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(D3DXCreateFontA(device_, -15, 0, FW_NORMAL, 0, FALSE, DEFAULT_CHARSET, 0, 0, 0, "Tahoma", nullptr),
              D3DERR_INVALIDCALL);
    RECT rect{0, 0, 10, 10};
    // Drawing through a sprite is refused with a height of 0. The pointer is not a real sprite, so
    // the call must turn it down without using it.
    EXPECT_EQ(font_->DrawTextA(reinterpret_cast<LPD3DXSPRITE>(this), "x", -1, &rect, 0, 0xFFFFFFFFu), 0);
}

}  // namespace
}  // namespace driftglow::d3dx9
