// The sprite raster's per-pixel work for every SIMD target Highway builds, chosen at run time.
// A wide textured sprite is filtered along its rows first: each texture row it reads is
// interpolated once across the sprite's columns (with the images' weights applied), and each pixel
// row then blends the two filtered texture rows around it in each level, then the levels. A
// narrow one, most of a frame's, is filtered the same way a row to a vector of 8 or 16 lanes: its
// levels are small, so every texel row it reads is filtered up front by lane lookups and kept at
// hand.
#include "render/software/sprite_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/software/sprite_pixels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace driftglow::render::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Floats = hn::ScalableTag<float>;
using Ints = hn::RebindToSigned<Floats>;
using Words = hn::RebindToUnsigned<Floats>;
using Vector = hn::Vec<Floats>;
using WordVector = hn::Vec<Words>;

// Columns filtered at a time, a whole number of vectors on every target.
constexpr std::size_t kColumns = 32;
constexpr std::size_t kChannels = 4;
static_assert(kColumns % hn::MaxLanes(Floats()) == 0);

using Level = SpriteTexture::Level;

// Along one axis of one level, for each of kColumns pixels: the offsets of the two texels (or
// texel rows) its coordinate falls between, in floats from the row's (or plane's) start, and the
// second's share.
struct AxisTaps {
    HWY_ALIGN std::int32_t first[kColumns];
    HWY_ALIGN std::int32_t second[kColumns];
    HWY_ALIGN float share[kColumns];
};

// The taps of pixels [index0, index0 + count) of the sprite, at coordinates start + index * step,
// whole vectors of them; `stride` floats from one texel to the next along the axis.
void tapAxis(const Level& level, std::size_t stride, float start, float step, std::size_t index0, std::size_t count,
             AxisTaps& taps) {
    const Floats f;
    const Ints i;
    const Vector size = hn::Set(f, static_cast<float>(level.size));
    const auto last = hn::Set(i, static_cast<std::int32_t>(level.size) - 1);
    const auto floats = hn::Set(i, static_cast<std::int32_t>(stride));
    for (std::size_t k = 0; k < count; k += hn::Lanes(f)) {
        const Vector coordinate =
            hn::Set(f, start) + hn::ConvertTo(f, hn::Iota(i, static_cast<std::int32_t>(index0 + k))) * hn::Set(f, step);
        const Vector u = coordinate * size - hn::Set(f, 0.5f);
        const Vector whole = hn::Floor(u);
        const auto first = hn::ConvertTo(i, whole);
        hn::Store(hn::Min(hn::Max(first, hn::Zero(i)), last) * floats, i, taps.first + k);
        hn::Store(hn::Min(hn::Max(first + hn::Set(i, 1), hn::Zero(i)), last) * floats, i, taps.second + k);
        hn::Store(u - whole, f, taps.share + k);
    }
}

// Lane i of the pair (low, high) for each index i below two vectors' lanes; other indices give
// any lane.
Vector pickLanes(Vector low, Vector high, hn::Vec<Ints> indices) {
    const Floats f;
    const Ints i;
    const auto lane = hn::IndicesFromVec(f, hn::And(indices, hn::Set(i, static_cast<std::int32_t>(hn::Lanes(f) - 1))));
    const auto inLow = hn::RebindMask(f, indices < hn::Set(i, static_cast<std::int32_t>(hn::Lanes(f))));
    return hn::IfThenElse(inLow, hn::TableLookupLanes(low, lane), hn::TableLookupLanes(high, lane));
}

// Two texel rows of a level filtered across the sprite's columns, per channel, and which rows
// they are. Pixel rows move down the texture, so the row below is usually the next row's above.
struct FilteredRows {
    static constexpr std::size_t kNone = ~std::size_t{0};
    HWY_ALIGN float values[2][kChannels][kColumns];
    std::size_t row[2] = {kNone, kNone};
};

struct Filter {
    const TexturedSprite& sprite;
    unsigned images, channels;
    std::size_t count;  // columns of this pass

