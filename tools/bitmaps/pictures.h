// The seven textures of the saver as 8-bit palettised pictures: the strand sprite, the bell,
// the organ ("arm") and rim textures and three marine-snow specks. Each picture is a palette
// ramp and one palette index per pixel, computed from a small formula so the build can
// regenerate them exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace driftglow::bitmaps {

struct Picture {
    std::string fileName;  // e.g. "bell.bmp"
    int width = 0;
    int height = 0;
    std::array<std::uint32_t, 256> palette{};  // 0x00RRGGBB
    std::vector<std::uint8_t> indices;         // width x height, top row first
};

// In resource order: 111 strand sprite, 113 bell, 115 arm, 116 rim, 117-119 snow specks.
std::vector<Picture> AllPictures();

// A Windows BMP: 14-byte file header, 40-byte info header, 256-entry palette, pixels from offset
// 1078, bottom row first, uncompressed. Rows need no padding at the widths used here.
std::vector<std::uint8_t> EncodeBmp(const Picture& picture);

}  // namespace driftglow::bitmaps
