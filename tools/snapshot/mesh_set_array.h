// The seven mesh sets with their shapes, owned together, as the snapshot tool and the render
// tests use them (the application keeps its own in its scene).
#pragma once

#include "render/mesh_pack.h"

#include <memory>

namespace driftglow::snapshot {

class MeshSetArray {
public:
    MeshSetArray() {
        for (unsigned i = 0; i < driftglow::render::kMeshSetCount; ++i) {
            const driftglow::render::MeshSetShape& shape = driftglow::render::kMeshSetShapes[i];
            owned_[i] =
                std::make_unique<driftglow::render::MeshSet>(shape.keyframeCount, shape.jointCount, shape.anchorCount);
            sets[i] = owned_[i].get();
        }
    }

    driftglow::render::MeshSet* sets[driftglow::render::kMeshSetCount];

private:
    std::unique_ptr<driftglow::render::MeshSet> owned_[driftglow::render::kMeshSetCount];
};

}  // namespace driftglow::snapshot
