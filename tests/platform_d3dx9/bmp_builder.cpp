// BMP writer for the tests.
#include "bmp_builder.h"

namespace driftglow::d3dx9::testing {

// Assembles a complete BMP file in memory from a BmpSpec. BuildBmp sizes one zero-filled buffer up
// front, sets the header fields through PutU16 and PutU32, then fills in the palette and the pixel
// rows. Both writers store the low byte first and overwrite in place without growing the buffer,
// so the field must already lie inside it; the reader tests call them again to alter a finished
// file.
void PutU16(std::vector<BYTE>& bytes, std::size_t offset, WORD value) {
    bytes[offset] = static_cast<BYTE>(value);
    bytes[offset + 1] = static_cast<BYTE>(value >> 8);
}

void PutU32(std::vector<BYTE>& bytes, std::size_t offset, DWORD value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<BYTE>(value >> (8 * i));
    }
}

std::vector<BYTE> BuildBmp(const BmpSpec& spec) {
    const DWORD infoSize = spec.bitfields ? 56 : 40;
    const DWORD paletteBytes = spec.bitCount == 8 ? static_cast<DWORD>(spec.palette.size()) * 4 : 0;
    const DWORD pixelOffset = 14 + infoSize + paletteBytes;
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits make 72 bits, (72 + 31) /
    // 32 = 3, hence 12 bytes for 9 bytes of colour.
    const DWORD stride = ((static_cast<DWORD>(spec.width) * spec.bitCount + 31) / 32) * 4;
    std::vector<BYTE> bytes(pixelOffset + stride * static_cast<DWORD>(spec.height), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 2, static_cast<DWORD>(bytes.size()));
    PutU32(bytes, 10, pixelOffset);
    PutU32(bytes, 14, infoSize);
    PutU32(bytes, 18, static_cast<DWORD>(spec.width));
    // A negative height marks top-down order; -2 is stored as 0xFFFFFFFE.
    PutU32(bytes, 22, static_cast<DWORD>(spec.topDown ? -spec.height : spec.height));
    PutU16(bytes, 26, 1);
    PutU16(bytes, 28, static_cast<WORD>(spec.bitCount));
    PutU32(bytes, 30, spec.bitfields ? 3 : 0);
    PutU32(bytes, 46, spec.bitCount == 8 ? static_cast<DWORD>(spec.palette.size()) : 0);
    if (spec.bitfields) {
        for (int i = 0; i < 4; ++i) {
            // The masks follow the first 40 info header bytes, 14 + 40 = 54, and end at 70,
            // exactly where the pixels of a 56-byte header begin.
            PutU32(bytes, 54 + 4 * i, spec.masks[i]);
        }
    }
    for (std::size_t i = 0; i < spec.palette.size() && spec.bitCount == 8; ++i) {
        const DWORD colour = spec.palette[i];
        bytes[14 + infoSize + 4 * i] = static_cast<BYTE>(colour);
        bytes[14 + infoSize + 4 * i + 1] = static_cast<BYTE>(colour >> 8);
        bytes[14 + infoSize + 4 * i + 2] = static_cast<BYTE>(colour >> 16);
    }
    for (int y = 0; y < spec.height; ++y) {
        // The spec lists rows top first, so bottom-up files mirror them: with height 2, row 0 goes
        // to stored row 1.
        const int storedRow = spec.topDown ? y : spec.height - 1 - y;
        BYTE* row = bytes.data() + pixelOffset + stride * static_cast<DWORD>(storedRow);
        for (int x = 0; x < spec.width; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * spec.width + x;
            switch (spec.bitCount) {
            case 8: row[x] = spec.indices[index]; break;
            case 24:
                for (int c = 0; c < 3; ++c) {
                    row[3 * x + c] = static_cast<BYTE>(spec.pixels[index] >> (8 * c));
                }
                break;
            default:
                for (int c = 0; c < 4; ++c) {
                    row[4 * x + c] = static_cast<BYTE>(spec.pixels[index] >> (8 * c));
                }
                break;
            }
        }
    }
    return bytes;
}

}  // namespace driftglow::d3dx9::testing
