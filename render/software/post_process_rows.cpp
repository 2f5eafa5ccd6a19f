// The post-process rows for every SIMD target Highway builds, chosen at run time. Each row is
// one loop over its vectors with every constant in a register: the loop body is inlined, and the
// row pointers and weights are copied out of the caller's structs first, since every byte the
// loop stores could otherwise alias them and force them to be read again.
#include "render/software/post_process_rows.h"

#include "render/frame_look.h"

#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/software/post_process_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace driftglow::render::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Floats = hn::ScalableTag<float>;
using Ints = hn::Rebind<std::int32_t, Floats>;
using Words = hn::Rebind<std::uint32_t, Floats>;
using Bytes = hn::Rebind<std::uint8_t, Floats>;
using Vector = hn::Vec<Floats>;

// Lanes of 8-bit channels as floats in 0..255.
HWY_INLINE Vector load(const std::uint8_t* channels) {
    return hn::ConvertTo(Floats(), hn::PromoteTo(Ints(), hn::LoadU(Bytes(), channels)));
}

// A value in 8-bit steps as the GPU stores it in a target: clamped and rounded to nearest.
HWY_INLINE Vector stored(Vector steps) {
    const Floats f;
    return hn::Floor(hn::Min(hn::Max(steps, hn::Zero(f)), hn::Set(f, 255.0f)) + hn::Set(f, 0.5f));
}

// Whole numbers 0..255 as bytes: added to 2^23, a float holds the number in its low mantissa bits.
HWY_INLINE void storeWhole(Vector whole, std::uint8_t* out) {
    const Floats f;
    hn::StoreU(hn::TruncateTo(Bytes(), hn::BitCast(Words(), whole + hn::Set(f, 8388608.0f))), Bytes(), out);
}

// The strand mask's lanes from `offset` on (a whole pixel): its words hold the mask's value in
// their low byte, which counts for all four channels of the pixel, and the depth above it.
HWY_INLINE Vector loadMask(const std::uint8_t* words, std::size_t offset) {
    const Floats f;
    if constexpr (hn::MaxLanes(f) < 4) {
        return hn::Set(f, static_cast<float>(words[offset & ~std::size_t{3}]));
    } else {
        const Ints i;
        const auto firstOfPixel = hn::IndicesFromVec(i, hn::And(hn::Iota(i, 0), hn::Set(i, ~3)));
        return hn::ConvertTo(f,
                             hn::TableLookupLanes(hn::PromoteTo(i, hn::LoadU(Bytes(), words + offset)), firstOfPixel));
    }
}

// A per-channel constant across the lanes of the vector at `offset`: lane i holds channel
// (offset + i) % 4. Vectors of four lanes or more start on whole pixels, so theirs is the same
// at every offset.
class PerChannel {
public:
    explicit PerChannel(const float (&channels)[4]) {
        for (std::size_t i = 0; i < 4; ++i) {
            HWY_ALIGN float lanes[hn::MaxLanes(Floats())];
            for (std::size_t lane = 0; lane < hn::MaxLanes(Floats()); ++lane) lanes[lane] = channels[(i + lane) % 4];
            byChannel_[i] = hn::Load(Floats(), lanes);
        }
    }
    HWY_INLINE Vector at(std::size_t offset) const {
        if constexpr (hn::MaxLanes(Floats()) < 4) return byChannel_[offset % 4];
        return byChannel_[0];
    }

private:
    Vector byChannel_[4];
};

// The six texels one side of a blur reads (tap k's two at 2k and 2k + 1), weighted w (1 - t)
// and w t.
struct SideWeights {
    explicit SideWeights(const float (&weights)[3], const float (&between)[3]) {
        for (int k = 0; k < 3; ++k) {
            texel[2 * k] = hn::Set(Floats(), weights[k] * (1.0f - between[k]));
            texel[2 * k + 1] = hn::Set(Floats(), weights[k] * between[k]);
        }
    }
    // The side's sum, stored, from the six texels' rows at `offset`.
    HWY_INLINE Vector sum(const std::uint8_t* const (&rows)[6], std::size_t offset) const {
        Vector total = load(rows[0] + offset) * texel[0];
        for (int k = 1; k < 6; ++k) total = hn::MulAdd(load(rows[k] + offset), texel[k], total);
        return stored(total);
    }
    Vector texel[6];
};

bool anyLit(const std::uint8_t* channels, std::size_t count) {
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    std::size_t offset = 0;
    auto lit = hn::Zero(d);
    for (; offset + lanes <= count; offset += lanes) lit = hn::Or(lit, hn::LoadU(d, channels + offset));
    bool any = !hn::AllTrue(d, hn::Eq(lit, hn::Zero(d)));
    for (; offset < count; ++offset) any = any || channels[offset] != 0;
    return any;
}

