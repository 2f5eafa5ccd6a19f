// The two sweeps of the CPU post-process, row by row.
#include "render/software/post_process.h"

#include "render/frame_look.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace driftglow::render {

namespace {

// The background gradient at the top and bottom of the screen, in the pixels' order.
constexpr std::array<float, 4> kTop = inPixelOrder(kGradientTop);
constexpr std::array<float, 4> kBottom = inPixelOrder(kGradientBottom);
// Beyond a row's last channel, the row kernels read up to one vector of 16 floats further.
constexpr std::ptrdiff_t kVectorChannels = 16;

// The farthest a side's taps read from a pixel, in channels.
std::ptrdiff_t reachOf(const BlurTaps& taps) {
    std::ptrdiff_t reach = 0;
    for (std::ptrdiff_t offset : taps.offsets) reach = std::max(reach, std::abs(offset) + 4);
    return reach;
}

}  // namespace

BlurTaps blurSide(float step, unsigned size) {
    BlurTaps taps{};
    for (int k = 0; k < 3; ++k) {
        const float texels = static_cast<float>(k + 1) * step * static_cast<float>(size);
        const float whole = std::floor(texels);
        taps.offsets[k] = static_cast<std::ptrdiff_t>(whole);
        taps.weights[k] = kGlowBlur.weights[k];
        taps.between[k] = texels - whole;
    }
    return taps;
}

PostProcess::~PostProcess() {
    if (chunkStore_ != nullptr) munmap(chunkStore_, chunkStoreBytes_);
}

