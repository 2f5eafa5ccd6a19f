// One picture in main memory, as presented frames and window icons are kept.
#pragma once

#include <cstdint>
#include <vector>

namespace driftglow::display {

// Rows top to bottom, each pixel 0xAARRGGBB.
struct Frame {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t> pixels;
};

}  // namespace driftglow::display
