// The current kernels for every SIMD target built here, chosen at run time.
//
// Highway's Exp is a chain of multiply-adds, which round once when fused and twice when not; to
// give every target the same floats, no target fuses them: AVX2 is built without FMA, the compiler
// does not contract (see CMakeLists.txt), and only the targets below are built. The list names the
// targets whose results are known to match rather than those to leave out, because newer Highway
// releases add targets (AVX-512 and AVX10 variants among them) that always fuse.
#include "scene/current_lanes.h"

#include <algorithm>
#include <cstring>

// SCALAR and EMU128 are both listed: the compiler decides which of them is Highway's fallback.
#define DRIFTGLOW_CURRENT_LANE_TARGETS (HWY_AVX2 | HWY_SSE4 | HWY_SSSE3 | HWY_EMU128 | HWY_SCALAR)
#define HWY_DISABLED_TARGETS (~DRIFTGLOW_CURRENT_LANE_TARGETS)
#define HWY_DISABLE_BMI2_FMA
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/current_lanes.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace driftglow::scene::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Floats = hn::ScalableTag<float>;
using Vector = hn::Vec<Floats>;

// velocity += speed × direction.
struct Push {
    Vector speed, x, y, z;
};

// Adds push(x, y, z) to the velocities of every point, a vector at a time; the last, partial
// vector goes through zero-padded copies.
template <typename MakePush>
void forEachVector(const CurrentLanes& lanes, const MakePush& makePush) {
    const Floats f;
    const std::size_t step = hn::Lanes(f);
    HWY_ALIGN float tail[6][hn::MaxLanes(f)] = {};
    for (std::size_t i = 0; i < lanes.count; i += step) {
        const float *x = lanes.x + i, *y = lanes.y + i, *z = lanes.z + i;
        float *vx = lanes.vx + i, *vy = lanes.vy + i, *vz = lanes.vz + i;
        const std::size_t bytes = std::min(step, lanes.count - i) * sizeof(float);
        const bool partial = i + step > lanes.count;
        if (partial) {
            const float* from[6] = {x, y, z, vx, vy, vz};
            for (int k = 0; k < 6; ++k) std::memcpy(tail[k], from[k], bytes);
            x = tail[0], y = tail[1], z = tail[2], vx = tail[3], vy = tail[4], vz = tail[5];
        }
        const Push push = makePush(hn::LoadU(f, x), hn::LoadU(f, y), hn::LoadU(f, z));
        hn::StoreU(hn::LoadU(f, vx) + push.speed * push.x, f, vx);
        hn::StoreU(hn::LoadU(f, vy) + push.speed * push.y, f, vy);
        hn::StoreU(hn::LoadU(f, vz) + push.speed * push.z, f, vz);
        if (partial) {
            std::memcpy(lanes.vx + i, vx, bytes);
            std::memcpy(lanes.vy + i, vy, bytes);
            std::memcpy(lanes.vz + i, vz, bytes);
        }
    }
}

Vector length(Vector x, Vector y, Vector z) { return hn::Sqrt(x * x + y * y + z * z); }

// strength × r × e^(−0.025 r) × offset / r: the r cancels, so no division is needed, and the
// centre itself (offset zero) gets zero.
void addRadialVelocities(const CurrentLanes& lanes, float strength, Vector3 centre) {
    const Floats f;
    const Vector cx = hn::Set(f, centre.x), cy = hn::Set(f, centre.y), cz = hn::Set(f, centre.z);
    const Vector s = hn::Set(f, strength), rate = hn::Set(f, -0.025f);
    forEachVector(lanes, [&](Vector x, Vector y, Vector z) {
        const Vector ox = x - cx, oy = y - cy, oz = z - cz;
        return Push{s * hn::Exp(f, rate * length(ox, oy, oz)), ox, oy, oz};
    });
}

// d = (p − point) with z dropped and (0, 0, 1) × d = (−dy, dx, 0), whose length is r, so
// strength × r² × e^(−0.2 r) × (−dy, dx, 0) / r needs no division; the axis itself (d zero) gets
// zero.
void addSwirlVelocities(const CurrentLanes& lanes, float strength, Vector3 point) {
    const Floats f;
    const Vector px = hn::Set(f, point.x), py = hn::Set(f, point.y);
    const Vector s = hn::Set(f, strength), rate = hn::Set(f, -0.2f);
    forEachVector(lanes, [&](Vector x, Vector y, Vector) {
        const Vector dx = x - px, dy = y - py;
        const Vector r = hn::Sqrt(dx * dx + dy * dy);
        return Push{s * r * hn::Exp(f, rate * r), hn::Neg(dy), dx, hn::Zero(f)};
    });
}

}  // namespace driftglow::scene::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace driftglow::scene {

HWY_EXPORT(addRadialVelocities);
HWY_EXPORT(addSwirlVelocities);

void addRadialVelocities(const CurrentLanes& lanes, float strength, Vector3 centre) {
    HWY_DYNAMIC_DISPATCH(addRadialVelocities)(lanes, strength, centre);
}

void addSwirlVelocities(const CurrentLanes& lanes, float strength, Vector3 point) {
    HWY_DYNAMIC_DISPATCH(addSwirlVelocities)(lanes, strength, point);
}

std::int64_t currentLaneTargets() { return HWY_TARGETS; }

}  // namespace driftglow::scene
#endif  // HWY_ONCE
