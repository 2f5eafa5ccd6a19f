// Highway's vector Exp for every SIMD target built here, chosen at run time.
//
// Its polynomial is a chain of multiply-adds, which round once when fused and twice when not. To
// give every target the same floats, no target fuses them: the AVX-512 targets (which always
// fuse) are not built, AVX2 is built without FMA, and the compiler does not contract (see
// CMakeLists.txt).
#include "scene/lane_exp.h"

#include <cstring>

#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#define HWY_DISABLE_BMI2_FMA
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "scene/lane_exp.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace driftglow::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void ExpInPlace(float* values, std::size_t count) {
    const hn::ScalableTag<float> f;
    const std::size_t lanes = hn::Lanes(f);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        hn::StoreU(hn::Exp(f, hn::LoadU(f, values + i)), f, values + i);
    }
    if (i == count) return;
    // The last partial vector goes through a zero-padded copy.
    HWY_ALIGN float tail[hn::MaxLanes(f)] = {};
    std::memcpy(tail, values + i, (count - i) * sizeof(float));
    hn::Store(hn::Exp(f, hn::Load(f, tail)), f, tail);
    std::memcpy(values + i, tail, (count - i) * sizeof(float));
}

}  // namespace driftglow::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace driftglow {
HWY_EXPORT(ExpInPlace);
}  // namespace driftglow

void expInPlace(float* values, std::size_t count) { HWY_DYNAMIC_DISPATCH(driftglow::ExpInPlace)(values, count); }

float laneExp(float x) {
    expInPlace(&x, 1);
    return x;
}
#endif  // HWY_ONCE
