// The seven mesh sets with their shapes, owned together, as the snapshot tool and the render
// tests use them (the application keeps its own in its scene).
#pragma once

#include "render/mesh_pack.h"

#include <memory>

namespace driftglow::snapshot {

class MeshSetArray {
public:
    MeshSetArray() {
        for (unsigned i = 0; i < kMeshSetCount; ++i) {
            const MeshSetShape& shape = kMeshSetShapes[i];
            owned_[i] = std::make_unique<MeshSet>(shape.keyframeCount, shape.jointCount, shape.anchorCount);
            sets[i] = owned_[i].get();
        }
    }

    MeshSet* sets[kMeshSetCount];

private:
    std::unique_ptr<MeshSet> owned_[kMeshSetCount];
};

}  // namespace driftglow::snapshot
