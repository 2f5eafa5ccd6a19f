// Strand construction, simulation, spline matrices and the point-list draw.
#include "render/strand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace driftglow::render {

namespace {

constexpr unsigned kSplineSegments = 9;  // the selector width of StrandVertex
constexpr float kDegreesToRadians = 0.017453293f;

// Six times the uniform cubic B-spline basis; the vertex stage divides by 6.
constexpr float kBasis[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 0, 3, 0}, {1, 4, 1, 0}};

}  // namespace

Strand::Strand(unsigned sprites, unsigned nodeCountIn, float minLinkLength, float maxLinkLength, float maxBendDegrees,
               scene::RandomSequence& random)
    : spriteCount(sprites),
      nodeCount(nodeCountIn),
      splineMatrices(nodeCountIn + 1),
      spriteFractions(sprites),
      nodes(nodeCountIn),
      velocities(nodeCountIn),
      linkLengths(nodeCountIn),
      minBendAngles(nodeCountIn),
      minBendCosines(nodeCountIn) {
    for (D3DXMATRIX& matrix : splineMatrices) D3DXMatrixIdentity(&matrix);
    if (nodeCount + 1 == kSplineSegments) {
        strandVertices.resize(spriteCount);
        const float step = spriteCount > 1 ? 1.0f / static_cast<float>(spriteCount - 1) : 0.0f;
        for (unsigned i = 0; i < spriteCount; ++i) {
            const float t = static_cast<float>(i) * step;
            const float h = t * 9.0f;
            const float segment = std::floor(h);
            const float fraction = h - segment;
            spriteFractions[i] = fraction;
            StrandVertex& vertex = strandVertices[i];
            for (unsigned k = 0; k < kSplineSegments; ++k) {
                vertex.selectorWeights[k] = static_cast<float>(k) == segment ? 1.0f : 0.0f;
            }
            vertex.fraction = fraction;
            vertex.t = t;
        }
    }
    for (unsigned i = 0; i < nodeCount; ++i) {
        velocities[i] = scene::zeroVector;
        linkLengths[i] = minLinkLength + (maxLinkLength - minLinkLength) * static_cast<float>(random.randomInteger()) *
                                             (1.0f / static_cast<float>(scene::randomMaximum));
        nodes[i] = {0.0f, -0.2f * static_cast<float>(i) - 0.5f, 0.0f};
        minBendAngles[i] = (maxBendDegrees - 7.5f * static_cast<float>(i)) * kDegreesToRadians;
        minBendCosines[i] = std::cos(minBendAngles[i]);
    }
    // The first frame samples the currents at drawNodes before any update has filled them.
    drawNodes = nodes;
}

Strand::~Strand() {
    if (vertexBuffer) vertexBuffer->Release();
}

void Strand::createVertexBuffer(IDirect3DDevice9* device) {
    if (strandVertices.empty()) return;
    const UINT bytes = static_cast<UINT>(strandVertices.size() * sizeof(StrandVertex));
    if (vertexBuffer == nullptr &&
        FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertexBuffer, nullptr))) {
        vertexBuffer = nullptr;
        return;
    }
    void* data = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &data, 0))) return;
    std::memcpy(data, strandVertices.data(), bytes);
    vertexBuffer->Unlock();
}