    void filterRow(const Level& level, const AxisTaps& taps, std::size_t rowOffset,
                   float (&out)[kChannels][kColumns]) const {
        const Floats f;
        const Ints i;
        const std::size_t lanes = hn::Lanes(f);
        const std::size_t planeFloats = std::size_t{level.size} * level.size;
        for (std::size_t k = 0; k < count; k += lanes) {
            const auto first = hn::Load(i, taps.first + k), second = hn::Load(i, taps.second + k);
            const Vector share = hn::Load(f, taps.share + k);
            // Where the texels these columns read span at most two vectors, they are loaded whole
            // and picked out by lane; otherwise gathered.
            const std::size_t start = static_cast<std::size_t>(taps.first[k]);
            const std::size_t end = static_cast<std::size_t>(taps.second[std::min(k + lanes, count) - 1]) + 1;
            const bool near = end - start <= 2 * lanes;
            const auto firstLanes = first - hn::Set(i, static_cast<std::int32_t>(start));
            const auto secondLanes = second - hn::Set(i, static_cast<std::int32_t>(start));
            for (unsigned c = 0; c < channels; ++c) {
                Vector sum = hn::Zero(f);
                for (unsigned image = 0; image < images; ++image) {
                    const float* row = level.values.data() + (image * channels + c) * planeFloats + rowOffset;
                    Vector a, b;
                    if (near) {
                        const Vector low = hn::LoadU(f, row + start), high = hn::LoadU(f, row + start + lanes);
                        a = pickLanes(low, high, firstLanes);
                        b = pickLanes(low, high, secondLanes);
                    } else {
                        a = hn::GatherIndex(f, row, first);
                        b = hn::GatherIndex(f, row, second);
                    }
                    sum = hn::MulAdd(hn::Set(f, sprite.weights[image]), hn::MulAdd(b - a, share, a), sum);
                }
                hn::Store(sum, f, out[c] + k);
            }
        }
    }

    // The slots of `rows` holding the texel rows that pixel row j reads, filtering what is missing.
    void ensure(const Level& level, const AxisTaps& taps, const AxisTaps& rowTaps, std::size_t j, FilteredRows& rows,
                int& above, int& below) const {
        const std::size_t first = static_cast<std::size_t>(rowTaps.first[j]);
        const std::size_t second = static_cast<std::size_t>(rowTaps.second[j]);
        const auto find = [&](std::size_t offset) {
            return rows.row[0] == offset ? 0 : (rows.row[1] == offset ? 1 : -1);
        };
        above = find(first);
        below = find(second);
        const auto fill = [&](int slot, std::size_t offset) {
            filterRow(level, taps, offset, rows.values[slot]);
            rows.row[slot] = offset;
            return slot;
        };
        if (above < 0) above = fill(below == 0 ? 1 : 0, first);
        if (below < 0) below = second == first ? above : fill(1 - above, second);
    }
};

// 8-bit values of channels in 0..1, rounded as the GPU stores them: clamped, scaled, plus a half,
// truncated.
WordVector toByte(Vector value) {
    const Floats f;
    const Vector clamped = hn::Min(hn::Max(value, hn::Zero(f)), hn::Set(f, 1.0f));
    return hn::BitCast(Words(), hn::ConvertTo(Ints(), clamped * hn::Set(f, 255.0f) + hn::Set(f, 0.5f)));
}

// Packed 8-bit channels added, each saturating at 255.
template <typename D>
hn::Vec<D> addSaturated(D w, hn::Vec<D> a, hn::Vec<D> b) {
#if HWY_TARGET == HWY_SCALAR
    // One word a vector: no bytes to add lane by lane.
    hn::Vec<D> sum = hn::Zero(w);
    for (int shift = 0; shift < 32; shift += 8) {
        const hn::Vec<D> mask = hn::Set(w, 0xFFu);
        const hn::Vec<D> channel =
            hn::Min(hn::And(hn::ShiftRightSame(a, shift), mask) + hn::And(hn::ShiftRightSame(b, shift), mask), mask);
        sum = hn::Or(sum, hn::ShiftLeftSame(channel, shift));
    }
    return sum;
#else
    const hn::Repartition<std::uint8_t, D> bytes;
    return hn::BitCast(w, hn::SaturatedAdd(hn::BitCast(bytes, a), hn::BitCast(bytes, b)));
#endif
}

WordVector addSaturated(WordVector a, WordVector b) { return addSaturated(Words(), a, b); }

// Replaces `count` (at most a vector's) pixels at `at` by update(their vector). `room`: pixels
// from `at` to the end of the row, which this thread owns; where a whole vector fits, the lanes
// past `count` are written back as they were, else the pixels go through a spare vector.
template <typename D, typename Update>
void updatePixels(D w, std::uint32_t* at, std::size_t count, std::size_t room, Update&& update) {
    if (room >= hn::Lanes(w)) {
        const auto old = hn::LoadU(w, at);
        hn::StoreU(hn::IfThenElse(hn::FirstN(w, count), update(old), old), w, at);
        return;
    }
    HWY_ALIGN std::uint32_t spare[hn::MaxLanes(w)] = {};
    std::memcpy(spare, at, count * sizeof *at);
    hn::Store(update(hn::Load(w, spare)), w, spare);
    std::memcpy(at, spare, count * sizeof *at);
}

