// The sprite tiles for every SIMD target Highway builds, chosen at run time.
#include "render/software/sprite_tiles.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/software/sprite_tiles.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace driftglow::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Floats = hn::ScalableTag<float>;
using Words = hn::RebindToUnsigned<Floats>;
using Vector = hn::Vec<Floats>;
using WordVector = hn::Vec<Words>;

// 8-bit values of channels in 0..1, rounded as the GPU stores them: clamped, scaled, plus a half,
// truncated.
WordVector ToByte(Vector value) {
    const Floats f;
    const Vector clamped = hn::Min(hn::Max(value, hn::Zero(f)), hn::Set(f, 1.0f));
    return hn::BitCast(Words(),
                       hn::ConvertTo(hn::RebindToSigned<Floats>(), clamped * hn::Set(f, 255.0f) + hn::Set(f, 0.5f)));
}

// Channel `Shift / 8` of packed pixels plus a byte value, saturating at 255, back in its place.
template <int Shift>
WordVector AddChannel(WordVector pixels, WordVector value) {
    const Words w;
    const WordVector channel = hn::And(hn::ShiftRight<Shift>(pixels), hn::Set(w, 0xFFu));
    return hn::ShiftLeft<Shift>(hn::Min(channel + value, hn::Set(w, 0xFFu)));
}

void AddGreyTile(const GreyTile& tile, std::size_t columns, std::size_t rows, std::uint32_t* pixels,
                 std::size_t pitch) {
    const Floats f;
    const Words w;
    const std::size_t lanes = hn::Lanes(f);
    const WordVector alpha = ToByte(hn::Set(f, tile.alpha));
    Vector weights[3], tint[3];
    for (unsigned k = 0; k < 3; ++k) {
        weights[k] = hn::Set(f, tile.weights[k]);
        tint[k] = hn::Set(f, tile.tint[k]);
    }
    // The tile's pixels are packed into a buffer of whole vectors, so small sprites fill whole
    // vectors and nothing outside the tile is read or written.
    HWY_ALIGN std::uint32_t buffer[kMaxGreyTile + hn::MaxLanes(Words())] = {};
    const std::size_t count = columns * rows;
    for (std::size_t j = 0; j < rows; ++j) {
        for (std::size_t i = 0; i < columns; ++i) buffer[j * columns + i] = pixels[j * pitch + i];
    }
    for (std::size_t i = 0; i < count; i += lanes) {
        Vector grey = hn::LoadU(f, tile.planes[0] + i) * weights[0];
        for (unsigned k = 1; k < tile.planeCount; ++k) grey = grey + hn::LoadU(f, tile.planes[k] + i) * weights[k];
        const WordVector existing = hn::Load(w, buffer + i);
        const WordVector sum = hn::Or(
            hn::Or(AddChannel<0>(existing, ToByte(grey * tint[0])), AddChannel<8>(existing, ToByte(grey * tint[1]))),
            hn::Or(AddChannel<16>(existing, ToByte(grey * tint[2])), AddChannel<24>(existing, alpha)));
        hn::Store(sum, w, buffer + i);
    }
    for (std::size_t j = 0; j < rows; ++j) {
        for (std::size_t i = 0; i < columns; ++i) pixels[j * pitch + i] = buffer[j * columns + i];
    }
}

}  // namespace driftglow::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace driftglow {
HWY_EXPORT(AddGreyTile);
}  // namespace driftglow

void addGreyTile(const GreyTile& tile, std::size_t columns, std::size_t rows, std::uint32_t* pixels,
                 std::size_t pitch) {
    HWY_DYNAMIC_DISPATCH(driftglow::AddGreyTile)(tile, columns, rows, pixels, pitch);
}
#endif
