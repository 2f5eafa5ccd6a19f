// The strand and snow vertex stages on the CPU for every SIMD target Highway builds, chosen at run
// time: a vector of sprites at a time. A strand's sprites that select the same spline segment lie
// side by side, so each run of them shares one matrix, broadcast across the lanes.
#include "render/software/sprite_projection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/software/sprite_projection.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <hwy/contrib/math/math-inl.h>

#ifndef DRIFTGLOW_SPRITE_PROJECTION_ONCE
#define DRIFTGLOW_SPRITE_PROJECTION_ONCE
namespace driftglow::render {
namespace {

// Vertices [begin, end) of a strand, which select their segment matrix with the same weights.
struct SegmentRun {
    unsigned begin, end;
};

bool sameSelector(const StrandVertex& a, const StrandVertex& b) {
    return std::equal(std::begin(a.selectorWeights), std::end(a.selectorWeights), std::begin(b.selectorWeights));
}

// The segment matrix a strand vertex selects, as the vertex stage sums the matrices times the
// selector weights. The selector is one-hot, so the one matrix of weight 1 is taken as it is (the
// sum would be that matrix exactly); other selectors are summed into `summed` (zero for none).
const D3DXMATRIX& selectedMatrix(const StrandVertex& vertex, const Strand& strand, D3DXMATRIX& summed) {
    const unsigned count = std::min<unsigned>(9, static_cast<unsigned>(strand.splineMatrices.size()));
    unsigned chosen = count, nonZero = 0;
    for (unsigned k = 0; k < count; ++k) {
        if (vertex.selectorWeights[k] == 0.0f) continue;
        chosen = k;
        ++nonZero;
    }
    if (nonZero == 1 && vertex.selectorWeights[chosen] == 1.0f) return strand.splineMatrices[chosen];
    summed = D3DXMATRIX{};
    for (unsigned k = 0; k < count; ++k) {
        if (vertex.selectorWeights[k] == 0.0f) continue;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) summed.m[r][c] += vertex.selectorWeights[k] * strand.splineMatrices[k].m[r][c];
        }
    }
    return summed;
}

}  // namespace
}  // namespace driftglow::render
#endif

HWY_BEFORE_NAMESPACE();
namespace driftglow::render::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Floats = hn::ScalableTag<float>;
using Ints = hn::RebindToSigned<Floats>;
using Vector = hn::Vec<Floats>;
using IntVector = hn::Vec<Ints>;
using Mask = hn::Mask<Floats>;

constexpr std::size_t kMaxLanes = hn::MaxLanes(Floats());

// A point in clip space, one per lane.
struct ClipLanes {
    Vector x, y, z, w;
};

// The four components of (x, y, z, w) times the matrix, w given as a vector or as 1.
ClipLanes transform(Vector x, Vector y, Vector z, Vector w, const D3DXMATRIX& m) {
    const Floats f;
    Vector out[4];
    for (int c = 0; c < 4; ++c) {
        out[c] = x * hn::Set(f, m.m[0][c]) + y * hn::Set(f, m.m[1][c]) + z * hn::Set(f, m.m[2][c]) +
                 w * hn::Set(f, m.m[3][c]);
    }
    return {out[0], out[1], out[2], out[3]};
}

// Points are clipped by their centre alone: one outside the view volume is not drawn, even where
// its square would reach into the target.
Mask inView(const ClipLanes& clip) {
    const Floats f;
    const Vector minusW = hn::Neg(clip.w);
    return hn::And(hn::And(hn::And(clip.w > hn::Zero(f), clip.z >= hn::Zero(f)),
                           hn::And(clip.z <= clip.w, hn::And(clip.x >= minusW, clip.x <= clip.w))),
                   hn::And(clip.y >= minusW, clip.y <= clip.w));
}

Vector exp2(Vector x) {
    const Floats f;
    return hn::Exp(f, x * hn::Set(f, 0.693147181f));
}

// The lanes' sprites, stored field by field to be appended lane by lane.
struct SpriteLanes {
    HWY_ALIGN std::int32_t x0[kMaxLanes], x1[kMaxLanes], y0[kMaxLanes], y1[kMaxLanes];
    HWY_ALIGN float s0[kMaxLanes], t0[kMaxLanes], step[kMaxLanes];
    HWY_ALIGN std::int32_t depth[kMaxLanes], fade[kMaxLanes];
    HWY_ALIGN float fadeFloat[kMaxLanes], weights[3][kMaxLanes];
    std::uint64_t visible = 0;  // bit k for lane k

    Footprint footprint(std::size_t k) const { return {x0[k], x1[k], y0[k], y1[k], s0[k], t0[k], step[k]}; }
};

