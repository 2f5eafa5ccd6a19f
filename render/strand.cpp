// Strand construction, simulation, spline matrices and the point-list draw.
#include "render/strand.h"

#include "scene/random.h"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned kSplineSegments = 9;  // the selector width of StrandVertex
constexpr float kDegreesToRadians = 0.017453293f;

// Six times the uniform cubic B-spline basis; the vertex stage divides by 6.
constexpr float kBasis[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 0, 3, 0}, {1, 4, 1, 0}};

}  // namespace

Strand::Strand(unsigned sprites, unsigned nodeCountIn, float minLinkLength, float maxLinkLength, float maxBendDegrees)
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
        velocities[i] = zeroVector;
        linkLengths[i] = minLinkLength + (maxLinkLength - minLinkLength) * static_cast<float>(randomInteger()) *
                                             (1.0f / static_cast<float>(randomMaximum));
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

void Strand::updateStrand(Vector3 anchor, Vector3 direction) {
    if (nodeCount == 0) return;
    nodes[0] = anchor;
    relaxVelocities();
    constrainSegments(direction);
    drawNodes = nodes;

    // The end nodes are repeated so that the curve starts exactly at node 0 and ends at the last.
    controlPoints.clear();
    controlPoints.insert(controlPoints.end(), 2, nodes.front());
    controlPoints.insert(controlPoints.end(), nodes.begin(), nodes.end());
    controlPoints.insert(controlPoints.end(), 2, nodes.back());
    // Segment k's matrix is B x G, G with rows (CP[k + i], 1): each row is a B-weighted sum of
    // the segment's four control points.
    for (unsigned k = 0; k <= nodeCount; ++k) {
        D3DXMATRIX& segment = splineMatrices[k];
        for (unsigned row = 0; row < 4; ++row) {
            const float* b = kBasis[row];
            const Vector3 sum = b[0] * controlPoints[k] + b[1] * controlPoints[k + 1] + b[2] * controlPoints[k + 2] +
                                b[3] * controlPoints[k + 3];
            segment.m[row][0] = sum.x;
            segment.m[row][1] = sum.y;
            segment.m[row][2] = sum.z;
            segment.m[row][3] = b[0] + b[1] + b[2] + b[3];
        }
    }
}

void Strand::relaxVelocities() {
    for (unsigned n = nodeCount; n-- > 1;) {
        const Vector3 target =
            placeAtDistance(nodes[n - 1], nodes[n] + velocities[n], linkLengths[n - 1], velocities[n]);
        const Vector3 delta = target - nodes[n];
        velocities[n] += 0.5f * delta;
        if (n >= 2) velocities[n - 1] -= 0.5f * delta;
    }
}

void Strand::constrainSegments(Vector3 direction) {
    for (unsigned i = 0; i + 1 < nodeCount; ++i) {
        nodes[i + 1] = placeAtDistance(nodes[i], nodes[i + 1] + velocities[i + 1], linkLengths[i], velocities[i + 1]);
        const Vector3 back = i == 0 ? direction : nodes[i - 1] - nodes[i];
        nodes[i + 1] = limitBendAngle(nodes[i], nodes[i + 1], back, minBendCosines[i]);
    }
}

void Strand::drawStrandPoints(IDirect3DDevice9* device) const {
    if (spriteCount < 2) return;
    device->SetIndices(nullptr);
    device->DrawPrimitive(D3DPT_POINTLIST, 0, spriteCount - 1);
}

Vector3 openBend(Vector3 d, Vector3 back, float cosLimit) {
    const Vector3 axis = cross(d, back);
    // Parallel to back, with no plane to turn in.
    if (axis == zeroVector) return d;
    // The unit vectors along back and across it towards d span the plane; d keeps its length.
    const Vector3 along = normalize(back);
    const Vector3 across = normalize(cross(along, axis));
    const float sinLimit = std::sqrt(std::fmax(1.0f - cosLimit * cosLimit, 0.0f));
    return length(d) * (cosLimit * along + sinLimit * across);
}