namespace {

// Strands updated together, in step.
constexpr std::size_t kInStep = 4;

// One node of the backward pass.
void relaxNode(Strand& strand, unsigned n) {
    const scene::Vector3 target = placeAtDistance(strand.nodes[n - 1], strand.nodes[n] + strand.velocities[n],
                                                  strand.linkLengths[n - 1], strand.velocities[n]);
    const scene::Vector3 delta = target - strand.nodes[n];
    strand.velocities[n] += 0.5f * delta;
    if (n >= 2) strand.velocities[n - 1] -= 0.5f * delta;
}

// One link of the forward pass.
void constrainLink(Strand& strand, unsigned i, scene::Vector3 direction) {
    strand.nodes[i + 1] = placeAtDistance(strand.nodes[i], strand.nodes[i + 1] + strand.velocities[i + 1],
                                          strand.linkLengths[i], strand.velocities[i + 1]);
    const scene::Vector3 back = i == 0 ? direction : strand.nodes[i - 1] - strand.nodes[i];
    strand.nodes[i + 1] = limitBendAngle(strand.nodes[i], strand.nodes[i + 1], back, strand.minBendCosines[i]);
}

// What follows the passes: the drawn nodes, the control points and the segment matrices.
void rebuildSpline(Strand& strand) {
    strand.drawNodes = strand.nodes;
    // The end nodes are repeated so that the curve starts exactly at node 0 and ends at the last.
    std::vector<scene::Vector3>& controlPoints = strand.controlPoints;
    controlPoints.clear();
    controlPoints.insert(controlPoints.end(), 2, strand.nodes.front());
    controlPoints.insert(controlPoints.end(), strand.nodes.begin(), strand.nodes.end());
    controlPoints.insert(controlPoints.end(), 2, strand.nodes.back());
    // Segment k's matrix is B x G, G with rows (CP[k + i], 1): each row is a B-weighted sum of
    // the segment's four control points.
    for (unsigned k = 0; k <= strand.nodeCount; ++k) {
        D3DXMATRIX& segment = strand.splineMatrices[k];
        for (unsigned row = 0; row < 4; ++row) {
            const float* b = kBasis[row];
            const scene::Vector3 sum = b[0] * controlPoints[k] + b[1] * controlPoints[k + 1] +
                                       b[2] * controlPoints[k + 2] + b[3] * controlPoints[k + 3];
            segment.m[row][0] = sum.x;
            segment.m[row][1] = sum.y;
            segment.m[row][2] = sum.z;
            segment.m[row][3] = b[0] + b[1] + b[2] + b[3];
        }
    }
}

// updateStrand for kInStep strands of the same node count, node by node in step.
void updateInStep(const StrandAnchor* group) {
    const unsigned nodeCount = group[0].strand->nodeCount;
    for (std::size_t k = 0; k < kInStep; ++k) group[k].strand->nodes[0] = group[k].position;
    for (unsigned n = nodeCount; n-- > 1;) {
        for (std::size_t k = 0; k < kInStep; ++k) relaxNode(*group[k].strand, n);
    }
    for (unsigned i = 0; i + 1 < nodeCount; ++i) {
        for (std::size_t k = 0; k < kInStep; ++k) constrainLink(*group[k].strand, i, group[k].direction);
    }
    for (std::size_t k = 0; k < kInStep; ++k) rebuildSpline(*group[k].strand);
}

}  // namespace

void Strand::updateStrand(scene::Vector3 anchor, scene::Vector3 direction) {
    if (nodeCount == 0) return;
    nodes[0] = anchor;
    relaxVelocities();
    constrainSegments(direction);
    rebuildSpline(*this);
}

void Strand::relaxVelocities() {
    for (unsigned n = nodeCount; n-- > 1;) relaxNode(*this, n);
}

void Strand::constrainSegments(scene::Vector3 direction) {
    for (unsigned i = 0; i + 1 < nodeCount; ++i) constrainLink(*this, i, direction);
}

void updateStrands(std::span<const StrandAnchor> anchors) {
    std::size_t i = 0;
    while (i < anchors.size()) {
        const unsigned nodeCount = anchors[i].strand->nodeCount;
        const bool group = nodeCount > 0 && i + kInStep <= anchors.size() &&
                           std::all_of(anchors.begin() + static_cast<std::ptrdiff_t>(i),
                                       anchors.begin() + static_cast<std::ptrdiff_t>(i + kInStep),
                                       [&](const StrandAnchor& a) { return a.strand->nodeCount == nodeCount; });
        if (group) {
            updateInStep(&anchors[i]);
            i += kInStep;
        } else {
            anchors[i].strand->updateStrand(anchors[i].position, anchors[i].direction);
            ++i;
        }
    }
}

void Strand::drawStrandPoints(IDirect3DDevice9* device) const {
    if (spriteCount < 2) return;
    device->SetIndices(nullptr);
    device->DrawPrimitive(D3DPT_POINTLIST, 0, spriteCount - 1);
}

scene::Vector3 openBend(scene::Vector3 d, scene::Vector3 back, float cosLimit) {
    const scene::Vector3 axis = scene::cross(d, back);
    // Parallel to back, with no plane to turn in.
    if (axis == scene::zeroVector) return d;
    // The unit vectors along back and across it towards d span the plane; d keeps its length.
    const scene::Vector3 along = scene::normalize(back);
    const scene::Vector3 across = scene::normalize(scene::cross(along, axis));
    const float sinLimit = std::sqrt(std::fmax(1.0f - cosLimit * cosLimit, 0.0f));
    return scene::length(d) * (cosLimit * along + sinLimit * across);
}

}  // namespace driftglow::render