// Footprints of sprites centred at (x, y) pixels, `size` pixels wide, as footprintOf makes one.
void storeFootprints(Vector x, Vector y, Vector size, SpriteLanes& out) {
    const Floats f;
    const Ints i;
    const Vector subpixels = hn::Set(f, 256.0f), half = hn::Set(f, 0.5f);
    const IntVector width = hn::Max(hn::Set(i, 256), hn::NearestInt(size * subpixels));
    const IntVector left = hn::NearestInt((x - half) * subpixels) - hn::ShiftRight<1>(width);
    const IntVector top = hn::NearestInt((y - half) * subpixels) - hn::ShiftRight<1>(width);
    const auto firstPixel = [&](IntVector edge) { return hn::ShiftRight<8>(edge + hn::Set(i, 255)); };
    const IntVector x0 = firstPixel(left), y0 = firstPixel(top);
    const Vector step = subpixels / hn::ConvertTo(f, width);
    hn::Store(x0, i, out.x0);
    hn::Store(firstPixel(left + width), i, out.x1);
    hn::Store(y0, i, out.y0);
    hn::Store(firstPixel(top + width), i, out.y1);
    hn::Store(step, f, out.step);
    hn::Store(hn::MulAdd(hn::ConvertTo(f, x0) - (x - half), step, half), f, out.s0);
    hn::Store(hn::MulAdd(hn::ConvertTo(f, y0) - (y - half), step, half), f, out.t0);
}

// The centres of clip-space points in pixels from the target's top-left corner.
void toPixels(const ClipLanes& clip, unsigned width, unsigned height, Vector& x, Vector& y) {
    const Floats f;
    const Vector one = hn::Set(f, 1.0f);
    x = (clip.x / clip.w + one) * hn::Set(f, 0.5f * static_cast<float>(width));
    y = (one - clip.y / clip.w) * hn::Set(f, 0.5f * static_cast<float>(height));
}

// 8-bit values of channels in 0..1, rounded as the GPU stores them.
IntVector toBytes(Vector value) {
    const Floats f;
    const Vector clamped = hn::Min(hn::Max(value, hn::Zero(f)), hn::Set(f, 1.0f));
    return hn::ConvertTo(Ints(), clamped * hn::Set(f, 255.0f) + hn::Set(f, 0.5f));
}

std::uint64_t visibleLanes(Mask mask, std::size_t lanes) {
    HWY_ALIGN std::uint8_t bits[(kMaxLanes + 7) / 8 + 8] = {};
    hn::StoreMaskBits(Floats(), mask, bits);
    std::uint64_t visible = 0;
    for (std::size_t k = 0; k < (lanes + 7) / 8; ++k) visible |= std::uint64_t{bits[k]} << (8 * k);
    return visible;
}

// The strand's sprites of one run of vertices that share the segment matrix `segment`.
struct StrandView {
    const JellyfishBody& body;
    unsigned width, height;
};

void projectRun(const StrandView& view, const D3DXMATRIX& segment, const float* fractions, const float* ts,
                std::size_t count, std::vector<StrandSprite>& sprites) {
    const Floats f;
    const Ints i;
    const std::size_t lanes = hn::Lanes(f);
    const JellyfishBody& body = view.body;
    const Vector sixth = hn::Set(f, 0.166667f), one = hn::Set(f, 1.0f);
    const Vector eyeX = hn::Set(f, body.eyePosition.x), eyeY = hn::Set(f, body.eyePosition.y),
                 eyeZ = hn::Set(f, body.eyePosition.z);
    SpriteLanes out;
    for (std::size_t first = 0; first < count; first += lanes) {
        const Vector fraction = hn::LoadU(f, fractions + first), t = hn::LoadU(f, ts + first);
        const Vector square = fraction * fraction;
        const ClipLanes spline = transform(square * fraction, square, fraction, one, segment);
        const ClipLanes clip =
            transform(sixth * spline.x, sixth * spline.y, sixth * spline.z, one, body.viewProjection);
        const Mask visible = hn::And(inView(clip), hn::FirstN(f, count - first));
        if (hn::AllFalse(f, visible)) continue;
        const ClipLanes world = transform(clip.x, clip.y, clip.z, clip.w, body.strandWorld);
        const Vector dx = world.x - eyeX, dy = world.y - eyeY, dz = world.z - eyeZ;
        const Vector distance = hn::Sqrt(dx * dx + dy * dy + dz * dz);
        const Vector size =
            hn::Set(f, 3.0f * body.pointScale) * exp2(hn::Set(f, -0.0005f) * distance) * (one - hn::Set(f, 0.6f) * t);
        Vector x, y;
        toPixels(clip, view.width, view.height, x, y);
        storeFootprints(x, y, size, out);
        hn::Store(toBytes(exp2(hn::Set(f, -0.0045f) * distance)), i, out.fade);
        hn::Store(hn::ConvertTo(i, clip.z / clip.w * hn::Set(f, 16777215.0f) + hn::Set(f, 0.5f)), i, out.depth);
        for (std::uint64_t bits = visibleLanes(visible, lanes); bits != 0; bits &= bits - 1) {
            const auto k = static_cast<std::size_t>(__builtin_ctzll(bits));
            sprites.push_back(
                {out.footprint(k), static_cast<std::uint32_t>(out.depth[k]), static_cast<std::uint8_t>(out.fade[k])});
        }
    }
}

