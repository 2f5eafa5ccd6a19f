// The strand tests' camera and chains.
#include "strand_setup.h"

#include <cmath>

using driftglow::render::JellyfishBody;
using driftglow::render::Strand;
using driftglow::scene::cross;
using driftglow::scene::normalize;
using driftglow::scene::Vector3;

namespace driftglow::render_testing {

void AimTestCamera(JellyfishBody& body, UINT width, UINT height) {
    body.eyePosition = {0, -30, -120, 1};
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(10, -20, -90), at(0, -50, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.7f, static_cast<float>(width) / static_cast<float>(height), 1, 1000);
    // D3DX multiplies row vectors from the left, so the view has to come before the projection.
    D3DXMatrixMultiply(&body.viewProjection, &view, &projection);
}

void LayTurningChain(Strand& strand, Vector3 start, Vector3 heading, float link) {
    constexpr float kTurn = 8 * 0.017453293f;
    heading = normalize(heading);
    // The heading must not be parallel to z, or this cross product is zero and gives no axis to
    // turn about.
    const Vector3 axis = normalize(cross(heading, Vector3{0, 0, 1}));
    strand.nodes[0] = start;
    for (unsigned i = 0; i < 8; ++i) {
        strand.linkLengths[i] = link;
        // Node 0 is already at the start, and the heading stays unturned, so the first link
        // follows it exactly.
        if (i == 0) continue;
        strand.nodes[i] = strand.nodes[i - 1] + heading * link;
        // With the axis perpendicular to the heading, these two terms are a full rotation that
        // keeps unit length and curls the chain towards +z.
        heading = heading * std::cos(kTurn) + cross(axis, heading) * std::sin(kTurn);
    }
    // The direction points from node 1 back to the anchor, so the first link leaves unbent.
    strand.updateStrand(strand.nodes[0], strand.nodes[0] - strand.nodes[1]);
}

}  // namespace driftglow::render_testing
