// The glow post-process on the CPU, from the layers to the back buffer in two sweeps: the
// horizontal blur of the glow source (both sides and their sum), then per pixel the vertical
// blur of that, the layer merge, the glow added and the composite over the background gradient
// with the particles. Every intermediate is rounded to 8 bits where the GPU stores a target, so
// the result matches the sixteen-pass frame.
#pragma once

#include "render/software/pixel_target.h"
#include "render/software/post_process_rows.h"

#include <atomic>
#include <cstdint>
#include <vector>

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

    PostProcess() = default;
    ~PostProcess();
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;

    // Sizes the intermediate target; called when the back buffer's size changes.
    void resize(unsigned width, unsigned height);

    // Starts a frame's first sweep, before blurRows of any rows: the last frame's horizontal
    // sum is let go.
    void startBlur() { chunksUsed_ = 0; }
    // First sweep, rows [rowBegin, rowEnd): the horizontal blur sum of the glow source.
    void blurRows(const PixelRows& glowSource, unsigned rowBegin, unsigned rowEnd);
    // Second sweep, rows [rowBegin, rowEnd) of the back buffer (`pitch` bytes apart), after the
    // first sweep has finished every row. light: the background light in 0..1.
    void composeRows(const PostProcessLayers& layers, float light, std::uint8_t* backBuffer, std::size_t pitch,
                     unsigned rowBegin, unsigned rowEnd) const;

    // The horizontal blur sum (target 7).
    PixelTarget horizontalGlow() const;

private:
    // The stored chunk of the horizontal sum at row y, or the black row's.
    const std::uint8_t* chunkOf(long y, unsigned chunk) const;

    unsigned width_ = 0, height_ = 0;
    unsigned chunks_ = 0;  // per row
    // The horizontal sum is mostly black: only its chunks where the glow source is lit within
    // the taps' reach are stored, a row's lit chunks side by side at the store's next free
    // place (chunksUsed_), and a pixel's glow is computed only where one of the rows its
    // vertical taps read has a stored chunk. The store is mapped untouched, so that only its
    // part that frames use is resident.
    std::uint8_t* chunkStore_ = nullptr;
    std::size_t chunkStoreBytes_ = 0;
    std::atomic<std::size_t> chunksUsed_{0};
    static constexpr std::uint32_t kBlack = ~std::uint32_t{0};
    std::vector<std::uint32_t> storedChunks_;  // per row and chunk: its chunk in the store, or kBlack
    std::vector<std::uint8_t> blackRow_;       // where black chunks are read, at their place in a row
    BlurTaps left_{}, right_{}, up_{}, down_{};
};

}  // namespace driftglow::render
