// Copies the scene's data out through the layer's locks and the application's fields.
#include "frame_capture.h"

#include "render/resource_data.h"

#include <algorithm>
#include <cstring>

using driftglow::app::JellyfishApp;
using driftglow::render::DeviceResources;
using driftglow::render::findResourceData;
using driftglow::render::JellyfishBody;
using driftglow::render::kMeshSetCount;
using driftglow::render::MeshSet;
using driftglow::render::ResourceData;
using driftglow::render::SnowRenderer;
using driftglow::render::Strand;

namespace driftglow::bench {
namespace {

// Returns the buffer's bytes, or an empty vector when the buffer is null or either call fails. The
// tests short-circuit, so Unlock is reached only after a Lock that succeeded. Offset and size of
// zero lock the whole buffer, and desc.Size gives the number of bytes to copy.
std::vector<BYTE> ReadBuffer(IDirect3DVertexBuffer9* buffer) {
    std::vector<BYTE> bytes;
    D3DVERTEXBUFFER_DESC desc{};
    void* data = nullptr;
    if (buffer == nullptr || FAILED(buffer->GetDesc(&desc)) || FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
        return bytes;
    }
    bytes.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + desc.Size);
    buffer->Unlock();
    return bytes;
}

// Copies level 0 only, and a null texture or a failed call gives a 0 by 0 result with no texels.
// The format is not checked, so level 0 must hold four bytes per texel.
CapturedTexture ReadTexture(IDirect3DTexture9* texture) {
    CapturedTexture out;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (texture == nullptr || FAILED(texture->GetLevelDesc(0, &desc)) ||
        FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        return out;
    }
    out.width = desc.Width;
    out.height = desc.Height;
    out.argb.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
    // Rows are copied one at a time because Pitch, the byte distance between rows, may be larger
    // than 4 * Width. The output is packed tightly, so with a width of 256 row 2 starts at element
    // 512.
    for (UINT y = 0; y < desc.Height; ++y) {
        std::memcpy(&out.argb[static_cast<std::size_t>(y) * desc.Width],
                    static_cast<const BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    4 * desc.Width);
    }
    texture->UnlockRect(0);
    return out;
}

}  // namespace

// Everything is copied by value, so the result stays usable when the application moves on. Nothing
// here advances or draws the scene; the fields are taken as they stand at the call.
FrameCapture CaptureFrame(snapshot::SceneRunner& runner) {
    JellyfishApp& app = runner.App();
    const DeviceResources& resources = app.resources;
    FrameCapture capture;
    capture.width = app.backBufferDesc.Width;
    capture.height = app.backBufferDesc.Height;
    capture.appTime = static_cast<float>(app.clocks.appTime);
    capture.glow = app.glow;
    capture.light = app.backgroundLight;
    // Slot is id minus 120, so resource 122 lands in effects[2]. RawFrame picks its effects by
    // these slots.
    for (WORD id = 120; id <= 126; ++id) {
        const ResourceData data = findResourceData("RESF", id);
        if (data.bytes) capture.effects[id - 120].assign(reinterpret_cast<const char*>(data.bytes), data.size);
    }
    for (unsigned i = 0; i < kMeshSetCount; ++i) {
        const MeshSet& set = *app.scene.meshSet(i);
        CapturedMeshSet& out = capture.meshSets[i];
        // A buffer that can't be read still adds an empty entry, which keeps keyframe positions in
        // step with the indices in CapturedBody::keys.
        for (IDirect3DVertexBuffer9* buffer : set.keyframeBuffers) out.keyframes.push_back(ReadBuffer(buffer));
        out.texcoords = ReadBuffer(set.texcoordBuffer);
        out.vertexCount = set.vertexCount;
        out.faceCount = set.faceCount;
        void* data = nullptr;
        if (set.indexBuffer && SUCCEEDED(set.indexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
            const auto* indices = static_cast<const std::uint16_t*>(data);
            // Three 16-bit indices per face: 100 faces copy 300 indices, or 600 bytes.
            out.indices.assign(indices, indices + 3 * set.faceCount);
            set.indexBuffer->Unlock();
        }
    }
    for (const auto& jellyfish : app.scene.jellyfish) {
        const JellyfishBody& body = *jellyfish->body;
        CapturedBody out;
        out.weights = body.weights;
        out.keys = body.keys;
        out.glowTime = body.glowTime;
        out.world = body.world;
        out.worldViewProjection = body.worldViewProjection;
        out.viewProjection = body.viewProjection;
        out.strandWorld = body.strandWorld;
        out.eyePosition = body.eyePosition;
        out.pointScale = body.pointScale;
        for (const Strand* strand = body.strands; strand != nullptr; strand = strand->next) {
            std::array<D3DXMATRIX, 9> matrices;
            // Exactly nine matrices per strand are taken, the number RawFrame uploads for each
            // strand draw.
            std::copy_n(strand->splineMatrices.begin(), 9, matrices.begin());
            out.strandMatrices.push_back(matrices);
        }
        out.partFlags = body.partFlags;
        for (IDirect3DTexture9* texture : body.partTextures) {
            // Textures become small numbers by pointer comparison, since the pointers mean nothing
            // to another context. Whatever is neither bell nor rim is recorded as 2, the arm.
            out.partTextures.push_back(texture == resources.bellTexture ? 0 : texture == resources.rimTexture ? 1 : 2);
        }
        capture.bodies.push_back(std::move(out));
    }
    // One strand's vertices serve for all strands, which then differ only by their matrices. With
    // no jellyfish the vector stays empty.
    if (!app.scene.jellyfish.empty()) capture.strandVertices = app.scene.jellyfish[0]->rimStrands[0]->strandVertices;
    capture.strandTexture = ReadTexture(resources.strandSpriteTexture);
    capture.bell = ReadTexture(resources.bellTexture);
    capture.rim = ReadTexture(resources.rimTexture);
    capture.arm = ReadTexture(resources.armTexture);
    const SnowRenderer& snow = *app.scene.snowRenderer;
    for (int i = 0; i < 3; ++i) capture.snowTextures[i] = ReadTexture(snow.snowTextures[i]);
    capture.snow.assign(app.scene.snow->vertices().begin(), app.scene.snow->vertices().end());
    capture.snowTime = app.scene.snow->time();
    capture.snowScale = app.scene.snow->scale();
    capture.snowViewProjection = snow.viewProjection;
    capture.viewPosition = snow.viewPosition;
    capture.orthoViewProjection = resources.orthoViewProjection;
    return capture;
}

}  // namespace driftglow::bench
