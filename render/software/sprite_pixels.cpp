// The sprite raster's per-pixel work for every SIMD target Highway builds, chosen at run time.
// A wide textured sprite is filtered along its rows first: each texture row it reads is
// interpolated once across the sprite's columns (with the images' weights applied), and each pixel
// row then blends the two filtered texture rows around it in each level, then the levels. A
// narrow one, most of a frame's, would fill a fraction of each vector that way, so its pixels are
// taken a whole vector at a time across rows, each sampled on its own from its levels held in
// vectors (small, as a narrow sprite's levels are).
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
WordVector addSaturated(WordVector a, WordVector b) {
    const Words w;
#if HWY_TARGET == HWY_SCALAR
    // One word a vector: no bytes to add lane by lane.
    WordVector sum = hn::Zero(w);
    for (int shift = 0; shift < 32; shift += 8) {
        const WordVector mask = hn::Set(w, 0xFFu);
        const WordVector channel =
            hn::Min(hn::And(hn::ShiftRightSame(a, shift), mask) + hn::And(hn::ShiftRightSame(b, shift), mask), mask);
        sum = hn::Or(sum, hn::ShiftLeftSame(channel, shift));
    }
    return sum;
#else
    const hn::Repartition<std::uint8_t, Words> bytes;
    return hn::BitCast(w, hn::SaturatedAdd(hn::BitCast(bytes, a), hn::BitCast(bytes, b)));
#endif
}

// Replaces `count` (at most a vector's) pixels at `at` by update(their vector). `room`: pixels
// from `at` to the end of the row, which this thread owns; where a whole vector fits, the lanes
// past `count` are written back as they were, else the pixels go through a spare vector.
template <typename Update>
void updatePixels(std::uint32_t* at, std::size_t count, std::size_t room, Update&& update) {
    const Words w;
    if (room >= hn::Lanes(w)) {
        const WordVector old = hn::LoadU(w, at);
        hn::StoreU(hn::IfThenElse(hn::FirstN(w, count), update(old), old), w, at);
        return;
    }
    HWY_ALIGN std::uint32_t spare[hn::MaxLanes(w)] = {};
    std::memcpy(spare, at, count * sizeof *at);
    hn::Store(update(hn::Load(w, spare)), w, spare);
    std::memcpy(at, spare, count * sizeof *at);
}

// Sprites at most this many columns wide are drawn by addNarrowSprite, where the level they read
// most of fits in kTableVectors vectors.
constexpr unsigned kNarrowColumns = 8;
constexpr std::size_t kTableVectors = 4;

bool fitsTable(const Level& level) {
    return std::size_t{level.size} * level.size <= kTableVectors * hn::Lanes(Floats());
}

// One plane of a level held in vectors, looked up by lane instead of gathered.
class PlaneTable {
public:
    // The plane's floats from `plane` (a level's padding covers the last vector's overrun).
    PlaneTable(const float* plane, std::size_t floats) {
        const Floats f;
        const std::size_t lanes = hn::Lanes(f);
        vectors_ = (floats + lanes - 1) / lanes;
        for (std::size_t k = 0; k < vectors_; ++k) table_[k] = hn::LoadU(f, plane + k * lanes);
        for (std::size_t k = vectors_; k < kTableVectors; ++k) table_[k] = table_[0];
    }

    // The floats at each lane's index.
    Vector operator()(hn::Vec<Ints> index) const {
        const Floats f;
        const Ints i;
        const auto lanes = static_cast<std::int32_t>(hn::Lanes(f));
        if (vectors_ == 1) return hn::TableLookupLanes(table_[0], hn::IndicesFromVec(f, index));
        const Vector low = pickLanes(table_[0], table_[1], index);
        if (vectors_ <= 2) return low;
        const Vector high = pickLanes(table_[2], table_[3], index - hn::Set(i, 2 * lanes));
        return hn::IfThenElse(hn::RebindMask(f, index < hn::Set(i, 2 * lanes)), low, high);
    }

private:
    Vector table_[kTableVectors];
    std::size_t vectors_ = 0;
};

// Adds one level's bilinear sample at (s, t) of every image times its weight, per channel, to
// `value` (scaled by `scale`).
void addLevelSamples(const Filter& filter, const Level& level, Vector s, Vector t, Vector scale,
                     Vector (&value)[kChannels]) {
    const Floats f;
    const Ints i;
    const Vector size = hn::Set(f, static_cast<float>(level.size));
    const auto last = hn::Set(i, static_cast<std::int32_t>(level.size) - 1);
    const Vector u = hn::MulSub(s, size, hn::Set(f, 0.5f)), v = hn::MulSub(t, size, hn::Set(f, 0.5f));
    const Vector uWhole = hn::Floor(u), vWhole = hn::Floor(v);
    const Vector across = u - uWhole, down = v - vWhole;
    const auto column = hn::ConvertTo(i, uWhole), row = hn::ConvertTo(i, vWhole);
    const auto clamp = [&](auto index) { return hn::Min(hn::Max(index, hn::Zero(i)), last); };
    const auto stride = hn::Set(i, static_cast<std::int32_t>(level.size));
    const auto above = clamp(row) * stride, below = clamp(row + hn::Set(i, 1)) * stride;
    const auto left = clamp(column), right = clamp(column + hn::Set(i, 1));
    const auto topLeft = above + left, topRight = above + right, bottomLeft = below + left, bottomRight = below + right;
    const std::size_t planeFloats = std::size_t{level.size} * level.size;
    for (unsigned c = 0; c < filter.channels; ++c) {
        Vector sum = hn::Zero(f);
        for (unsigned image = 0; image < filter.images; ++image) {
            const PlaneTable plane(level.values.data() + (image * filter.channels + c) * planeFloats, planeFloats);
            const Vector a = plane(topLeft), b = plane(topRight);
            const Vector upper = hn::MulAdd(b - a, across, a);
            const Vector d = plane(bottomLeft), e = plane(bottomRight);
            const Vector lower = hn::MulAdd(e - d, across, d);
            sum = hn::MulAdd(hn::Set(f, filter.sprite.weights[image]), hn::MulAdd(lower - upper, down, upper), sum);
        }
        value[c] = hn::MulAdd(sum, scale, value[c]);
    }
}

