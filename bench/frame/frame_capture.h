// One frame's worth of the scene copied out of the application: geometry, textures, effect texts
// and every value the frame's passes set, so the raw GL renderer can issue the same passes on a
// context of its own, with no layer in between.
#pragma once

#include "tools/snapshot/scene_runner.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace driftglow::bench {

struct CapturedTexture {
    UINT width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // level 0, rows top first
};

struct CapturedMeshSet {
    std::vector<std::vector<BYTE>> keyframes;  // KeyframeVertex data per keyframe
    std::vector<BYTE> texcoords;
    std::vector<std::uint16_t> indices;
    unsigned vertexCount = 0, faceCount = 0;
};

struct CapturedBody {
    std::array<float, 3> weights{};
    std::array<unsigned, 3> keys{};
    float glowTime = 0;
    D3DXMATRIX world, worldViewProjection, viewProjection, strandWorld;
    D3DXVECTOR4 eyePosition;
    float pointScale = 1;
    std::vector<std::array<D3DXMATRIX, 9>> strandMatrices;  // in list order
    std::vector<int> partFlags;
    std::vector<int> partTextures;  // 0 bell, 1 rim, 2 arm
};

struct FrameCapture {
    UINT width = 0, height = 0;
    float appTime = 0;
    unsigned glow = 1, light = 20;
    std::array<std::string, 7> effects;  // RESF 120 to 126
    std::array<CapturedMeshSet, 7> meshSets;
    std::vector<CapturedBody> bodies;
    std::vector<driftglow::render::StrandVertex> strandVertices;
    CapturedTexture strandTexture, bell, rim, arm;
    std::array<CapturedTexture, 3> snowTextures;
    std::vector<driftglow::scene::SnowVertex> snow;
    float snowTime = 0, snowScale = 1;
    D3DXMATRIX snowViewProjection, orthoViewProjection;
    D3DXVECTOR4 viewPosition;
};

FrameCapture CaptureFrame(snapshot::SceneRunner& runner);

}  // namespace driftglow::bench