void PostProcess::resize(unsigned width, unsigned height) {
    if (width_ == width && height_ == height) return;
    width_ = width;
    height_ = height;
    chunks_ = static_cast<unsigned>((std::size_t{width} * 4 + kChunkChannels - 1) / kChunkChannels);
    storedChunks_.assign(std::size_t{chunks_} * height, kBlack);
    blackRow_.assign(std::size_t{chunks_} * kChunkChannels, 0);
    if (chunkStore_ != nullptr) munmap(chunkStore_, chunkStoreBytes_);
    // Room for every chunk of a frame; a frame of lit glow everywhere would touch it all.
    chunkStoreBytes_ = std::max<std::size_t>(1, storedChunks_.size() * kChunkChannels);
    void* store = mmap(nullptr, chunkStoreBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (store == MAP_FAILED) throw std::bad_alloc();
    chunkStore_ = static_cast<std::uint8_t*>(store);
    chunksUsed_ = 0;
    // In channels, four a pixel, for the horizontal taps; in rows for the vertical ones.
    left_ = blurSide(-kGlowBlur.horizontalStep, width);
    right_ = blurSide(kGlowBlur.horizontalStep, width);
    for (BlurTaps* taps : {&left_, &right_}) {
        for (std::ptrdiff_t& offset : taps->offsets) offset *= 4;
    }
    up_ = blurSide(-kGlowBlur.verticalStep, height);
    down_ = blurSide(kGlowBlur.verticalStep, height);
}

const std::uint8_t* PostProcess::chunkOf(long y, unsigned chunk) const {
    const std::uint8_t* black = blackRow_.data() + std::size_t{chunk} * kChunkChannels;
    if (y < 0 || y >= static_cast<long>(height_)) return black;
    const std::uint32_t stored = storedChunks_[static_cast<std::size_t>(y) * chunks_ + chunk];
    return stored == kBlack ? black : chunkStore_ + std::size_t{stored} * kChunkChannels;
}

PixelTarget PostProcess::horizontalGlow() const {
    PixelTarget sum;
    sum.resize(width_, height_);
    const std::size_t count = std::size_t{width_} * 4;
    for (unsigned y = 0; y < height_; ++y) {
        for (unsigned chunk = 0; chunk < chunks_; ++chunk) {
            const std::size_t first = std::size_t{chunk} * kChunkChannels;
            std::memcpy(reinterpret_cast<std::uint8_t*>(sum.row(y)) + first, chunkOf(y, chunk),
                        std::min(kChunkChannels, count - first));
        }
    }
    return sum;
}

// Calls run(begin, end, lit) for each run of chunks [begin, end) alike in lit(chunk), in order.
template <typename Lit, typename Run>
void forEachRun(unsigned chunks, Lit&& lit, Run&& run) {
    for (unsigned begin = 0; begin < chunks;) {
        const bool value = lit(begin);
        unsigned end = begin + 1;
        while (end < chunks && lit(end) == value) ++end;
        run(begin, end, value);
        begin = end;
    }
}

void PostProcess::blurRows(const PixelRows& glowSource, unsigned rowBegin, unsigned rowEnd) {
    const std::size_t count = std::size_t{width_} * 4;
    const std::ptrdiff_t reach = std::max(reachOf(left_), reachOf(right_));
    const std::ptrdiff_t pad = reach + kVectorChannels;
    // A chunk of the sum reads the source's chunks this many either side of its own.
    const auto reachChunks =
        static_cast<unsigned>((static_cast<std::size_t>(reach) + kChunkChannels - 1) / kChunkChannels);
    // Each lit row is copied between zeros: taps past its ends read the black border. The band's
    // rows share the copy.
    std::vector<std::uint8_t> padded(count + 2 * static_cast<std::size_t>(pad), 0);
    std::vector<std::uint8_t> sourceLit(chunks_);
    for (unsigned y = rowBegin; y < rowEnd; ++y) {
        const std::uint8_t* source = glowSource.row(y);
        for (unsigned chunk = 0; chunk < chunks_; ++chunk) {
            const std::size_t first = std::size_t{chunk} * kChunkChannels;
            sourceLit[chunk] = anyLit(source + first, std::min(kChunkChannels, count - first)) ? 1 : 0;
        }
        std::uint32_t* stored = storedChunks_.data() + std::size_t{y} * chunks_;
        std::uint32_t lit = 0;
        for (unsigned chunk = 0; chunk < chunks_; ++chunk) {
            const unsigned from = chunk - std::min(chunk, reachChunks);
            const unsigned to = std::min(chunks_, chunk + reachChunks + 1);
            const bool near =
                std::any_of(sourceLit.begin() + from, sourceLit.begin() + to, [](std::uint8_t l) { return l != 0; });
            stored[chunk] = near ? lit++ : kBlack;
        }
        if (lit == 0) continue;
        // The row's chunks are stored side by side, after those the other rows took.
        const std::size_t base = chunksUsed_.fetch_add(lit);
        if (base + lit > storedChunks_.size()) {
            // Rows blurred again without startBlur find no room: their glow is left black.
            std::fill_n(stored, chunks_, kBlack);
            continue;
        }
        std::memcpy(padded.data() + pad, source, count);
        for (unsigned chunk = 0; chunk < chunks_; ++chunk) {
            if (stored[chunk] != kBlack) stored[chunk] += static_cast<std::uint32_t>(base);
        }
        // A run of lit chunks lies side by side in the store: one blur each.
        forEachRun(
            chunks_, [&](unsigned chunk) { return stored[chunk] != kBlack; },
            [&](unsigned begin, unsigned end, bool runLit) {
                if (!runLit) return;
                const std::size_t first = std::size_t{begin} * kChunkChannels;
                blurRow(padded.data() + pad + first, std::min(count, std::size_t{end} * kChunkChannels) - first, left_,
                        right_, chunkStore_ + std::size_t{stored[begin]} * kChunkChannels);
            });
    }
}

void PostProcess::composeRows(const PostProcessLayers& layers, float light, std::uint8_t* backBuffer, std::size_t pitch,
                              unsigned rowBegin, unsigned rowEnd) const {
    const unsigned height = height_;
    const std::size_t count = std::size_t{width_} * 4;
    ComposeRowConstants constants{};
    for (int k = 0; k < 3; ++k) {
        constants.upWeights[k] = up_.weights[k];
        constants.upBetween[k] = up_.between[k];
        constants.downWeights[k] = down_.weights[k];
        constants.downBetween[k] = down_.between[k];
    }
    std::vector<std::uint8_t> glowLit(chunks_);
    for (unsigned y = rowBegin; y < rowEnd; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int c = 0; c < 4; ++c) constants.gradient[c] = (v * kBottom[c] + (1.0f - v) * kTop[c]) * light;
        constants.particleWeight = v + 0.5f;
        ComposeRowInputs in{};
        in.strandMask = layers.strandMask.row(y);
        in.strandGlow = layers.strandGlow.row(y);
        in.bodiesFront = layers.bodiesFront.row(y);
        in.bodiesBack = layers.bodiesBack.row(y);
        in.particles = layers.particles.row(y);
        // The glow where any row the vertical taps read is lit.
        std::fill(glowLit.begin(), glowLit.end(), 0);
        for (const BlurTaps* taps : {&up_, &down_}) {
            for (std::ptrdiff_t offset : taps->offsets) {
                for (long row = static_cast<long>(y) + offset; row <= static_cast<long>(y) + offset + 1; ++row) {
                    if (row < 0 || row >= static_cast<long>(height)) continue;
                    const std::uint32_t* stored = storedChunks_.data() + static_cast<std::size_t>(row) * chunks_;
                    for (unsigned chunk = 0; chunk < chunks_; ++chunk) glowLit[chunk] |= stored[chunk] != kBlack;
                }
            }
        }
        std::uint8_t* out = backBuffer + std::size_t{y} * pitch;
        // Black glow in runs of chunks; lit glow in runs where every row the taps read lies
        // side by side in the store (a row's lit chunks do) or is black.
        const auto taps = [&](unsigned chunk, ComposeRowInputs& at) {
            for (int k = 0; k < 3; ++k) {
                for (int r = 0; r < 2; ++r) {
                    at.up[k][r] = chunkOf(static_cast<long>(y) + up_.offsets[k] + r, chunk);
                    at.down[k][r] = chunkOf(static_cast<long>(y) + down_.offsets[k] + r, chunk);
                }
            }
        };
        forEachRun(
            chunks_, [&](unsigned chunk) { return glowLit[chunk] != 0; },
            [&](unsigned begin, unsigned end, bool lit) {
                for (unsigned chunk = begin; chunk < end;) {
                    ComposeRowInputs at = in;
                    unsigned next = end;
                    if (lit) {
                        taps(chunk, at);
                        for (next = chunk + 1; next < end; ++next) {
                            ComposeRowInputs following{};
                            taps(next, following);
                            const std::size_t along = std::size_t{next - chunk} * kChunkChannels;
                            bool contiguous = true;
                            for (int k = 0; k < 3; ++k) {
                                for (int r = 0; r < 2; ++r) {
                                    contiguous = contiguous && following.up[k][r] == at.up[k][r] + along &&
                                                 following.down[k][r] == at.down[k][r] + along;
                                }
                            }
                            if (!contiguous) break;
                        }
                    }
                    const std::size_t first = std::size_t{chunk} * kChunkChannels;
                    const std::size_t length = std::min(count, std::size_t{next} * kChunkChannels) - first;
                    for (const std::uint8_t** layer :
                         {&at.strandMask, &at.strandGlow, &at.bodiesFront, &at.bodiesBack, &at.particles}) {
                        *layer += first;
                    }
                    composeRow(at, constants, length, lit, out + first);
                    chunk = next;
                }
            });
    }
}

}  // namespace driftglow::render
