// The picture scale's rows for every SIMD target Highway builds, chosen at run time. A source row
// is filtered across the output's columns once, into channels in 1/128 steps, and each output row
// blends the two filtered rows around it; consecutive output rows share their source rows.
#include "present/picture_scale.h"

#include <algorithm>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "present/picture_scale.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace driftglow::d3d9::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Channels = hn::ScalableTag<std::int16_t>;
using Bytes = hn::Rebind<std::uint8_t, Channels>;

// a + (b - a) × weight / 32768, rounded, for channels in 1/128 steps.
HWY_INLINE hn::Vec<Channels> Lerp(hn::Vec<Channels> a, hn::Vec<Channels> b, hn::Vec<Channels> weight) {
    return hn::Add(a, hn::MulFixedPoint15(hn::Sub(b, a), weight));
}

int ScalarLerp(int a, int b, int weight) { return a + (((b - a) * weight + 16384) >> 15); }

// A source row filtered across `pixels` output columns (a whole number of vectors' pixels).
void FilterRow(const std::uint32_t* row, const std::int32_t* first, const std::int32_t* second,
               const std::int16_t* weights, std::size_t pixels, std::int16_t* out) {
    const Channels d;
    if constexpr (hn::MaxLanes(d) < 4) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(row);
        for (std::size_t i = 0; i < pixels * 4; ++i) {
            const int a = bytes[first[i / 4] * 4 + i % 4] << 7;
            const int b = bytes[second[i / 4] * 4 + i % 4] << 7;
            out[i] = static_cast<std::int16_t>(ScalarLerp(a, b, weights[i]));
        }
    } else {
        const std::size_t step = hn::Lanes(d) / 4;
        HWY_ALIGN std::uint32_t left[(hn::MaxLanes(d) + 3) / 4];
        HWY_ALIGN std::uint32_t right[(hn::MaxLanes(d) + 3) / 4];
        for (std::size_t x = 0; x < pixels; x += step) {
            for (std::size_t k = 0; k < step; ++k) {
                left[k] = row[first[x + k]];
                right[k] = row[second[x + k]];
            }
            const auto a = hn::ShiftLeft<7>(hn::PromoteTo(d, hn::Load(Bytes(), reinterpret_cast<std::uint8_t*>(left))));
            const auto b =
                hn::ShiftLeft<7>(hn::PromoteTo(d, hn::Load(Bytes(), reinterpret_cast<std::uint8_t*>(right))));
            hn::StoreU(Lerp(a, b, hn::LoadU(d, weights + x * 4)), d, out + x * 4);
        }
    }
}

// An output row of `count` channels blended from two filtered rows (padded to whole vectors),
// rounded to 8 bits.
void BlendRows(const std::int16_t* upper, const std::int16_t* lower, std::int16_t weight, std::size_t count,
               std::uint8_t* out) {
    const Channels d;
    const auto w = hn::Set(d, weight);
    const auto half = hn::Set(d, 64);
    const std::size_t lanes = hn::Lanes(d);
    const auto blend = [&](std::size_t i) {
        const auto value = Lerp(hn::LoadU(d, upper + i), hn::LoadU(d, lower + i), w);
        return hn::DemoteTo(Bytes(), hn::ShiftRight<7>(hn::Add(value, half)));
    };
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) hn::StoreU(blend(i), Bytes(), out + i);
    if (i < count) {
        HWY_ALIGN std::uint8_t spare[hn::MaxLanes(d)];
        hn::Store(blend(i), Bytes(), spare);
        std::memcpy(out + i, spare, count - i);
    }
}

}  // namespace driftglow::d3d9::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace driftglow::d3d9 {

HWY_EXPORT(FilterRow);
HWY_EXPORT(BlendRows);

namespace {

// Output pixels a row filter takes at a time, on the widest target, so that tables and filtered
// rows padded to it hold whole vectors everywhere.
constexpr std::size_t kPixelsPerVector = 16;

}  // namespace

