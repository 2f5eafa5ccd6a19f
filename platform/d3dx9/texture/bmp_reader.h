// Decodes Windows BMP files held in memory into 32-bit pixels for the texture loader.
// Pure CPU code with no device behind it, so the fuzzer and the tests can drive it directly.
// Understood: 8-bit palettised, 24-bit and 32-bit uncompressed pictures (32-bit also with
// bit-field masks), bottom-up or top-down, with any info header of 40 bytes or more.
#pragma once

#include "platform/win32/win_types.h"

#include <cstddef>
#include <vector>

namespace driftglow::d3dx9 {

// A decoded picture: rows top first, each pixel 0xAARRGGBB.
struct BmpImage {
    UINT width = 0;
    UINT height = 0;
    // Only 32-bit files with an alpha mask carry alpha; every other pixel's alpha is 0xFF.
    bool hasAlpha = false;
    std::vector<DWORD> pixels;
};

// Largest width or height accepted; a larger header counts as malformed.
constexpr UINT kMaxBmpDimension = 16384;

// S_OK with the picture, or D3DXERR_INVALIDDATA for anything truncated, oversized or not
// understood (the picture is then left empty).
HRESULT DecodeBmp(const void* data, std::size_t size, BmpImage& image);

}  // namespace driftglow::d3dx9
