// The post-process rows for every SIMD target Highway builds, chosen at run time.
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
using Bytes = hn::Rebind<std::uint8_t, Floats>;
using Vector = hn::Vec<Floats>;

// Lanes of 8-bit channels as floats in 0..255.
Vector load(const std::uint8_t* channels) {
    return hn::ConvertTo(Floats(), hn::PromoteTo(Ints(), hn::LoadU(Bytes(), channels)));
}

// A value in 8-bit steps as the GPU stores it in a target: clamped and rounded to nearest.
Vector stored(Vector steps) {
    const Floats f;
    return hn::Floor(hn::Min(hn::Max(steps, hn::Zero(f)), hn::Set(f, 255.0f)) + hn::Set(f, 0.5f));
}

void store(Vector steps, std::uint8_t* out) {
    hn::StoreU(hn::DemoteTo(Bytes(), hn::ConvertTo(Ints(), steps)), Bytes(), out);
}

// A per-channel constant across the lanes; lane i holds channel i % 4, as vectors start on
// whole pixels.
Vector perChannel(const float (&channels)[4]) {
    HWY_ALIGN float lanes[hn::MaxLanes(Floats())];
    for (std::size_t i = 0; i < hn::MaxLanes(Floats()); ++i) lanes[i] = channels[i % 4];
    return hn::Load(Floats(), lanes);
}

// The strand mask's lanes from `offset` on (a whole pixel): its words hold the mask's value in
// their low byte, which counts for all four channels of the pixel, and the depth above it.
Vector loadMask(const std::uint8_t* words, std::size_t offset) {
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

Vector tap(const std::uint8_t* first, const std::uint8_t* second, float weight, float between) {
    const Floats f;
    const Vector a = load(first);
    return hn::Set(f, weight) * hn::MulAdd(load(second) - a, hn::Set(f, between), a);
}

// Runs block(offset, out) over [0, count) a vector at a time; the last, partial vector goes to a
// spare buffer first, so nothing past the end of `out` is written.
template <typename Block>
void forEachVector(std::size_t count, std::uint8_t* out, Block&& block) {
    const std::size_t lanes = hn::Lanes(Floats());
    std::size_t offset = 0;
    for (; offset + lanes <= count; offset += lanes) block(offset, out + offset);
    if (offset < count) {
        HWY_ALIGN std::uint8_t spare[hn::MaxLanes(Floats())];
        block(offset, spare);
        std::memcpy(out + offset, spare, count - offset);
    }
}

void blurRow(const std::uint8_t* row, std::size_t count, const BlurTaps& left, const BlurTaps& right,
             std::uint8_t* out) {
    const auto side = [&](const BlurTaps& taps, const std::uint8_t* at) {
        Vector sum = tap(at + taps.offsets[0], at + taps.offsets[0] + 4, taps.weights[0], taps.between[0]);
        for (int k = 1; k < 3; ++k) {
            sum = sum + tap(at + taps.offsets[k], at + taps.offsets[k] + 4, taps.weights[k], taps.between[k]);
        }
        return stored(sum);
    };
    forEachVector(count, out, [&](std::size_t offset, std::uint8_t* to) {
        const std::uint8_t* at = row + offset;
        store(hn::Min(side(left, at) + side(right, at), hn::Set(Floats(), 255.0f)), to);
    });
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

void composeRow(const ComposeRowInputs& in, const ComposeRowConstants& c, std::size_t count, std::uint8_t* out) {
    const Floats f;
    const Vector gradient = perChannel(c.gradient);
    // The strand glow's tint, with the two 8-bit scales of the mask and the glow taken out.
    constexpr std::array<float, 4> kTint = inPixelOrder(kStrandGlowTint);
    float tintChannels[4];
    for (int channel = 0; channel < 4; ++channel) tintChannels[channel] = kTint[channel] / (255.0f * 255.0f);
    const Vector tint = perChannel(tintChannels);
    const Vector full = hn::Set(f, 255.0f), half = hn::Set(f, 0.5f), one = hn::Set(f, 1.0f);
    const Vector toUnit = hn::Set(f, 1.0f / 255.0f), particleWeight = hn::Set(f, c.particleWeight * (1.0f / 255.0f));
    const std::size_t lanes = hn::Lanes(f);

    // One vector of output, from `offset` on in rows that are valid for a whole vector there.
    const auto compose = [&](const ComposeRowInputs& at, std::size_t offset, std::uint8_t* to) {
        const auto side = [&](const std::uint8_t* const(&rows)[3][2], const float* weights, const float* between) {
            Vector sum = tap(rows[0][0] + offset, rows[0][1] + offset, weights[0], between[0]);
            for (int k = 1; k < 3; ++k)
                sum = sum + tap(rows[k][0] + offset, rows[k][1] + offset, weights[k], between[k]);
            return stored(sum);
        };
        const Vector glow =
            hn::Min(side(at.up, c.upWeights, c.upBetween) + side(at.down, c.downWeights, c.downBetween), full);
        const Vector bodies = (load(at.bodiesFront + offset) + load(at.bodiesBack + offset)) * half;
        const Vector strand = loadMask(at.strandMask, offset) * load(at.strandGlow + offset) * tint * full;
        const Vector merged = stored(strand + hn::Max(bodies, strand));
        const Vector scene = hn::Min(merged + glow, full) * toUnit;
        const Vector colour = hn::MulAdd(scene, half, hn::MulAdd(scene, scene, (one - scene) * gradient)) +
                              load(at.particles + offset) * particleWeight;
        store(stored(colour * full), to);
    };

    std::size_t offset = 0;
    for (; offset + lanes <= count; offset += lanes) compose(in, offset, out + offset);
    if (offset == count) return;
    // The last partial vector, from zero-padded copies of every row it reads.
    RowTail tails[17];
    std::size_t used = 0;
    ComposeRowInputs at = in;
    const auto tail = [&](const std::uint8_t*& row) {
        tails[used].copy(row, offset, count);
        row = tails[used++].data();
    };
    for (int k = 0; k < 3; ++k) {
        for (int r = 0; r < 2; ++r) {
            tail(at.up[k][r]);
            tail(at.down[k][r]);
        }
    }
    for (const std::uint8_t** layer :
         {&at.strandMask, &at.strandGlow, &at.bodiesFront, &at.bodiesBack, &at.particles}) {
        tail(*layer);
    }
    HWY_ALIGN std::uint8_t spare[hn::MaxLanes(Floats())];
    compose(at, 0, spare);
    std::memcpy(out + offset, spare, count - offset);
}

}  // namespace driftglow::render::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace driftglow::render {

HWY_EXPORT(blurRow);
HWY_EXPORT(composeRow);

void blurRow(const std::uint8_t* row, std::size_t count, const BlurTaps& left, const BlurTaps& right,
             std::uint8_t* out) {
    HWY_DYNAMIC_DISPATCH(blurRow)(row, count, left, right, out);
}

void composeRow(const ComposeRowInputs& in, const ComposeRowConstants& constants, std::size_t count,
                std::uint8_t* out) {
    HWY_DYNAMIC_DISPATCH(composeRow)(in, constants, count, out);
}

}  // namespace driftglow::render
#endif