template <typename Update>
void updatePixels(std::uint32_t* at, std::size_t count, std::size_t room, Update&& update) {
    updatePixels(Words(), at, count, room, update);
}

// Sprites at most N pixels wide and high whose near level is at most N texels wide are drawn by
// addNarrowSprite<N>, a row of pixels or texels to a vector of N lanes: N = 8 where vectors hold
// 8 floats or more, and N = 16 for the larger ones (most snow at high resolutions) where they
// hold 16.
template <unsigned N>
using NarrowFloats = hn::CappedTag<float, N>;

// Whether addNarrowSprite<N> runs on this target: a vector holds a whole row of the sprite.
template <unsigned N>
constexpr bool kNarrowSprites = hn::MaxLanes(NarrowFloats<N>()) == N;

// Along one axis of one level, for each of a narrow sprite's rows or columns: the two texels its
// coordinate falls between and the second's share.
template <unsigned N>
struct NarrowTaps {
    HWY_ALIGN std::int32_t first[N];
    HWY_ALIGN std::int32_t second[N];
    HWY_ALIGN float share[N];
};

template <unsigned N>
HWY_INLINE void tapNarrowAxis(const Level& level, float start, float step, NarrowTaps<N>& taps) {
    const NarrowFloats<N> f;
    const hn::RebindToSigned<NarrowFloats<N>> i;
    const auto u = hn::MulSub(hn::MulAdd(hn::ConvertTo(f, hn::Iota(i, 0)), hn::Set(f, step), hn::Set(f, start)),
                              hn::Set(f, static_cast<float>(level.size)), hn::Set(f, 0.5f));
    const auto whole = hn::Floor(u);
    const auto first = hn::ConvertTo(i, whole);
    const auto last = hn::Set(i, static_cast<std::int32_t>(level.size) - 1);
    hn::Store(hn::Min(hn::Max(first, hn::Zero(i)), last), i, taps.first);
    hn::Store(hn::Min(hn::Max(first + hn::Set(i, 1), hn::Zero(i)), last), i, taps.second);
    hn::Store(u - whole, f, taps.share);
}

// The texel rows of one of a narrow sprite's levels that its pixel rows read, each filtered
// across the sprite's columns (one lane a column) with the images' weights applied, per channel.
template <unsigned N>
struct NarrowLevel {
    using Vector = hn::Vec<NarrowFloats<N>>;
    NarrowTaps<N> rows;
    std::int32_t top;  // the first texel row held
    Vector filtered[kChannels][N];

    // Left unset until filled: most sprites blend two levels, the rest read one.
    NarrowLevel() {}

    HWY_INLINE void fill(const Filter& filter, const Level& level, const TexturedSprite& sprite) {
        const NarrowFloats<N> f;
        const hn::RebindToSigned<NarrowFloats<N>> i;
        NarrowTaps<N> columns;
        tapNarrowAxis(level, sprite.s0, sprite.step, columns);
        tapNarrowAxis(level, sprite.t0, sprite.step, rows);
        const auto left = hn::IndicesFromVec(f, hn::Load(i, columns.first));
        const auto right = hn::IndicesFromVec(f, hn::Load(i, columns.second));
        const Vector across = hn::Load(f, columns.share);
        top = rows.first[0];
        const std::int32_t bottom = rows.second[sprite.rows - 1];
        const std::size_t planeFloats = std::size_t{level.size} * level.size;
        for (unsigned c = 0; c < filter.channels; ++c) {
            for (std::int32_t r = top; r <= bottom; ++r) {
                Vector sum = hn::Zero(f);
                for (unsigned image = 0; image < filter.images; ++image) {
                    // A level's padding covers a vector read from its last row.
                    const Vector texels =
                        hn::LoadU(f, level.values.data() + (image * filter.channels + c) * planeFloats +
                                         static_cast<std::size_t>(r) * level.size);
                    const Vector a = hn::TableLookupLanes(texels, left);
                    const Vector b = hn::TableLookupLanes(texels, right);
                    sum = hn::MulAdd(hn::Set(f, sprite.weights[image]), hn::MulAdd(b - a, across, a), sum);
                }
                filtered[c][r - top] = sum;
            }
        }
    }

    // Channel c of pixel row j.
    Vector row(unsigned c, unsigned j) const {
        const Vector above = filtered[c][rows.first[j] - top];
        return hn::MulAdd(filtered[c][rows.second[j] - top] - above, hn::Set(NarrowFloats<N>(), rows.share[j]), above);
    }
};

