// The strand and snow vertex stages on the CPU.
#include "render/software/sprite_projection.h"

#include <algorithm>
#include <cmath>

namespace driftglow::render {

namespace {

struct Clip {
    float x, y, z, w;
};

Clip transform(const float (&v)[4], const D3DXMATRIX& m) {
    float out[4];
    for (int c = 0; c < 4; ++c) out[c] = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c] + v[3] * m.m[3][c];
    return {out[0], out[1], out[2], out[3]};
}

// Points are clipped by their centre alone: one outside the view volume is not drawn, even where
// its square would reach into the target.
bool clipped(const Clip& clip) {
    return !(clip.w > 0.0f) || clip.z < 0.0f || clip.z > clip.w || clip.x < -clip.w || clip.x > clip.w ||
           clip.y < -clip.w || clip.y > clip.w;
}

// The centre of a clip-space point in pixels from the target's top-left corner.
void toPixels(const Clip& clip, unsigned width, unsigned height, float& x, float& y) {
    x = (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(width);
    y = (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(height);
}

std::uint32_t depthOf(const Clip& clip) {
    constexpr float kDepthMax = 16777215.0f;
    return static_cast<std::uint32_t>(clip.z / clip.w * kDepthMax + 0.5f);
}

// The segment matrix a strand vertex selects, as the vertex stage sums the matrices times the
// selector weights. The selector is one-hot, so the one matrix of weight 1 is taken as it is (the
// sum would be that matrix exactly); other selectors are summed into `summed` (zero for none).
const D3DXMATRIX& selectedMatrix(const StrandVertex& vertex, const Strand& strand, D3DXMATRIX& summed) {
    const unsigned count = std::min<unsigned>(9, static_cast<unsigned>(strand.splineMatrices.size()));
    unsigned chosen = count, nonZero = 0;
    for (unsigned k = 0; k < count; ++k) {
        if (vertex.selectorWeights[k] == 0.0f) continue;
        chosen = k;
        ++nonZero;
    }
    if (nonZero == 1 && vertex.selectorWeights[chosen] == 1.0f) return strand.splineMatrices[chosen];
    summed = D3DXMATRIX{};
    for (unsigned k = 0; k < count; ++k) {
        if (vertex.selectorWeights[k] == 0.0f) continue;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) summed.m[r][c] += vertex.selectorWeights[k] * strand.splineMatrices[k].m[r][c];
        }
    }
    return summed;
}

}  // namespace

void projectStrands(const JellyfishBody& body, unsigned width, unsigned height, std::vector<StrandSprite>& sprites) {
    const Strand* first = body.strands;
    if (first == nullptr || first->spriteCount < 2 || first->strandVertices.empty()) return;
    const unsigned count = first->spriteCount - 1;
    // Room for every sprite at once, so the list does not grow frame by frame as more of the
    // jellyfish comes into view.
    std::size_t strands = 0;
    for (const Strand* strand = first; strand != nullptr; strand = strand->next) ++strands;
    sprites.reserve(sprites.size() + strands * count);
    const float eye[3] = {body.eyePosition.x, body.eyePosition.y, body.eyePosition.z};
    D3DXMATRIX summed;
    for (const Strand* strand = first; strand != nullptr; strand = strand->next) {
        for (unsigned i = 0; i < count; ++i) {
            const StrandVertex& vertex = first->strandVertices[i];
            const D3DXMATRIX& m = selectedMatrix(vertex, *strand, summed);
            const float f = vertex.fraction;
            const float basis[4] = {f * f * f, f * f, f, 1.0f};
            const Clip spline = transform(basis, m);
            const float point[4] = {0.166667f * spline.x, 0.166667f * spline.y, 0.166667f * spline.z, 1.0f};
            const Clip clip = transform(point, body.viewProjection);
            if (clipped(clip)) continue;
            const float clipPoint[4] = {clip.x, clip.y, clip.z, clip.w};
            const Clip world = transform(clipPoint, body.strandWorld);
            const float dx = world.x - eye[0], dy = world.y - eye[1], dz = world.z - eye[2];
            const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float size = 3.0f * body.pointScale * std::exp2(-0.0005f * dist) * (1.0f - 0.6f * vertex.t);
            const auto fade = static_cast<std::uint8_t>(toByte(std::exp2(-0.0045f * dist)));
            float x = 0, y = 0;
            toPixels(clip, width, height, x, y);
            sprites.push_back({footprintOf(x, y, size), depthOf(clip), fade});
        }
    }
}

void projectSnow(std::span<const scene::SnowVertex> particles, const SnowView& view, unsigned width, unsigned height,
                 std::vector<SnowSprite>& sprites) {
    sprites.reserve(sprites.size() + particles.size());
    const float w = view.viewPosition.w;
    const float eye[3] = {view.viewPosition.x / w, view.viewPosition.y / w, view.viewPosition.z / w};
    for (const scene::SnowVertex& particle : particles) {
        const float position[4] = {particle.x, particle.y, particle.z, 1.0f};
        const Clip clip = transform(position, view.viewProjection);
        if (clipped(clip)) continue;
        const float dx = particle.x - eye[0], dy = particle.y - eye[1], dz = particle.z - eye[2];
        const float fade = std::exp2(-0.005f * std::sqrt(dx * dx + dy * dy + dz * dz));
        const float phase = 16.0f * view.time + 262144.0f * particle.u;
        const float f = phase - std::floor(phase);
        float x = 0, y = 0;
        toPixels(clip, width, height, x, y);
        SnowSprite sprite;
        sprite.footprint = footprintOf(x, y, 6.0f * view.scale * fade);
        sprite.fade = fade;
        sprite.weights[0] = (1.0f - f) * (1.0f - f);
        sprite.weights[1] = 2.0f * f * (1.0f - f);
        sprite.weights[2] = f * f;
        sprites.push_back(sprite);
    }
}

}  // namespace driftglow::render
