// The glow post-process on the CPU, from the layers to the back buffer in two sweeps: the
// horizontal blur of the glow source (both sides and their sum), then per pixel the vertical
// blur of that, the layer merge, the glow added and the composite over the background gradient
// with the particles. Every intermediate is rounded to 8 bits where the GPU stores a target, so
// the result matches the sixteen-pass frame.
#pragma once

#include "render/software/pixel_target.h"
#include "render/software/post_process_rows.h"

#include <vector>
#include <cstdint>

namespace driftglow::render {

// The targets the second sweep reads: 0 strand mask (with its depth, as drawStrandMask leaves it:
// the mask's value in the low byte of each word), 1 strand glow, 2 and 3 the bodies' two windings,
// 14 the particles. All have the back buffer's size. The back faces may lie where the sweep
// writes: each row is read before it is written.
struct PostProcessLayers {
    PixelRows strandMask, strandGlow, bodiesFront, bodiesBack, particles;
};

// One side of the glow blur (kGlowBlur) with steps of `step` texture units, for a target `size`
// pixels across: tap k reads the pixel offsets[k] away and the next one.
BlurTaps blurSide(float step, unsigned size);

class PostProcess {
public:
    // The channels of a chunk, in which the sweeps skip black glow: 64 pixels.
    static constexpr std::size_t kChunkChannels = 256;

    // Sizes the intermediate target; called when the back buffer's size changes.
    void resize(unsigned width, unsigned height);

    // First sweep, rows [rowBegin, rowEnd): the horizontal blur sum of the glow source.
    void blurRows(const PixelRows& glowSource, unsigned rowBegin, unsigned rowEnd);
    // Second sweep, rows [rowBegin, rowEnd) of the back buffer (`pitch` bytes apart), after the
    // first sweep has finished every row. light: the background light in 0..1.
    void composeRows(const PostProcessLayers& layers, float light, std::uint8_t* backBuffer, std::size_t pitch,
                     unsigned rowBegin, unsigned rowEnd) const;

    // The horizontal blur sum (target 7).
    const PixelTarget& horizontalGlow() const { return horizontal_; }

private:
    PixelTarget horizontal_;
    // Per row of the horizontal sum and chunk of kChunkChannels channels, whether it may be lit:
    // the glow is mostly black, and where every row a pixel's vertical taps read is unlit there,
    // so is its glow.
    std::vector<std::uint8_t> litChunks_;
    unsigned chunks_ = 0;
    std::vector<std::uint8_t> zeroRow_;  // reads of the horizontal sum above or below the target
    BlurTaps left_{}, right_{}, up_{}, down_{};
};

}  // namespace driftglow::render
