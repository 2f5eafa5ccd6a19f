// Builds BMP files byte by byte for the image tests: any bit depth the reader knows, either row
// order, and hooks to corrupt individual header fields.
#pragma once

#include "platform/win32/win_types.h"

#include <vector>

namespace driftglow::d3dx9::testing {

struct BmpSpec {
    int width = 4;
    int height = 2;
    int bitCount = 8;
    bool topDown = false;
    // ARGB colours per pixel, rows top first (for 8 bits: palette indices live in `indices`).
    std::vector<DWORD> pixels;
    std::vector<BYTE> indices;
    std::vector<DWORD> palette;  // ARGB; written as blue, green, red, 0
    // 32-bit only: write BI_BITFIELDS with these masks (red, green, blue, alpha) in a 56-byte header.
    bool bitfields = false;
    DWORD masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
};

std::vector<BYTE> BuildBmp(const BmpSpec& spec);

// Little-endian field writes into a built file, for the malformed cases.
void PutU16(std::vector<BYTE>& bytes, std::size_t offset, WORD value);
void PutU32(std::vector<BYTE>& bytes, std::size_t offset, DWORD value);

}  // namespace driftglow::d3dx9::testing
