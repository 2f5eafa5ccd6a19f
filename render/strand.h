// Strand: one tentacle. A chain of simulated nodes hangs from an anchor on the body, is pushed
// by the water currents, keeps its link lengths and a minimum bend at every node, and is drawn
// as point sprites spread evenly along the uniform cubic B-spline through its nodes.
//
// The simulation runs on the CPU once per frame (updateStrand). The spline is evaluated in the
// strand effect's vertex stage: per strand only the segment matrices ("m_ms") change, while the
// per-sprite data (which segment, where in it, where along the strand) is one static buffer.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "render/strand_constraints.h"
#include "scene/random.h"
#include "scene/vector3.h"

#include <span>
#include <vector>

namespace driftglow::render {

// One sprite of the static vertex data: a one-hot selector of its spline segment, its fraction
// inside that segment and its position t along the whole strand.
struct StrandVertex {
    float selectorWeights[9];
    float fraction;
    float t;
};
static_assert(sizeof(StrandVertex) == 44);

// The strand vertex layout: the nine selector weights as three FLOAT3 "positions", then fraction
// and t as two FLOAT1 texture coordinates.
inline constexpr D3DVERTEXELEMENT9 kStrandVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
    {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 2},
    {0, 36, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 40, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    D3DDECL_END(),
};

class Strand {
public:
    // Draws nodeCount numbers from the scene's random sequence for the link lengths, one per node
    // in node order. The static sprite data exists only for 8 nodes (nine spline segments).
    Strand(unsigned spriteCount, unsigned nodeCount, float minLinkLength, float maxLinkLength, float maxBendDegrees,
           scene::RandomSequence& random);
    ~Strand();
    Strand(const Strand&) = delete;
    Strand& operator=(const Strand&) = delete;

    // Managed-pool buffer holding strandVertices; created once, refilled on every call.
    void createVertexBuffer(IDirect3DDevice9* device);
    // Pins node 0 to the anchor, runs both passes, keeps drawNodes and rebuilds the spline.
    // direction points from the anchor back into the body.
    void updateStrand(scene::Vector3 anchor, scene::Vector3 direction);
    // The backward pass: shares each link's correction between its two nodes (node 0 is pinned).
    void relaxVelocities();
    // The forward pass: moves each node by its velocity, back onto its link length, and out of
    // the cone its bend limit forbids.
    void constrainSegments(scene::Vector3 direction);
    // One point list of spriteCount - 1 sprites from this strand's buffer (the last sprite, at
    // t = 1, has no segment and is never drawn).
    void drawStrandPoints(IDirect3DDevice9* device) const;

    Strand* next = nullptr;
    unsigned spriteCount;
    unsigned nodeCount;
    std::vector<D3DXMATRIX> splineMatrices;  // nodeCount + 1 segment matrices, six times the basis
    std::vector<float> spriteFractions;
    std::vector<StrandVertex> strandVertices;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    std::vector<scene::Vector3> nodes;
    std::vector<scene::Vector3> velocities;  // this frame's displacement per node
    std::vector<float> linkLengths;     // rest length from node i to node i + 1
    std::vector<float> minBendAngles;   // radians, at node i
    std::vector<float> minBendCosines;  // their cosines, as limitBendAngle takes them
    std::vector<scene::Vector3> controlPoints;
    std::vector<scene::Vector3> drawNodes;  // nodes at the end of the last update; the rest nodes before it
};

// A strand and the anchor and direction it follows this frame.
struct StrandAnchor {
    Strand* strand;
    scene::Vector3 position;
    scene::Vector3 direction;
};

// updateStrand for every strand with its anchor. Strands of the same node count go a few at a
// time, node by node in step, so that the processor overlaps their chains of dependent
// operations (every node waits on the one before it); each strand ends exactly as after its own
// updateStrand.
void updateStrands(std::span<const StrandAnchor> anchors);

}  // namespace driftglow::render