// A narrow sprite, filtered as a wide one is but with all it reads at hand: both its levels are
// at most N texels wide (the far one is the smaller).
template <unsigned N>
void addNarrowSprite(const TexturedSprite& sprite, const Filter& filter, std::uint32_t greyAlpha, std::uint32_t* pixels,
                     std::size_t pitch, std::size_t room) {
    const NarrowFloats<N> f;
    const hn::RebindToUnsigned<NarrowFloats<N>> w;
    using Vector = hn::Vec<NarrowFloats<N>>;
    const SpriteTexture::LevelPair& levels = sprite.levels;
    const bool blended = levels.blend != 0.0f;
    NarrowLevel<N> near, far;
    near.fill(filter, *levels.near, sprite);
    if (blended) far.fill(filter, *levels.far, sprite);
    const Vector blend = hn::Set(f, levels.blend);
    const auto toByte = [&](Vector value, unsigned c) {
        const Vector clamped = hn::Min(hn::Max(value * hn::Set(f, sprite.tint[c]), hn::Zero(f)), hn::Set(f, 1.0f));
        return hn::BitCast(
            w, hn::ConvertTo(hn::RebindToSigned<NarrowFloats<N>>(), clamped * hn::Set(f, 255.0f) + hn::Set(f, 0.5f)));
    };
    for (unsigned j = 0; j < sprite.rows; ++j) {
        Vector value[kChannels];
        for (unsigned c = 0; c < filter.channels; ++c) {
            value[c] = near.row(c, j);
            if (blended) value[c] = hn::MulAdd(far.row(c, j) - value[c], blend, value[c]);
        }
        const auto alpha = filter.channels == 1 ? hn::Set(w, greyAlpha) : hn::ShiftLeft<24>(toByte(value[3], 3));
        const unsigned g = filter.channels == 1 ? 0 : 1, r = filter.channels == 1 ? 0 : 2;
        const auto added = hn::Or(hn::Or(toByte(value[0], 0), hn::ShiftLeft<8>(toByte(value[g], 1))),
                                  hn::Or(hn::ShiftLeft<16>(toByte(value[r], 2)), alpha));
        updatePixels(w, pixels + j * pitch, sprite.columns, room,
                     [&](auto old) { return addSaturated(w, old, added); });
    }
}

// Whether the sprite is narrow for addNarrowSprite<N>.
template <unsigned N>
bool narrow(const TexturedSprite& sprite) {
    return kNarrowSprites<N> && sprite.columns <= N && sprite.rows <= N && sprite.levels.near->size <= N;
}

