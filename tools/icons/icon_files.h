// Icon file formats: PNG (through libpng) and the .ico container holding several sizes of one
// icon, each entry a PNG image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/icons/icon_art.h"

namespace driftglow::icons {

// The image as an 8-bit RGBA PNG, or nothing with a message in error.
std::vector<std::uint8_t> EncodePng(const Image& image, std::string& error);

// An .ico file: the 6-byte directory header, one 16-byte entry per image (width and height
// 0 meaning 256), then the PNG images in the order given.
std::vector<std::uint8_t> EncodeIco(const std::vector<std::vector<std::uint8_t>>& pngs, const std::vector<int>& sizes);

}  // namespace driftglow::icons
