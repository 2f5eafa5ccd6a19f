// BMP decoding: header checks first (every size and offset against the buffer, in 64-bit
// arithmetic), then one pass over the rows. Nothing is allocated before the pixel data is known
// to be present, so a lying header cannot make us reserve more than the file could hold.
#include "texture/bmp_reader.h"

#include "platform/d3dx9/d3dx9_errors.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace driftglow::d3dx9 {
namespace {

// Turns the bytes of a BMP into pixels with the top row first. DecodeBmp reads the header through
// ByteReader, whose accessors check nothing, so a Has call must cover each read beforehand. 8-bit
// pixels then go through the palette, 24-bit ones are packed directly and 32-bit ones pass through
// the channel masks that ReadMasks set up. The picture is built in a local and moved to the caller
// after the last row, so an error found among the pixels still leaves the caller's picture empty.
constexpr std::size_t kFileHeaderSize = 14;
constexpr DWORD kMinInfoHeaderSize = 40;
constexpr DWORD kBitfieldsHeaderSize = 52;  // the three colour masks are part of the header
constexpr DWORD kAlphaMaskHeaderSize = 56;
constexpr DWORD kCompressionRgb = 0;
constexpr DWORD kCompressionBitfields = 3;

// A view of bytes it does not own. Values are put together byte by byte as little-endian, so
// neither alignment nor the host's byte order matters.
class ByteReader {
public:
    ByteReader(const BYTE* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    // Subtracts instead of adding, so huge values cannot wrap: with 100 bytes, offset 90 and count
    // 20 fail because 20 > 10.
    bool Has(std::uint64_t offset, std::uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
    WORD U16(std::size_t offset) const { return static_cast<WORD>(bytes_[offset] | (bytes_[offset + 1] << 8)); }
    DWORD U32(std::size_t offset) const {
        return static_cast<DWORD>(bytes_[offset]) | (static_cast<DWORD>(bytes_[offset + 1]) << 8) |
               (static_cast<DWORD>(bytes_[offset + 2]) << 16) | (static_cast<DWORD>(bytes_[offset + 3]) << 24);
    }
    const BYTE* At(std::size_t offset) const { return bytes_ + offset; }

private:
    const BYTE* bytes_;
    std::size_t size_;
};

// One colour channel of a bit-field pixel: where it sits and how to widen it to 8 bits.
class ChannelMask {
public:
    // False for a mask whose bits are not contiguous.
    bool Set(DWORD mask) {
        mask_ = mask;
        // A zero mask means an absent channel and is accepted; Extract then returns 0.
        if (mask == 0) {
            return true;
        }
        shift_ = static_cast<unsigned>(std::countr_zero(mask));
        const DWORD bits = mask >> shift_;
        // Adding 1 to an unbroken run of ones clears all of them: 0111 & 1000 is 0. A gap leaves a
        // common bit: 0101 & 0110 is 0100.
        if ((bits & (bits + 1)) != 0) {
            return false;
        }
        max_ = bits;
        return true;
    }
    bool Present() const { return mask_ != 0; }
    DWORD Extract(DWORD pixel) const {
        if (mask_ == 0) {
            return 0;
        }
        // 64 bits, because a wide mask times 255 would overflow 32.
        const std::uint64_t value = (pixel & mask_) >> shift_;
        // Scales to 0..255, and adding half of max_ rounds to nearest. In a 5-bit channel 31
        // becomes 255, and 16 becomes (4080 + 15) / 31 = 132.
        return static_cast<DWORD>((value * 255 + max_ / 2) / max_);
    }

private:
    DWORD mask_ = 0;
    unsigned shift_ = 0;
    DWORD max_ = 1;
};

struct Masks {
    ChannelMask red, green, blue, alpha;
};

// Each argument must be at most 0xFF, or it spills into the channel above.
DWORD Argb(DWORD a, DWORD r, DWORD g, DWORD b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Reads the bit-field masks of a 32-bit picture; false when they are unusable.
bool ReadMasks(const ByteReader& reader, DWORD infoSize, DWORD compression, Masks& masks, bool& hasAlpha) {
    hasAlpha = false;
    // Fixed layout without alpha: the fourth byte of each pixel is ignored, even when a longer
    // header has an alpha mask.
    if (compression == kCompressionRgb) {
        return masks.red.Set(0x00FF0000u) && masks.green.Set(0x0000FF00u) && masks.blue.Set(0x000000FFu);
    }
    // With the 40-byte header the three masks follow it; longer headers hold them inside.
    const std::size_t maskOffset = kFileHeaderSize + kMinInfoHeaderSize;
    if (!reader.Has(maskOffset, 12)) {
        return false;
    }
    if (!masks.red.Set(reader.U32(maskOffset)) || !masks.green.Set(reader.U32(maskOffset + 4)) ||
        !masks.blue.Set(reader.U32(maskOffset + 8))) {
        return false;
    }
    // The alpha mask at byte 66 lies inside a header this long, which DecodeBmp has already
    // checked to be present.
    if (infoSize >= kAlphaMaskHeaderSize) {
        if (!masks.alpha.Set(reader.U32(maskOffset + 12))) {
            return false;
        }
        hasAlpha = masks.alpha.Present();
    }
    return true;
}

}  // namespace

HRESULT DecodeBmp(const void* data, std::size_t size, BmpImage& image) {
    image = BmpImage{};
    if (data == nullptr) {
        return D3DXERR_INVALIDDATA;
    }
    const ByteReader reader(static_cast<const BYTE*>(data), size);
    // The 4 extra bytes cover the info header's size field, read just below.
    if (!reader.Has(0, kFileHeaderSize + 4) || reader.U16(0) != 0x4D42u) {  // "BM"
        return D3DXERR_INVALIDDATA;
    }
    const DWORD pixelOffset = reader.U32(10);
    const DWORD infoSize = reader.U32(kFileHeaderSize);
    // At least 40 bytes of info header are present from here on, so the fixed reads up to byte 50
    // need no checks of their own.
    if (infoSize < kMinInfoHeaderSize || !reader.Has(kFileHeaderSize, infoSize)) {
        return D3DXERR_INVALIDDATA;
    }
    const auto width = static_cast<std::int32_t>(reader.U32(18));
    const auto signedHeight = static_cast<std::int32_t>(reader.U32(22));
    const WORD planes = reader.U16(26);
    const WORD bitCount = reader.U16(28);
    const DWORD compression = reader.U32(30);
    const DWORD coloursUsed = reader.U32(46);

    const bool topDown = signedHeight < 0;
    // Widened before negating, since the lowest 32-bit value has no positive counterpart.
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(signedHeight) : signedHeight;
    if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(width) > kMaxBmpDimension ||
        static_cast<std::uint64_t>(height) > kMaxBmpDimension || planes != 1) {
        return D3DXERR_INVALIDDATA;
    }
    const bool bitfields = compression == kCompressionBitfields;
    if (!(compression == kCompressionRgb || (bitfields && bitCount == 32)) ||
        !(bitCount == 8 || bitCount == 24 || bitCount == 32)) {
        return D3DXERR_INVALIDDATA;
    }
    // Masks that follow the header push the pixels back: with a 40-byte header they may start at
    // byte 66 at the earliest.
    if (bitfields && infoSize < kBitfieldsHeaderSize && pixelOffset < kFileHeaderSize + infoSize + 12) {
        return D3DXERR_INVALIDDATA;
    }

    // Rows are padded to 4 bytes: 3 pixels of 24 bits take 9 bytes, and (72 + 31) / 32 * 4 gives
    // 12.
    const std::uint64_t rowStride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    if (pixelOffset < kFileHeaderSize + infoSize ||
        !reader.Has(pixelOffset, rowStride * static_cast<std::uint64_t>(height))) {
        return D3DXERR_INVALIDDATA;
    }

    DWORD palette[256] = {};
    DWORD paletteSize = 0;
    Masks masks;
    bool hasAlpha = false;
    if (bitCount == 8) {
        // Zero in the header stands for the full 256 entries.
        paletteSize = coloursUsed == 0 ? 256 : coloursUsed;
        const std::size_t paletteOffset = kFileHeaderSize + infoSize;
        // The limit protects the palette array and also keeps paletteSize * 4 from wrapping.
        if (paletteSize > 256 || !reader.Has(paletteOffset, paletteSize * 4)) {
            return D3DXERR_INVALIDDATA;
        }
        for (DWORD i = 0; i < paletteSize; ++i) {
            const BYTE* entry = reader.At(paletteOffset + i * 4);  // blue, green, red, reserved
            palette[i] = Argb(0xFF, entry[2], entry[1], entry[0]);
        }
    } else if (bitCount == 32 && !ReadMasks(reader, infoSize, compression, masks, hasAlpha)) {
        return D3DXERR_INVALIDDATA;
    }

    BmpImage decoded;
    decoded.width = static_cast<UINT>(width);
    decoded.height = static_cast<UINT>(height);
    decoded.hasAlpha = hasAlpha;
    decoded.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int64_t row = 0; row < height; ++row) {
        const BYTE* source = reader.At(pixelOffset + static_cast<std::size_t>(rowStride * row));
        // Bottom-up files store the last row first: with height 4, file row 0 goes to row 3.
        const std::int64_t targetRow = topDown ? row : height - 1 - row;
        DWORD* target = decoded.pixels.data() + targetRow * width;
        for (std::int32_t x = 0; x < width; ++x) {
            switch (bitCount) {
            case 8: {
                const BYTE index = source[x];
                // A palette may have fewer than 256 entries, so a pixel can name one that does not
                // exist; the whole picture is then refused.
                if (index >= paletteSize) {
                    return D3DXERR_INVALIDDATA;
                }
                target[x] = palette[index];
                break;
            }
            case 24: {
                const BYTE* pixel = source + 3 * x;
                target[x] = Argb(0xFF, pixel[2], pixel[1], pixel[0]);
                break;
            }
            // Only 32-bit pixels get here, since the header checks admit no other depth.
            default: {
                const BYTE* pixel = source + 4 * x;
                const DWORD value = static_cast<DWORD>(pixel[0]) | (static_cast<DWORD>(pixel[1]) << 8) |
                                    (static_cast<DWORD>(pixel[2]) << 16) | (static_cast<DWORD>(pixel[3]) << 24);
                const DWORD alpha = hasAlpha ? masks.alpha.Extract(value) : 0xFF;
                target[x] =
                    Argb(alpha, masks.red.Extract(value), masks.green.Extract(value), masks.blue.Extract(value));
                break;
            }
            }
        }
    }
    image = std::move(decoded);
    return S_OK;
}

}  // namespace driftglow::d3dx9
