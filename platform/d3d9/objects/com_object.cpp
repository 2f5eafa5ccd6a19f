// The two-count reference scheme shared by every object of the layer.
#include "platform/d3d9/com_object.h"

namespace driftglow::d3d9 {

std::atomic<long> RefCounted::live_{0};

RefCounted::RefCounted() { ++live_; }
RefCounted::~RefCounted() { --live_; }

long RefCounted::LiveCount() { return live_.load(); }

ULONG RefCounted::AddPublic() { return ++publicCount_; }

ULONG RefCounted::ReleasePublic() {
    if (publicCount_ == 0) return 0;
    const ULONG count = --publicCount_;
    if (count == 0) {
        // Bindings released during the hand-back must not destroy the object under us.
        ++internalCount_;
        OnPublicRelease();
        --internalCount_;
        DestroyIfUnused();
    }
    return count;
}

void RefCounted::AddInternal() { ++internalCount_; }

void RefCounted::ReleaseInternal() {
    if (internalCount_ == 0) return;
    --internalCount_;
    DestroyIfUnused();
}

void RefCounted::DestroyIfUnused() {
    if (publicCount_ == 0 && internalCount_ == 0) delete this;
}

}  // namespace driftglow::d3d9
