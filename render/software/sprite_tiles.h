// The sprite raster's per-pixel work in SIMD (Google Highway): a tile of one sprite's samples,
// turned into 8-bit pixels and added to the target, saturating.
#pragma once

#include <cstddef>
#include <cstdint>

// A tile of a grey sprite's samples, packed row after row: per pixel, grey = the sum over
// k < planeCount of its sample in planes[k] times weights[k]; blue, green and red are grey times
// tint[0], tint[1] and tint[2], alpha is `alpha`, each rounded to 8 bits as the GPU stores it.
// The planes are read a whole vector (16 floats) past the tile's samples.
struct GreyTile {
    const float* planes[3];
    float weights[3];
    unsigned planeCount;
    float tint[3];
    float alpha;
};

// The largest tile, in pixels.
constexpr std::size_t kMaxGreyTile = 512;

// Adds the tile to `rows` rows of `columns` pixels (at most kMaxGreyTile in all), the rows
// `pitch` pixels apart, each channel saturating at 255.
void addGreyTile(const GreyTile& tile, std::size_t columns, std::size_t rows, std::uint32_t* pixels, std::size_t pitch);