AxisSamples SampleAxis(unsigned sources, unsigned outputs) {
    AxisSamples samples;
    samples.first.resize(outputs);
    samples.second.resize(outputs);
    samples.weight.resize(outputs);
    if (sources == 0) return samples;
    // Output pixel i's centre lies at (i + 0.5) × sources / outputs in the source, between the
    // centres of pixels p and p + 1 for p = floor(that - 0.5): over 2 × outputs, exactly.
    const std::int64_t last = sources - 1;
    const std::int64_t denominator = 2 * std::int64_t{outputs};
    for (unsigned i = 0; i < outputs; ++i) {
        const std::int64_t numerator = (2 * std::int64_t{i} + 1) * sources - outputs;
        std::int64_t pixel = 0, weight = 0;
        if (numerator > 0) {
            pixel = numerator / denominator;
            weight = ((numerator % denominator) * 65536 + denominator) / (2 * denominator);
            if (weight == 32768) ++pixel, weight = 0;
        }
        samples.first[i] = static_cast<std::int32_t>(std::min(pixel, last));
        samples.second[i] = static_cast<std::int32_t>(std::min(pixel + 1, last));
        samples.weight[i] = static_cast<std::int16_t>(pixel >= last ? 0 : weight);
    }
    return samples;
}

void PictureScaler::Prepare(unsigned sourceWidth, unsigned sourceHeight, unsigned width, unsigned height) {
    if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && width == width_ && height == height_) return;
    sourceWidth_ = sourceWidth;
    sourceHeight_ = sourceHeight;
    width_ = width;
    height_ = height;
    paddedPixels_ = (width + kPixelsPerVector - 1) / kPixelsPerVector * kPixelsPerVector;
    columns_ = SampleAxis(sourceWidth, width);
    // Padding samples the first pixel, and is never shown.
    columns_.first.resize(paddedPixels_, 0);
    columns_.second.resize(paddedPixels_, 0);
    columns_.weight.resize(paddedPixels_, 0);
    rows_ = SampleAxis(sourceHeight, height);
    channelWeights_.resize(paddedPixels_ * 4);
    for (std::size_t i = 0; i < channelWeights_.size(); ++i) channelWeights_[i] = columns_.weight[i / 4];
    for (std::vector<std::int16_t>& row : filtered_) row.assign(paddedPixels_ * 4, 0);
}

void PictureScaler::Scale(const std::uint32_t* source, unsigned sourceWidth, unsigned sourceHeight,
                          std::uint32_t* out, unsigned width, unsigned height) {
    if (sourceWidth == 0 || sourceHeight == 0 || width == 0 || height == 0) return;
    Prepare(sourceWidth, sourceHeight, width, height);
    filteredRow_[0] = filteredRow_[1] = -1;
    // The slot holding source row `row`, filtering it into the slot not holding `keep` first.
    const auto filtered = [&](std::int32_t row, std::int32_t keep) -> const std::int16_t* {
        for (int slot = 0; slot < 2; ++slot) {
            if (filteredRow_[slot] == row) return filtered_[slot].data();
        }
        const int slot = filteredRow_[0] == keep ? 1 : 0;
        HWY_DYNAMIC_DISPATCH(FilterRow)
        (source + static_cast<std::size_t>(row) * sourceWidth, columns_.first.data(), columns_.second.data(),
         channelWeights_.data(), paddedPixels_, filtered_[slot].data());
        filteredRow_[slot] = row;
        return filtered_[slot].data();
    };
    for (unsigned y = 0; y < height; ++y) {
        const std::int32_t upperRow = rows_.first[y], lowerRow = rows_.second[y];
        const std::int16_t* upper = filtered(upperRow, lowerRow);
        const std::int16_t* lower = filtered(lowerRow, upperRow);
        HWY_DYNAMIC_DISPATCH(BlendRows)
        (upper, lower, rows_.weight[y], std::size_t{width} * 4,
         reinterpret_cast<std::uint8_t*>(out + static_cast<std::size_t>(y) * width));
    }
}

}  // namespace driftglow::d3d9
#endif  // HWY_ONCE
