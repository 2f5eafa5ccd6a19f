// JellyfishBody: what one jellyfish draws and how it moves. It morphs the seven shared mesh sets
// between three keyframes of a ten-keyframe cycle (a quadratic Bezier blend done in the vertex
// stage), bobs, follows its swimmer through its world matrix, hangs its strands from the joints
// of the first two parts, and draws the parts and the strands with the body and strand effects.
//
// The mesh sets, textures, declarations and effects are shared and owned by the application; the
// body only refers to them. The strands are owned by the Jellyfish.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "render/mesh_set.h"
#include "render/strand.h"
#include "scene/current_field.h"
#include "scene/vector3.h"

#include <array>
#include <vector>

namespace driftglow::render {

// The body vertex layout: streams 0 to 2 carry one keyframe each (position and normal), stream 3
// the texture coordinates.
inline constexpr D3DVERTEXELEMENT9 kBodyVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {1, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
    {1, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 1},
    {2, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 2},
    {2, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 2},
    {3, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// The colour bands of the body's "T1" turn at 9.55, 9.25 and 9.35 radians per unit of "gtime";
// after 40 pi all three have made whole turns (191, 185 and 187), so "gtime" may wrap there.
inline constexpr double kGlowBandPeriod = 40.0 * 3.14159265358979323846;

class JellyfishBody {
public:
    JellyfishBody(unsigned partCapacity, unsigned keyframeCount);
    // Forgets the parts, strands and shared objects; releases nothing.
    ~JellyfishBody() = default;
    JellyfishBody(const JellyfishBody&) = delete;
    JellyfishBody& operator=(const JellyfishBody&) = delete;

    // Appends a part with its glow flag (1: drawn in the glow layer) and returns its position;
    // -1 once partCapacity parts are in, so a second wiring never links the shared sets twice.
    int addPart(MeshSet* meshSet, int flag);
    // Appends the texture of the next part; ignored once partCapacity textures are in.
    void addPartTexture(IDirect3DTexture9* texture);
    void addStrand(Strand* strand);

    // Keyframes and weights of the Bezier segment of s: one segment per unit of s, keyframes
    // 2f, 2f + 1, 2f + 2 (mod keyframeCount) for f = floor(s); s >= 0.
    void setAnimationParameter(double s);
    // world = shrink to 0.85, lift by the bob, turn by orientation, move to position.
    void updateWorldMatrix(const D3DXMATRIX& orientation);
    // The per-frame step: clock, keyframes, world matrix, anchors, and every strand (placeBody,
    // then updateStrands).
    void updateBody(float clockStep, float phase, scene::Vector3 position, const D3DXMATRIX& orientation);
    // Clock, keyframes, world matrix and anchors, keeping each strand's anchor and direction for
    // updateStrands. The anchors are blended in the shared mesh sets, so bodies take turns here.
    void placeBody(float clockStep, float phase, scene::Vector3 position, const D3DXMATRIX& orientation);
    // Every strand follows the anchor that placeBody kept for it. Only this body's strands are
    // touched, so bodies may do this at the same time.
    void updateStrands();
    // Overwrites every strand's node velocities with the water current at its drawn nodes times
    // elapsedTime, damped to 0.2 for the rim strands and 0.5 for the core strands.
    void applyCurrents(const scene::CurrentList& currents, float elapsedTime);

    // All parts with technique "T0" (rim-lit and textured).
    void drawBody(IDirect3DDevice9* device, float time);
    // The glow-flagged parts with "T0" (choice 0) or the colour bands of "T1" (choice 1).
    void drawGlowParts(IDirect3DDevice9* device, int choice);
    // Every strand as point sprites: choice 0 a flat depth mask, choice 1 the tinted texture.
    void drawStrands(IDirect3DDevice9* device, int choice, float time);

    float pointScale = 1.0f;
    float bobAmplitude = 0.5f;
    float bobFrequency = 2.0f;
    float bobPhase = -1.2f;
    std::array<float, 3> weights{};
    std::array<unsigned, 3> keys{};
    // s of the last update within one keyframe cycle (s mod keyframeCount): keys, weights and
    // the bob repeat with it, so a float keeps it exact however long the saver runs.
    float animationParameter = 0.0f;
    // "gtime" of the colour bands, 0.2 s within their common period kGlowBandPeriod.
    float glowTime = 0.0f;
    unsigned keyframeCount;
    // Accumulated speed x elapsed time: in double, so a step still counts after weeks.
    double clock = 0.0;
    scene::Vector3 position{};
    MeshSet* parts = nullptr;   // head of the part list, linked through MeshSet::next
    Strand* strands = nullptr;  // head of the strand list, linked through Strand::next
    std::vector<int> partFlags;
    std::vector<IDirect3DTexture9*> partTextures;
    IDirect3DTexture9* strandTexture = nullptr;
    IDirect3DVertexDeclaration9* bodyDeclaration = nullptr;
    IDirect3DVertexDeclaration9* strandDeclaration = nullptr;
    ID3DXEffect* bodyEffect = nullptr;
    ID3DXEffect* strandEffect = nullptr;
    D3DXMATRIX world;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMATRIX worldViewProjection;
    D3DXMATRIX strandWorld;
    D3DXMATRIX viewProjection;
    D3DXVECTOR4 eyePosition{0.0f, 0.0f, 0.0f, 1.0f};

private:
    // The n-th part. Walked by count, not to a null link: every body links the same shared sets.
    MeshSet* part(std::size_t n) const;
    // The body effect's matrices, eye, time and keyframe weights.
    void setBodyParameters(float gtime);
    // Draws the parts whose flag passes, each with its texture, in the current technique.
    void drawParts(IDirect3DDevice9* device, bool glowOnly);

    unsigned partCapacity_;
    std::vector<StrandAnchor> strandAnchors_;
};

}  // namespace driftglow::render
