// The BMP reader: every supported layout decodes to the expected pixels, and malformed files of
// every kind are refused with D3DXERR_INVALIDDATA.
#include "platform/d3dx9/d3dx9_errors.h"
#include "texture/bmp_reader.h"

#include "bmp_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace driftglow::d3dx9 {
namespace {

using testing::BmpSpec;
using testing::BuildBmp;
using testing::PutU16;
using testing::PutU32;

// A 3 x 2 picture (odd width, so 8- and 24-bit rows carry padding), top row first.
const std::vector<DWORD> kPicture = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF010203u};

// Five palette colours put the pixels at 14 + 40 + 5 * 4 = 74, and two rows of 4 bytes bring the
// file to 82 bytes. RefusesMalformedFiles starts from the bottom-up variant, so its cuts and
// offsets depend on this layout.
BmpSpec Palettised(bool topDown) {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bitCount = 8;
    spec.topDown = topDown;
    spec.palette = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u};
    spec.indices = {1, 2, 3, 4, 0, 1};
    return spec;
}

// The pixel list must hold six entries, one for each position of the 3 x 2 picture, because
// BuildBmp reads that many.
BmpSpec Direct(int bitCount, bool topDown, std::vector<DWORD> pixels = kPicture) {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bitCount = bitCount;
    spec.topDown = topDown;
    spec.pixels = std::move(pixels);
    return spec;
}

// One layout to build and what must come back: pixels as ARGB with the top row first, whatever the
// stored row order, and whether the file carries alpha.
struct DecodeCase {
    std::string name;
    BmpSpec spec;
    std::vector<DWORD> expected;
    bool hasAlpha;
};

TEST(BmpReader, DecodesEverySupportedLayoutTopRowFirst) {
    const std::vector<DWORD> palettisedPixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                                 0xFF808080u, 0xFF000000u, 0xFFFF0000u};
    // 32-bit without bit fields ignores the fourth byte: the picture is opaque.
    std::vector<DWORD> withStrayAlpha = kPicture;
    // Only the top byte differs from kPicture, so the result must still be 0xFF102030; a decoder
    // that copied the fourth byte would return 0x12102030.
    withStrayAlpha[0] = 0x12102030u;
    // The default masks match the ARGB layout, so these pixels must come back unchanged. The
    // second one has alpha 0 but keeps its colour, which would expose a decoder that clears
    // transparent pixels.
    BmpSpec alphaMasks =
        Direct(32, false, {0x80102030u, 0x00405060u, 0xFF708090u, 0x40A0B0C0u, 0xFFD0E0F0u, 0x01010203u});
    alphaMasks.bitfields = true;
    // Red and blue swapped by the masks (bytes stored R, G, B, A).
    BmpSpec swappedMasks =
        Direct(32, true, {0xFF302010u, 0xFF605040u, 0xFF908070u, 0xFFC0B0A0u, 0xFFF0E0D0u, 0xFF030201u});
    swappedMasks.bitfields = true;
    // With red in the low byte and blue in the third, the stored 0xFF302010 reads as red 0x10,
    // green 0x20, blue 0x30, which is the first pixel of kPicture.
    swappedMasks.masks[0] = 0x000000FFu;
    swappedMasks.masks[2] = 0x00FF0000u;
    // Without an alpha mask the pixels must come back opaque and hasAlpha false, although the
    // stored fourth byte is 0xFF.
    swappedMasks.masks[3] = 0;

    const DecodeCase cases[] = {
        {"8-bit bottom-up", Palettised(false), palettisedPixels, false},
        {"8-bit top-down", Palettised(true), palettisedPixels, false},
        {"24-bit bottom-up", Direct(24, false), kPicture, false},
        {"24-bit top-down", Direct(24, true), kPicture, false},
        {"32-bit bottom-up", Direct(32, false, withStrayAlpha), kPicture, false},
        {"32-bit top-down", Direct(32, true), kPicture, false},
        {"32-bit alpha mask", alphaMasks, alphaMasks.pixels, true},
        {"32-bit swapped masks", swappedMasks, kPicture, false},
    };
    for (const DecodeCase& c : cases) {
        const std::vector<BYTE> file = BuildBmp(c.spec);
        BmpImage image;
        // A failed decode ends the whole test here, so the checks below only ever see a decoded
        // image.
        ASSERT_EQ(DecodeBmp(file.data(), file.size(), image), S_OK) << c.name;
        EXPECT_EQ(image.width, 3u) << c.name;
        EXPECT_EQ(image.height, 2u) << c.name;
        EXPECT_EQ(image.hasAlpha, c.hasAlpha) << c.name;
        EXPECT_EQ(image.pixels, c.expected) << c.name;
    }
}

TEST(BmpReader, WidensNarrowMasksToFullRange) {
    // The full 5-bit value 0x1F must become 0xFF. Merely shifting it left by three would give
    // 0xF8, and leaving it as it is 0x1F. The empty red and green fields must stay 0, and the
    // missing alpha mask must give 0xFF.
    BmpSpec spec = Direct(32, false, std::vector<DWORD>(6, 0x0000001Fu));  // blue at its 5-bit maximum
    spec.bitfields = true;
    spec.masks[0] = 0x7C00u;
    spec.masks[1] = 0x03E0u;
    spec.masks[2] = 0x001Fu;
    spec.masks[3] = 0;
    const std::vector<BYTE> file = BuildBmp(spec);
    BmpImage image;
    ASSERT_EQ(DecodeBmp(file.data(), file.size(), image), S_OK);
    EXPECT_EQ(image.pixels[0], 0xFF0000FFu);
}

