// The post-process's per-row work in SIMD (Google Highway, the widest vectors the CPU has): rows
// are runs of 8-bit channels, four a pixel, and every channel is computed alike, with the
// per-channel constants laid across the lanes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace driftglow::render {

// Three taps of one side of the horizontal blur, over runs of channels: tap k reads the channel
// offsets[k] away and the one a pixel (4 channels) further, weighted 1 - between[k] and
// between[k], times weights[k].
struct BlurTaps {
    std::ptrdiff_t offsets[3];
    float weights[3];
    float between[3];
};

// Whether any of `count` 8-bit channels is not zero.
bool anyLit(const std::uint8_t* channels, std::size_t count);

// One side of the horizontal blur rounded to 8 bits, plus the other side's, saturated: `count`
// channels into out. `row` is read as far before it and after its end as the taps reach, plus
// one vector; it must be zero there.
void blurRow(const std::uint8_t* row, std::size_t count, const BlurTaps& left, const BlurTaps& right,
             std::uint8_t* out);

// What one row of the second sweep reads: for each side of the vertical blur and each tap the
// two rows of the horizontal sum it reads, and the layers at this row (the strand mask's value in
// the low byte of each pixel's word, for all four channels).
struct ComposeRowInputs {
    const std::uint8_t* up[3][2];
    const std::uint8_t* down[3][2];
    const std::uint8_t* strandMask;
    const std::uint8_t* strandGlow;
    const std::uint8_t* bodiesFront;
    const std::uint8_t* bodiesBack;
    const std::uint8_t* particles;
};

// The row's constants: the vertical taps' weights, the background gradient per channel (blue,
// green, red, alpha) and the particles' weight.
struct ComposeRowConstants {
    float upWeights[3], upBetween[3];
    float downWeights[3], downBetween[3];
    float gradient[4];
    float particleWeight;
};

// The vertical blur, the layer merge, the glow added and the composite: `count` channels (a
// multiple of 4) into out, which may be the row of the back faces (each vector is read before it
// is written). Without `glow` the horizontal sum's rows are taken as black and not read.
void composeRow(const ComposeRowInputs& in, const ComposeRowConstants& constants, std::size_t count, bool glow,
                std::uint8_t* out);

}  // namespace driftglow::render
