// A render target's pixels on the CPU: 0xAARRGGBB words, top row first, as the device's 8-bit
// targets hold them. The fast frame draws its sprite layers into these and reads the GL-drawn
// body layers back into them.
#pragma once

#include "platform/d3d9/plane_allocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace driftglow::render {

struct PixelTarget {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t, PlaneAllocator<std::uint32_t>> pixels;

    void resize(unsigned w, unsigned h) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * h, 0);
    }
    std::uint32_t* row(unsigned y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* row(unsigned y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

// Rows of 0xAARRGGBB words `pitch` bytes apart, top row first, read where they lie: a
// PixelTarget's, or a locked surface's.
struct PixelRows {
    const std::uint8_t* data = nullptr;
    std::size_t pitch = 0;

    const std::uint8_t* row(unsigned y) const { return data + y * pitch; }
};

inline PixelRows rowsOf(const PixelTarget& target) {
    return {reinterpret_cast<const std::uint8_t*>(target.pixels.data()), std::size_t{target.width} * 4};
}

// Channel c (0 blue, 1 green, 2 red, 3 alpha) of a packed pixel.
inline unsigned channelOf(std::uint32_t pixel, unsigned c) { return (pixel >> (8 * c)) & 0xFFu; }

}  // namespace driftglow::render
