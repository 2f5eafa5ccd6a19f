// A picture read back from a device, and the channels of its pixels.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace driftglow::test_support {

// 0xAARRGGBB words, top row first.
struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t At(UINT x, UINT y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

enum ChannelIndex : int { kRed = 0, kGreen = 1, kBlue = 2, kAlpha = 3 };

// Channel c of a pixel as 0..255.
inline int Channel(std::uint32_t pixel, int c) {
    constexpr int shift[4] = {16, 8, 0, 24};
    return static_cast<int>((pixel >> shift[c]) & 0xFFu);
}

// Red, green and blue of a pixel, ignoring alpha.
inline std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFFu; }

}  // namespace driftglow::test_support