void addTexturedSprite(const TexturedSprite& sprite, std::uint32_t* pixels, std::size_t pitch, std::size_t room) {
    const SpriteTexture& texture = *sprite.texture;
    const SpriteTexture::LevelPair& levels = sprite.levels;
    if (levels.near == nullptr || sprite.columns == 0 || sprite.rows == 0) return;
    const Floats f;
    const std::size_t lanes = hn::Lanes(f);
    const bool grey = texture.grey();
    Filter filter{sprite, texture.images(), texture.channels(), 0};
    const bool blended = levels.blend != 0.0f;
    const Vector blend = hn::Set(f, levels.blend);
    Vector tint[kChannels];
    for (unsigned c = 0; c < kChannels; ++c) tint[c] = hn::Set(f, sprite.tint[c]);
    float weightSum = 0;
    for (unsigned image = 0; image < filter.images; ++image) weightSum += sprite.weights[image];
    const WordVector greyAlpha = hn::ShiftLeft<24>(toByte(hn::Set(f, weightSum * sprite.tint[3])));
    if (narrow<8>(sprite)) {
        addNarrowSprite<8>(sprite, filter, hn::GetLane(greyAlpha), pixels, pitch, room);
        return;
    }
    if (narrow<16>(sprite)) {
        addNarrowSprite<16>(sprite, filter, hn::GetLane(greyAlpha), pixels, pitch, room);
        return;
    }

    AxisTaps nearColumns, farColumns, nearRows, farRows;
    FilteredRows nearFiltered, farFiltered;
    for (std::size_t column0 = 0; column0 < sprite.columns; column0 += kColumns) {
        filter.count = std::min<std::size_t>(kColumns, sprite.columns - column0);
        tapAxis(*levels.near, 1, sprite.s0, sprite.step, column0, filter.count, nearColumns);
        if (blended) tapAxis(*levels.far, 1, sprite.s0, sprite.step, column0, filter.count, farColumns);
        nearFiltered.row[0] = nearFiltered.row[1] = farFiltered.row[0] = farFiltered.row[1] = FilteredRows::kNone;
        for (std::size_t row0 = 0; row0 < sprite.rows; row0 += kColumns) {
            const std::size_t rows = std::min<std::size_t>(kColumns, sprite.rows - row0);
            const std::size_t nearStride = std::size_t{levels.near->size};
            const std::size_t farStride = std::size_t{levels.far->size};
            tapAxis(*levels.near, nearStride, sprite.t0, sprite.step, row0, rows, nearRows);
            if (blended) tapAxis(*levels.far, farStride, sprite.t0, sprite.step, row0, rows, farRows);
            for (std::size_t j = 0; j < rows; ++j) {
                int nearAbove = 0, nearBelow = 0, farAbove = 0, farBelow = 0;
                filter.ensure(*levels.near, nearColumns, nearRows, j, nearFiltered, nearAbove, nearBelow);
                if (blended) filter.ensure(*levels.far, farColumns, farRows, j, farFiltered, farAbove, farBelow);
                const Vector nearShare = hn::Set(f, nearRows.share[j]);
                const Vector farShare = hn::Set(f, blended ? farRows.share[j] : 0.0f);
                std::uint32_t* row = pixels + (row0 + j) * pitch + column0;
                for (std::size_t k = 0; k < filter.count; k += lanes) {
                    Vector value[kChannels];
                    for (unsigned c = 0; c < filter.channels; ++c) {
                        const Vector above = hn::Load(f, nearFiltered.values[nearAbove][c] + k);
                        value[c] =
                            hn::MulAdd(hn::Load(f, nearFiltered.values[nearBelow][c] + k) - above, nearShare, above);
                        if (blended) {
                            const Vector farAboveValue = hn::Load(f, farFiltered.values[farAbove][c] + k);
                            const Vector far =
                                hn::MulAdd(hn::Load(f, farFiltered.values[farBelow][c] + k) - farAboveValue, farShare,
                                           farAboveValue);
                            value[c] = hn::MulAdd(far - value[c], blend, value[c]);
                        }
                    }
                    WordVector added;
                    if (grey) {
                        added = hn::Or(hn::Or(toByte(value[0] * tint[0]), hn::ShiftLeft<8>(toByte(value[0] * tint[1]))),
                                       hn::Or(hn::ShiftLeft<16>(toByte(value[0] * tint[2])), greyAlpha));
                    } else {
                        added = hn::Or(hn::Or(toByte(value[0] * tint[0]), hn::ShiftLeft<8>(toByte(value[1] * tint[1]))),
                                       hn::Or(hn::ShiftLeft<16>(toByte(value[2] * tint[2])),
                                              hn::ShiftLeft<24>(toByte(value[3] * tint[3]))));
                    }
                    updatePixels(row + k, std::min(lanes, filter.count - k), room - column0 - k,
                                 [&](WordVector old) { return addSaturated(old, added); });
                }
            }
        }
    }
}

void writeFlatSprite(const FlatSprite& sprite, std::uint32_t* words, std::size_t pitch, std::size_t room) {
    const Words w;
    const Ints i;
    const std::size_t lanes = hn::Lanes(w);
    const auto depth = hn::Set(i, static_cast<std::int32_t>(sprite.depth));
    const WordVector written = hn::Set(w, sprite.depth << 8 | sprite.value);
    for (unsigned j = 0; j < sprite.rows; ++j) {
        for (std::size_t k = 0; k < sprite.columns; k += lanes) {
            updatePixels(words + j * pitch + k, std::min<std::size_t>(lanes, sprite.columns - k), room - k,
                         [&](WordVector old) {
                             // Stored depths have 24 bits, so they compare alike as signed words.
                             const auto stored = hn::BitCast(i, hn::ShiftRight<8>(old));
                             return hn::IfThenElse(hn::RebindMask(w, hn::Not(depth > stored)), written, old);
                         });
        }
    }
}

}  // namespace driftglow::render::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace driftglow::render {

HWY_EXPORT(addTexturedSprite);
HWY_EXPORT(writeFlatSprite);

void addTexturedSprite(const TexturedSprite& sprite, std::uint32_t* pixels, std::size_t pitch, std::size_t room) {
    HWY_DYNAMIC_DISPATCH(addTexturedSprite)(sprite, pixels, pitch, room);
}

void writeFlatSprite(const FlatSprite& sprite, std::uint32_t* words, std::size_t pitch, std::size_t room) {
    HWY_DYNAMIC_DISPATCH(writeFlatSprite)(sprite, words, pitch, room);
}

}  // namespace driftglow::render
#endif