// One way to spoil a valid file; the function edits the bytes in place and may also shorten them.
struct MalformedCase {
    std::string name;
    std::function<void(std::vector<BYTE>&)> corrupt;
};

TEST(BmpReader, RefusesMalformedFiles) {
    // Each entry breaks one aspect of the 82-byte file. Some sit right at a limit: the pixel
    // offset equal to the file size leaves no pixel bytes at all, and the height 0x80000000 has no
    // positive counterpart in 32 bits. The bad index goes to byte 80, the last real pixel of the
    // second stored row; byte 81 is padding, where a 9 would not be a pixel.
    const MalformedCase cases[] = {
        {"empty", [](std::vector<BYTE>& b) { b.clear(); }},
        {"signature only", [](std::vector<BYTE>& b) { b.resize(2); }},
        {"wrong signature", [](std::vector<BYTE>& b) { b[1] = 'X'; }},
        {"file header only", [](std::vector<BYTE>& b) { b.resize(14); }},
        {"info header cut", [](std::vector<BYTE>& b) { b.resize(40); }},
        {"pixel data one byte short", [](std::vector<BYTE>& b) { b.pop_back(); }},
        {"core header", [](std::vector<BYTE>& b) { PutU32(b, 14, 12); }},
        {"info header longer than file", [](std::vector<BYTE>& b) { PutU32(b, 14, 0x7FFFFFF0u); }},
        {"zero width", [](std::vector<BYTE>& b) { PutU32(b, 18, 0); }},
        {"negative width", [](std::vector<BYTE>& b) { PutU32(b, 18, static_cast<DWORD>(-3)); }},
        {"zero height", [](std::vector<BYTE>& b) { PutU32(b, 22, 0); }},
        {"most negative height", [](std::vector<BYTE>& b) { PutU32(b, 22, 0x80000000u); }},
        {"oversized width", [](std::vector<BYTE>& b) { PutU32(b, 18, kMaxBmpDimension + 1); }},
        {"huge picture in a tiny file",
         [](std::vector<BYTE>& b) {
             // Both sides are at the limit, not above it, so this case is about the pixel data the
             // file lacks and not about the dimension check that "oversized width" covers.
             PutU32(b, 18, kMaxBmpDimension);
             PutU32(b, 22, kMaxBmpDimension);
         }},
        {"two planes", [](std::vector<BYTE>& b) { PutU16(b, 26, 2); }},
        {"4 bits per pixel", [](std::vector<BYTE>& b) { PutU16(b, 28, 4); }},
        {"16 bits per pixel", [](std::vector<BYTE>& b) { PutU16(b, 28, 16); }},
        {"run-length compression", [](std::vector<BYTE>& b) { PutU32(b, 30, 1); }},
        {"bit fields on 8 bits", [](std::vector<BYTE>& b) { PutU32(b, 30, 3); }},
        {"palette of 300 colours", [](std::vector<BYTE>& b) { PutU32(b, 46, 300); }},
        {"index beyond palette", [](std::vector<BYTE>& b) { b[b.size() - 2] = 9; }},
        {"pixel offset past the end", [](std::vector<BYTE>& b) { PutU32(b, 10, static_cast<DWORD>(b.size())); }},
        {"pixel offset inside the header", [](std::vector<BYTE>& b) { PutU32(b, 10, 20); }},
        {"pixel offset near 4 GiB", [](std::vector<BYTE>& b) { PutU32(b, 10, 0xFFFFFFF0u); }},
    };
    for (const MalformedCase& c : cases) {
        // The file is built afresh for every case, so no corruption carries over into the next.
        std::vector<BYTE> file = BuildBmp(Palettised(false));
        c.corrupt(file);
        BmpImage image;
        EXPECT_EQ(DecodeBmp(file.data(), file.size(), image), D3DXERR_INVALIDDATA) << c.name;
        // A refusal must also leave no pixels behind, even when the fault lies in the pixel data,
        // as with the index beyond the palette.
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

TEST(BmpReader, RefusesUnusableMasks) {
    // Bits 12 to 15 and 20 to 23 are set with a gap between them, so the mask is not one
    // continuous run. The loop puts it into one channel at a time, alpha included.
    const DWORD gappedMask = 0x00F0F000u;
    for (int channel = 0; channel < 4; ++channel) {
        BmpSpec spec = Direct(32, false);
        spec.bitfields = true;
        spec.masks[channel] = gappedMask;
        const std::vector<BYTE> file = BuildBmp(spec);
        BmpImage image;
        EXPECT_EQ(DecodeBmp(file.data(), file.size(), image), D3DXERR_INVALIDDATA) << "channel " << channel;
    }
    BmpImage image;
    // A null pointer must be refused even though the size claims 100 bytes.
    EXPECT_EQ(DecodeBmp(nullptr, 100, image), D3DXERR_INVALIDDATA);
}

}  // namespace
}  // namespace driftglow::d3dx9