void projectStrands(const JellyfishBody& body, unsigned width, unsigned height, std::vector<StrandSprite>& sprites) {
    const Strand* first = body.strands;
    if (first == nullptr || first->spriteCount < 2 || first->strandVertices.empty()) return;
    const unsigned count =
        std::min<unsigned>(first->spriteCount - 1, static_cast<unsigned>(first->strandVertices.size()));
    // Room for every sprite at once, so the list does not grow frame by frame as more of the
    // jellyfish comes into view.
    std::size_t strands = 0;
    for (const Strand* strand = first; strand != nullptr; strand = strand->next) ++strands;
    sprites.reserve(sprites.size() + strands * count);
    // The vertices' fractions and positions along the strand side by side, with a vector's room
    // past the last; and the runs that share a selector.
    std::vector<float> fractions(count + kMaxLanes), ts(count + kMaxLanes);
    std::vector<SegmentRun> runs;
    for (unsigned k = 0; k < count; ++k) {
        const StrandVertex& vertex = first->strandVertices[k];
        fractions[k] = vertex.fraction;
        ts[k] = vertex.t;
        if (runs.empty() || !sameSelector(first->strandVertices[runs.back().begin], vertex)) runs.push_back({k, k});
        runs.back().end = k + 1;
    }
    const StrandView view{body, width, height};
    D3DXMATRIX summed;
    for (const Strand* strand = first; strand != nullptr; strand = strand->next) {
        for (const SegmentRun& run : runs) {
            const D3DXMATRIX& segment = selectedMatrix(first->strandVertices[run.begin], *strand, summed);
            projectRun(view, segment, fractions.data() + run.begin, ts.data() + run.begin, run.end - run.begin,
                       sprites);
        }
    }
}

void projectSnow(const scene::SnowVertex* particles, std::size_t count, const SnowView& view, unsigned width,
                 unsigned height, std::vector<SnowSprite>& sprites) {
    const Floats f;
    const std::size_t lanes = hn::Lanes(f);
    sprites.reserve(sprites.size() + count);
    const float w = view.viewPosition.w;
    const Vector eyeX = hn::Set(f, view.viewPosition.x / w), eyeY = hn::Set(f, view.viewPosition.y / w),
                 eyeZ = hn::Set(f, view.viewPosition.z / w);
    const Vector one = hn::Set(f, 1.0f), two = hn::Set(f, 2.0f);
    SpriteLanes out;
    HWY_ALIGN float loaded[4][kMaxLanes];
    for (std::size_t first = 0; first < count; first += lanes) {
        // The last vector's particles are copied out, so nothing past the span is read.
        const std::size_t here = std::min(lanes, count - first);
        for (std::size_t k = 0; k < lanes; ++k) {
            const scene::SnowVertex& particle = particles[first + std::min(k, here - 1)];
            loaded[0][k] = particle.x;
            loaded[1][k] = particle.y;
            loaded[2][k] = particle.z;
            loaded[3][k] = particle.u;
        }
        const Vector x = hn::Load(f, loaded[0]), y = hn::Load(f, loaded[1]), z = hn::Load(f, loaded[2]);
        const ClipLanes clip = transform(x, y, z, one, view.viewProjection);
        const Mask visible = hn::And(inView(clip), hn::FirstN(f, here));
        if (hn::AllFalse(f, visible)) continue;
        const Vector dx = x - eyeX, dy = y - eyeY, dz = z - eyeZ;
        const Vector fade = exp2(hn::Set(f, -0.005f) * hn::Sqrt(dx * dx + dy * dy + dz * dz));
        const Vector phase = hn::Set(f, 16.0f * view.time) + hn::Set(f, 262144.0f) * hn::Load(f, loaded[3]);
        const Vector fraction = phase - hn::Floor(phase);
        const Vector rest = one - fraction;
        Vector pixelX, pixelY;
        toPixels(clip, width, height, pixelX, pixelY);
        storeFootprints(pixelX, pixelY, hn::Set(f, 6.0f * view.scale) * fade, out);
        hn::Store(fade, f, out.fadeFloat);
        hn::Store(rest * rest, f, out.weights[0]);
        hn::Store(two * fraction * rest, f, out.weights[1]);
        hn::Store(fraction * fraction, f, out.weights[2]);
        for (std::uint64_t bits = visibleLanes(visible, lanes); bits != 0; bits &= bits - 1) {
            const auto k = static_cast<std::size_t>(__builtin_ctzll(bits));
            sprites.push_back(
                {out.footprint(k), out.fadeFloat[k], {out.weights[0][k], out.weights[1][k], out.weights[2][k]}});
        }
    }
}

}  // namespace driftglow::render::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace driftglow::render {

HWY_EXPORT(projectStrands);
HWY_EXPORT(projectSnow);

void projectStrands(const JellyfishBody& body, unsigned width, unsigned height, std::vector<StrandSprite>& sprites) {
    HWY_DYNAMIC_DISPATCH(projectStrands)(body, width, height, sprites);
}

void projectSnow(std::span<const scene::SnowVertex> particles, const SnowView& view, unsigned width, unsigned height,
                 std::vector<SnowSprite>& sprites) {
    HWY_DYNAMIC_DISPATCH(projectSnow)(particles.data(), particles.size(), view, width, height, sprites);
}

}  // namespace driftglow::render
#endif