void blurRow(const std::uint8_t* row, std::size_t count, const BlurTaps& left, const BlurTaps& right,
             std::uint8_t* out) {
    const SideWeights leftWeights(left.weights, left.between), rightWeights(right.weights, right.between);
    const std::uint8_t* leftTexels[6];
    const std::uint8_t* rightTexels[6];
    for (int k = 0; k < 3; ++k) {
        for (int r = 0; r < 2; ++r) {
            leftTexels[2 * k + r] = row + left.offsets[k] + 4 * r;
            rightTexels[2 * k + r] = row + right.offsets[k] + 4 * r;
        }
    }
    const auto sum = [&](std::size_t offset) HWY_ATTR {
        return hn::Min(leftWeights.sum(leftTexels, offset) + rightWeights.sum(rightTexels, offset),
                       hn::Set(Floats(), 255.0f));
    };
    const std::size_t lanes = hn::Lanes(Floats());
    std::size_t offset = 0;
    for (; offset + lanes <= count; offset += lanes) storeWhole(sum(offset), out + offset);
    if (offset < count) {
        HWY_ALIGN std::uint8_t spare[hn::MaxLanes(Floats())];
        storeWhole(sum(offset), spare);
        std::memcpy(out + offset, spare, count - offset);
    }
}

// Lanes past the end of a row read a zero-padded copy of its last partial vector.
class RowTail {
public:
    void copy(const std::uint8_t* row, std::size_t offset, std::size_t count) {
        std::memset(copy_, 0, sizeof copy_);
        std::memcpy(copy_, row + offset, count - offset);
    }
    const std::uint8_t* data() const { return copy_; }

private:
    std::uint8_t copy_[hn::MaxLanes(Floats())];
};

// The rows one vector of the second sweep reads, each at the same offset.
struct ComposeRows {
    const std::uint8_t* up[6];
    const std::uint8_t* down[6];
    const std::uint8_t* strandMask;
    const std::uint8_t* strandGlow;
    const std::uint8_t* bodiesFront;
    const std::uint8_t* bodiesBack;
    const std::uint8_t* particles;
};

// The strand glow's tint, with the two 8-bit scales of the mask and the glow taken out and the
// target's scale put in.
constexpr std::array<float, 4> kTint = inPixelOrder(kStrandGlowTint);
constexpr float kTintChannels[4] = {kTint[0] / 255.0f, kTint[1] / 255.0f, kTint[2] / 255.0f, kTint[3] / 255.0f};

// One vector of the second sweep at a time, with the row's constants.
class Composer {
public:
    explicit Composer(const ComposeRowConstants& c)
        : up_(c.upWeights, c.upBetween),
          down_(c.downWeights, c.downBetween),
          gradient_(c.gradient),
          tint_(kTintChannels),
          particleWeight_(hn::Set(Floats(), c.particleWeight * (1.0f / 255.0f))) {}

    // One vector of output from `offset` on, in rows that are valid for a whole vector there;
    // without GlowLit the glow is black.
    template <bool GlowLit>
    HWY_INLINE void compose(const ComposeRows& at, std::size_t offset, std::uint8_t* to) const {
        const Floats f;
        const Vector full = hn::Set(f, 255.0f), half = hn::Set(f, 0.5f), one = hn::Set(f, 1.0f);
        Vector glow = hn::Zero(f);
        if constexpr (GlowLit) glow = hn::Min(up_.sum(at.up, offset) + down_.sum(at.down, offset), full);
        const Vector bodies = (load(at.bodiesFront + offset) + load(at.bodiesBack + offset)) * half;
        const Vector strand = loadMask(at.strandMask, offset) * load(at.strandGlow + offset) * tint_.at(offset);
        const Vector merged = stored(strand + hn::Max(bodies, strand));
        const Vector scene = hn::Min(merged + glow, full) * hn::Set(f, 1.0f / 255.0f);
        const Vector colour = hn::MulAdd(scene, half, hn::MulAdd(scene, scene, (one - scene) * gradient_.at(offset))) +
                              load(at.particles + offset) * particleWeight_;
        storeWhole(stored(colour * full), to);
    }

private:
    SideWeights up_, down_;
    PerChannel gradient_, tint_;
    Vector particleWeight_;
};

