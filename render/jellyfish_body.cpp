// JellyfishBody: keyframe choice, bob and world matrix, the per-frame update of anchors and
// strands, the currents on the strands, and the body and strand draws.
#include "render/jellyfish_body.h"

#include <algorithm>
#include <cmath>

#include "render/effect_look.h"
#include "render/effect_passes.h"

namespace driftglow::render {

namespace {

constexpr float kTwoPi = 6.2831855f;
// Named after the shader parameter it feeds; the colour itself is strongest in blue.
const D3DXVECTOR4 kGreen = effectVector(kBodyFadeColour);
const D3DXVECTOR4 kSpriteTint = effectVector(kStrandSpriteTint);

}  // namespace

JellyfishBody::JellyfishBody(unsigned partCapacity, unsigned keyframes)
    : keyframeCount(keyframes), partCapacity_(partCapacity) {
    partFlags.reserve(partCapacity);
    partTextures.reserve(partCapacity);
    // A default-constructed D3DXMATRIX holds undefined values, so each one starts as the identity.
    for (D3DXMATRIX* matrix : {&world, &view, &projection, &worldViewProjection, &strandWorld, &viewProjection}) {
        D3DXMatrixIdentity(matrix);
    }
}

// Walks n links from the head, so n must be below partFlags.size().
MeshSet* JellyfishBody::part(std::size_t n) const {
    MeshSet* set = parts;
    for (std::size_t i = 0; i < n; ++i) set = set->next;
    return set;
}

// Appends to a list linked through the mesh sets themselves and returns the part's index, or -1
// for a null set or a full body. A set can be in one list only, and adding it twice would cut the
// list behind it. Order matters: parts 0 and 1 supply the rim and core anchors.
int JellyfishBody::addPart(MeshSet* meshSet, int flag) {
    if (meshSet == nullptr || partFlags.size() >= partCapacity_) return -1;
    meshSet->next = nullptr;
    if (partFlags.empty()) {
        parts = meshSet;
    } else {
        part(partFlags.size() - 1)->next = meshSet;
    }
    partFlags.push_back(flag);
    return static_cast<int>(partFlags.size() - 1);
}

// Textures pair with parts by index. One beyond the capacity is dropped without notice, and no
// reference is added to those kept.
void JellyfishBody::addPartTexture(IDirect3DTexture9* texture) {
    if (partTextures.size() < partCapacity_) partTextures.push_back(texture);
}

void JellyfishBody::addStrand(Strand* strand) {
    strand->next = nullptr;
    // link points at the pointer to fill, first the head and then each next, so an empty list
    // needs no case of its own.
    Strand** link = &strands;
    while (*link != nullptr) link = &(*link)->next;
    *link = strand;
}

// Turns the time s into three neighbouring keyframes and their quadratic Bezier weights, which sum
// to 1. s must not be negative: fmod keeps the sign, and the key index is unsigned.
void JellyfishBody::setAnimationParameter(double s) {
    animationParameter = static_cast<float>(std::fmod(s, static_cast<double>(keyframeCount)));
    // Taken from the unwrapped s, because animationParameter jumps back to 0 at keyframeCount and
    // the glow bands would jump with it.
    glowTime = static_cast<float>(std::fmod(0.2 * s, kGlowBandPeriod));
    const float f = std::floor(animationParameter);
    const float b = animationParameter - f;
    weights = {(1.0f - b) * (1.0f - b), 2.0f * b * (1.0f - b), b * b};
    // Each unit of the parameter advances two keys, so one segment's last key is the next one's
    // first and the motion has no break. With 10 keyframes, s = 12.25 gives parameter 2.25,
    // weights 0.5625, 0.375, 0.0625 and keys 4, 5, 6; parameter 3 starts at key 6. The modulo
    // joins the end to key 0.
    const auto e = static_cast<unsigned>(static_cast<int>(2.0f * f));
    keys = {e % keyframeCount, (e + 1) % keyframeCount, (e + 2) % keyframeCount};
}

void JellyfishBody::updateWorldMatrix(const D3DXMATRIX& orientation) {
    // The sine runs through bobFrequency cycles while the parameter goes from 0 to keyframeCount,
    // so a whole number of cycles meets itself at the wrap.
    const float bob =
        bobAmplitude *
        std::sin(kTwoPi * animationParameter * bobFrequency / static_cast<float>(keyframeCount) + bobPhase);
    D3DXMATRIX scaling, lift, placement;
    D3DXMatrixScaling(&scaling, 0.85f, 0.85f, 0.85f);
    D3DXMatrixTranslation(&lift, 0.0f, bob, 0.0f);
    D3DXMatrixTranslation(&placement, position.x, position.y, position.z);
    // D3DX transforms row vectors, so the leftmost matrix acts first: scale, bob, turn, place.
    // With the bob ahead of the orientation, a tilted body bobs along its own axis; being after
    // the scaling, the bob keeps its full height.
    D3DXMatrixMultiply(&world, &scaling, &lift);
    D3DXMatrixMultiply(&world, &world, &orientation);
    D3DXMatrixMultiply(&world, &world, &placement);
}

void JellyfishBody::updateBody(float clockStep, float phase, scene::Vector3 newPosition,
                               const D3DXMATRIX& orientation) {
    // placeBody fills strandAnchors_, which updateStrands then reads, so this order is fixed.
    placeBody(clockStep, phase, newPosition, orientation);
    updateStrands();
}

void JellyfishBody::placeBody(float clockStep, float phase, scene::Vector3 newPosition, const D3DXMATRIX& orientation) {
    clock += clockStep;
    // phase is added afresh on each call and not stored in clock, so a caller must pass the same
    // value every time to keep the motion steady.
    setAnimationParameter(clock + phase);
    position = newPosition;
    updateWorldMatrix(orientation);
    D3DXMatrixMultiply(&worldViewProjection, &world, &view);
    D3DXMatrixMultiply(&worldViewProjection, &worldViewProjection, &projection);
    // Strands hang from the first part's anchors (rim) and then the second part's (core).
    strandAnchors_.clear();
    // With fewer than two parts the matrices are still updated, but the anchor list stays empty.
    if (partFlags.size() < 2) return;
    MeshSet& rim = *parts;
    MeshSet& core = *part(1);
    // The anchors are blended with the same keys and weights as the drawn mesh, which keeps the
    // strands attached to it.
    rim.blendAnchorsByPairs(world, keys, weights);
    core.blendAnchorsRadial(world, keys, weights);
    unsigned i = 0;
    for (Strand* strand = strands; strand != nullptr; strand = strand->next, ++i) {
        // With 32 rim anchors, strand 31 takes rim anchor 31 and strand 32 takes core anchor 0. A
        // strand past both sets gets no entry.
        const MeshSet& source = i < rim.anchorCount ? rim : core;
        const unsigned anchor = i < rim.anchorCount ? i : i - rim.anchorCount;
        if (anchor >= source.anchorCount) continue;
        strandAnchors_.push_back({strand, source.jointPositions[anchor], source.anchorDirections[anchor]});
    }
}

void JellyfishBody::updateStrands() { render::updateStrands(strandAnchors_); }

void JellyfishBody::applyCurrents(const scene::CurrentList& currents, float elapsedTime) {
    // The nodes are sampled a block at a time, so that each current runs over many points in one
    // loop; the sums are the same as point by point.
    scene::CurrentBlock block;
    std::array<scene::Vector3*, scene::CurrentBlock::capacity> targets;
    std::array<float, scene::CurrentBlock::capacity> factors;
    // Samples the gathered points and assigns the results, replacing earlier velocities instead of
    // adding to them. A current of 10 over a step of 0.02 gives 10 * 0.02 * 0.2 = 0.04 on a rim
    // node and 0.1 on a core node.
    const auto flush = [&] {
        currents.velocitiesAt(block);
        for (std::size_t n = 0; n < block.count; ++n) {
            *targets[n] = scene::Vector3{block.vx[n], block.vy[n], block.vz[n]} * elapsedTime * factors[n];
        }
        block.count = 0;
    };
    // The same split of the strand list as in placeBody: the first part's anchor count separates
    // rim from core.
    const unsigned rimStrands = parts != nullptr ? parts->anchorCount : 0;
    unsigned i = 0;
    for (Strand* strand = strands; strand != nullptr; strand = strand->next, ++i) {
        const float factor = i < rimStrands ? 0.2f : 0.5f;
        // Nodes from the ninth on keep the velocities they have.
        const unsigned count = std::min(strand->nodeCount, 8u);
        for (unsigned k = 0; k < count; ++k) {
            // Checked before the write, so the index stays below the capacity. A strand may
            // straddle two blocks, since each point carries its own target and factor.
            if (block.count == scene::CurrentBlock::capacity) flush();
            const scene::Vector3 node = strand->drawNodes[k];
            block.x[block.count] = node.x;
            block.y[block.count] = node.y;
            block.z[block.count] = node.z;
            targets[block.count] = &strand->velocities[k];
            factors[block.count] = factor;
            ++block.count;
        }
    }
    // The last block is seldom exactly full; without this its nodes would keep their old
    // velocities.
    flush();
}

void JellyfishBody::drawParts(IDirect3DDevice9* device, bool glowOnly) {
    forEachEffectPass(bodyEffect, [&] {
        MeshSet* set = parts;
        // set advances in the loop header together with j, so a skipped part still moves the list
        // on and flags and textures stay matched to their mesh.
        for (std::size_t j = 0; j < partFlags.size(); ++j, set = set->next) {
            if (glowOnly && partFlags[j] != 1) continue;
            bodyEffect->SetTexture("renderTexture0", j < partTextures.size() ? partTextures[j] : nullptr);
            set->drawKeyframes(device, keys[0], keys[1], keys[2]);
        }
    });
}

// The effect is shared between jellyfish, so the values of this body are set again before each of
// its draws.
void JellyfishBody::setBodyParameters(float gtime) {
    bodyEffect->SetMatrix("modelViewProj", &worldViewProjection);
    bodyEffect->SetMatrix("matrixWorld", &world);
    bodyEffect->SetVector("veye", &eyePosition);
    bodyEffect->SetFloat("gtime", gtime);
    bodyEffect->SetFloat("fWeight0", weights[0]);
    bodyEffect->SetFloat("fWeight1", weights[1]);
    bodyEffect->SetFloat("fWeight2", weights[2]);
}

// Culling, blending and target are the caller's, which lets the same call draw the front faces and
// the back faces.
void JellyfishBody::drawBody(IDirect3DDevice9* device, float time) {
    if (bodyEffect == nullptr) return;
    setBodyParameters(time);
    bodyEffect->SetVector("green", &kGreen);
    device->SetVertexDeclaration(bodyDeclaration);
    bodyEffect->SetTechnique("T0");
    drawParts(device, false);
}

void JellyfishBody::drawGlowParts(IDirect3DDevice9* device, int choice) {
    if (bodyEffect == nullptr) return;
    // "green" keeps the value drawBody gave it earlier in the frame.
    setBodyParameters(glowTime);
    device->SetVertexDeclaration(bodyDeclaration);
    bodyEffect->SetTechnique(choice == 0 ? "T0" : "T1");
    drawParts(device, true);
}

void JellyfishBody::drawStrands(IDirect3DDevice9* device, int choice, float time) {
    // The first strand's buffer serves the whole list, so without it nothing is drawn.
    if (strandEffect == nullptr || strands == nullptr || strands->vertexBuffer == nullptr) return;
    // The strands hang from anchors already moved by the world matrix, so the camera matrix goes
    // in without it.
    strandEffect->SetMatrix("modelViewProj", &viewProjection);
    strandEffect->SetMatrix("matrixWorld", &strandWorld);
    strandEffect->SetVector("veye", &eyePosition);
    strandEffect->SetFloat("gtime", time);
    strandEffect->SetFloat("scale", pointScale);
    strandEffect->SetFloat("choise", choice == 0 ? 0.0f : 1.0f);
    strandEffect->SetVector("spriteTint", &kSpriteTint);
    device->SetVertexDeclaration(strandDeclaration);
    strandEffect->SetTexture("renderTexture0", strandTexture);
    // Every strand's sprite data is the same, so all draw from the first strand's buffer.
    const Strand& first = *strands;
    device->SetStreamSource(0, first.vertexBuffer, 0, sizeof(StrandVertex));
    strandEffect->SetTechnique("T0");
    forEachEffectPass(strandEffect, [&] {
        for (const Strand* strand = strands; strand != nullptr; strand = strand->next) {
            // The spline matrices alone tell one strand from another here, so they are set before
            // each draw from the shared buffer.
            strandEffect->SetMatrixArray("m_ms", strand->splineMatrices.data(),
                                         static_cast<UINT>(strand->splineMatrices.size()));
            first.drawStrandPoints(device);
        }
    });
}

}  // namespace driftglow::render
