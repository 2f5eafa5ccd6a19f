// A picture read back from a device, the channels of its pixels, and colours as the formulas
// that the tests hold pictures to compute them.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <array>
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

// A colour as a CPU reference computes it: channels as 0..1 floats, indexed by ChannelIndex.
using Colour = std::array<float, 4>;

// The pixel's channels as 0..1.
Colour ToColour(std::uint32_t pixel);

// What a value in [0, 1] written by a program is stored as in an 8-bit target.
int Stored(float value);

// Largest difference between the pixel and the expected colour (clamped to [0, 1]), in 8-bit steps.
int StepsApart(std::uint32_t pixel, const Colour& expected);

}  // namespace driftglow::test_support