// Without glow, where no layer is lit, the frame is the background gradient. Blocks of a whole
// vector of bytes are checked at once and, where black, written from the gradient's bytes; the
// others are composed. Returns the channels done: the blocks that fit in `count`.
HWY_INLINE std::size_t composeBackground(const ComposeRows& rows, const Composer& composer, std::size_t count,
                                         std::uint8_t* out) {
    const hn::ScalableTag<std::uint8_t> d8;
    if constexpr (hn::MaxLanes(d8) < 4) {
        return 0;
    } else {
        const std::size_t block = hn::Lanes(d8), lanes = hn::Lanes(Floats());
        // The gradient's bytes: a block composed from black layers.
        HWY_ALIGN static constexpr std::uint8_t kBlack[hn::MaxLanes(d8)] = {};
        ComposeRows black{};
        for (const std::uint8_t*& row : black.up) row = kBlack;
        for (const std::uint8_t*& row : black.down) row = kBlack;
        black.strandMask = black.strandGlow = black.bodiesFront = black.bodiesBack = black.particles = kBlack;
        HWY_ALIGN std::uint8_t background[hn::MaxLanes(d8)];
        for (std::size_t i = 0; i < block; i += lanes) composer.compose<false>(black, i, background + i);
        const auto gradient = hn::Load(d8, background);
        // The strand mask counts only in the low byte of each word.
        const auto maskBytes = hn::BitCast(d8, hn::Set(hn::Repartition<std::uint32_t, decltype(d8)>(), 0xFFu));
        std::size_t offset = 0;
        for (; offset + block <= count; offset += block) {
            auto lit = hn::And(hn::LoadU(d8, rows.strandMask + offset), maskBytes);
            for (const std::uint8_t* layer : {rows.strandGlow, rows.bodiesFront, rows.bodiesBack, rows.particles})
                lit = hn::Or(lit, hn::LoadU(d8, layer + offset));
            if (hn::AllTrue(d8, hn::Eq(lit, hn::Zero(d8)))) {
                hn::StoreU(gradient, d8, out + offset);
                continue;
            }
            for (std::size_t i = 0; i < block; i += lanes) composer.compose<false>(rows, offset + i, out + offset + i);
        }
        return offset;
    }
}

template <bool GlowLit>
HWY_INLINE void composeRowWith(const ComposeRowInputs& in, const Composer& composer, std::size_t count,
                               std::uint8_t* out) {
    ComposeRows rows{};
    for (int k = 0; k < 3; ++k) {
        for (int r = 0; r < 2; ++r) {
            rows.up[2 * k + r] = in.up[k][r];
            rows.down[2 * k + r] = in.down[k][r];
        }
    }
    rows.strandMask = in.strandMask;
    rows.strandGlow = in.strandGlow;
    rows.bodiesFront = in.bodiesFront;
    rows.bodiesBack = in.bodiesBack;
    rows.particles = in.particles;

    const std::size_t lanes = hn::Lanes(Floats());
    std::size_t offset = 0;
    if constexpr (!GlowLit) offset = composeBackground(rows, composer, count, out);
    for (; offset + lanes <= count; offset += lanes) composer.compose<GlowLit>(rows, offset, out + offset);
    if (offset == count) return;
    // The last partial vector, from zero-padded copies of every row it reads.
    RowTail tails[17];
    std::size_t used = 0;
    ComposeRows at = rows;
    const auto tail = [&](const std::uint8_t*& row) {
        tails[used].copy(row, offset, count);
        row = tails[used++].data();
    };
    if constexpr (GlowLit) {
        for (const std::uint8_t*& row : at.up) tail(row);
        for (const std::uint8_t*& row : at.down) tail(row);
    }
    for (const std::uint8_t** layer :
         {&at.strandMask, &at.strandGlow, &at.bodiesFront, &at.bodiesBack, &at.particles}) {
        tail(*layer);
    }
    HWY_ALIGN std::uint8_t spare[hn::MaxLanes(Floats())];
    composer.compose<GlowLit>(at, 0, spare);
    std::memcpy(out + offset, spare, count - offset);
}

void composeRow(const ComposeRowInputs& in, const ComposeRowConstants& c, std::size_t count, bool glow,
                std::uint8_t* out) {
    const Composer composer(c);
    if (glow) {
        composeRowWith<true>(in, composer, count, out);
    } else {
        composeRowWith<false>(in, composer, count, out);
    }
}

}  // namespace driftglow::render::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace driftglow::render {

HWY_EXPORT(anyLit);
HWY_EXPORT(blurRow);
HWY_EXPORT(composeRow);

bool anyLit(const std::uint8_t* channels, std::size_t count) { return HWY_DYNAMIC_DISPATCH(anyLit)(channels, count); }

void blurRow(const std::uint8_t* row, std::size_t count, const BlurTaps& left, const BlurTaps& right,
             std::uint8_t* out) {
    HWY_DYNAMIC_DISPATCH(blurRow)(row, count, left, right, out);
}

void composeRow(const ComposeRowInputs& in, const ComposeRowConstants& constants, std::size_t count, bool glow,
                std::uint8_t* out) {
    HWY_DYNAMIC_DISPATCH(composeRow)(in, constants, count, glow, out);
}

}  // namespace driftglow::render
#endif
