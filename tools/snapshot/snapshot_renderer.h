// Off-screen pictures of the mesh sets: a headless device, a small shaded effect of its own and
// a fixed camera three-quarters from above, so a person can see each body part at a chosen
// keyframe (the bell pulsing, the rim band following it, the organs inside).
#pragma once

#include "render/mesh_set.h"

#include <cstdint>
#include <string>
#include <vector>

namespace driftglow::snapshot {

// Pixels as 0xAARRGGBB, top row first.
struct Image {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint32_t> argb;
};

constexpr std::uint32_t kBackground = 0xFF08182Cu;

class SnapshotRenderer {
public:
    // The Direct3D object, a windowed device with a width x height back buffer, the effect and
    // the vertex declaration; Ready() tells whether all of them exist. A zoom above 1 moves the
    // camera closer to the middle of the bell, where the organs are.
    SnapshotRenderer(UINT width, UINT height, float zoom = 1.0f);
    ~SnapshotRenderer();
    SnapshotRenderer(const SnapshotRenderer&) = delete;
    SnapshotRenderer& operator=(const SnapshotRenderer&) = delete;

    bool Ready() const { return effect_ != nullptr && declaration_ != nullptr; }
    IDirect3DDevice9* Device() const { return device_; }
    // Model space to clip space: the camera's view and projection.
    const D3DXMATRIX& ViewProjection() const { return viewProjection_; }

    // Draws the given mesh sets at one keyframe over the background; false when a set has no
    // buffers or the picture cannot be read back.
    bool Render(const std::vector<const driftglow::render::MeshSet*>& sets, unsigned keyframe, Image& image);

private:
    IDirect3D9* direct3D_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    ID3DXEffect* effect_ = nullptr;
    IDirect3DVertexDeclaration9* declaration_ = nullptr;
    D3DXMATRIX viewProjection_;
};

// A colour surface's pixels, read back through a system-memory copy.
bool ReadSurface(IDirect3DSurface9* surface, Image& image);

// Tiles equal-sized images in rows of `columns`.
Image Tile(const std::vector<Image>& images, UINT columns);
// Written opaque: alpha is dropped.
bool WritePng(const std::string& path, const Image& image);

}  // namespace driftglow::snapshot