// Whether addNarrowSprite runs on this target: each of its rows lies within two vectors.
constexpr bool kNarrowSprites = hn::MaxLanes(Floats()) >= kNarrowColumns;

// The sprite's pixels in row order, a vector at a time: pixel p is at column p % columns of row
// p / columns. Each row, once its vector is done, is moved into place across the lanes of that
// vector and the one before, and added to the target. Both levels fit in tables (the far one is
// the smaller).
void addNarrowSprite(const TexturedSprite& sprite, const Filter& filter, WordVector greyAlpha, std::uint32_t* pixels,
                     std::size_t pitch, std::size_t room) {
    const Floats f;
    const Ints i;
    const Words w;
    const auto lanes = static_cast<std::int32_t>(hn::Lanes(f));
    const SpriteTexture::LevelPair& levels = sprite.levels;
    const bool blended = levels.blend != 0.0f;
    const auto columnCount = static_cast<std::int32_t>(sprite.columns);
    const auto total = static_cast<std::int32_t>(sprite.columns * sprite.rows);
    const Vector columns = hn::Set(f, static_cast<float>(sprite.columns));
    const Vector perColumn = hn::Set(f, 1.0f / static_cast<float>(sprite.columns));
    const Vector step = hn::Set(f, sprite.step);
    Vector previous = hn::Zero(f), current = hn::Zero(f);  // what pixels add, as floats' bits
    std::int32_t nextRow = 0;
    for (std::int32_t first = 0; first < total; first += lanes) {
        const Vector p = hn::ConvertTo(f, hn::Iota(i, first));
        // (p + 0.5) / columns is at least half a column's share away from a whole number, far
        // more than the rounding of the product.
        const Vector row = hn::Floor((p + hn::Set(f, 0.5f)) * perColumn);
        const Vector column = hn::NegMulAdd(row, columns, p);
        const Vector s = hn::MulAdd(column, step, hn::Set(f, sprite.s0));
        const Vector t = hn::MulAdd(row, step, hn::Set(f, sprite.t0));
        Vector value[kChannels] = {hn::Zero(f), hn::Zero(f), hn::Zero(f), hn::Zero(f)};
        addLevelSamples(filter, *levels.near, s, t, hn::Set(f, 1.0f - levels.blend), value);
        if (blended) addLevelSamples(filter, *levels.far, s, t, hn::Set(f, levels.blend), value);
        WordVector sum;
        if (filter.channels == 1) {
            sum = hn::Or(hn::Or(toByte(value[0] * hn::Set(f, sprite.tint[0])),
                                hn::ShiftLeft<8>(toByte(value[0] * hn::Set(f, sprite.tint[1])))),
                         hn::Or(hn::ShiftLeft<16>(toByte(value[0] * hn::Set(f, sprite.tint[2]))), greyAlpha));
        } else {
            sum = hn::Or(hn::Or(toByte(value[0] * hn::Set(f, sprite.tint[0])),
                                hn::ShiftLeft<8>(toByte(value[1] * hn::Set(f, sprite.tint[1])))),
                         hn::Or(hn::ShiftLeft<16>(toByte(value[2] * hn::Set(f, sprite.tint[2]))),
                                hn::ShiftLeft<24>(toByte(value[3] * hn::Set(f, sprite.tint[3])))));
        }
        previous = current;
        current = hn::BitCast(f, sum);
        // The rows ending in this vector began at most a vector before it.
        const std::int32_t end = std::min(first + lanes, total);
        for (; (nextRow + 1) * columnCount <= end; ++nextRow) {
            const auto lane = hn::Iota(i, nextRow * columnCount - (first - lanes));
            const WordVector added = hn::BitCast(w, pickLanes(previous, current, lane));
            updatePixels(pixels + static_cast<std::size_t>(nextRow) * pitch, sprite.columns, room,
                         [&](WordVector old) { return addSaturated(old, added); });
        }
    }
}

void addTexturedSprite(const TexturedSprite& sprite, std::uint32_t* pixels, std::size_t pitch, std::size_t room) {
    const SpriteTexture& texture = *sprite.texture;
    const SpriteTexture::LevelPair& levels = sprite.levels;
    if (levels.near == nullptr) return;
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
    if (kNarrowSprites && sprite.columns <= kNarrowColumns && fitsTable(*levels.near)) {
        addNarrowSprite(sprite, filter, greyAlpha, pixels, pitch, room);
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
