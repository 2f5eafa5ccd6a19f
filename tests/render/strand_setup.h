// The camera and strand chains that the strand render tests share, so that the GPU's sprites
// and the CPU's are compared on the same scene.
#pragma once

#include "render/jellyfish_body.h"
#include "render/strand.h"

namespace driftglow::render_testing {

// The test camera on a body drawn into width x height pixels: a view from (10, -20, -90)
// towards (0, -50, 0) with a 0.7 radian field of view, distances measured from (0, -30, -120).
void AimTestCamera(driftglow::render::JellyfishBody& body, UINT width, UINT height);

// The strand's 8 nodes from `start` along `heading`, links of `link` turning 8 degrees at each
// node: inside every bend limit, so the update that follows keeps the chain as it is.
void LayTurningChain(driftglow::render::Strand& strand, driftglow::scene::Vector3 start,
                     driftglow::scene::Vector3 heading, float link);

}  // namespace driftglow::render_testing
