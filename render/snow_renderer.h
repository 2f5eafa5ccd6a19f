// SnowRenderer: the device side of the marine snow. It keeps the vertex buffer that mirrors the
// snow's SnowVertex records, the three snow bitmaps and a reference to the snow effect (owned by
// the application), and draws every particle as one point list of sprites.
//
// Use: createDeviceObjects once a device exists, hand it the effect and the three textures,
// upload after every advance of the snow, render inside a scene, and setParticleCount (device, n)
// when the particle-count setting changes. The buffer lives in the managed pool, so it survives
// device resets.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "scene/marine_snow.h"

#include <cstdint>

namespace driftglow::render {

// Position and one single-component texture coordinate (the particle's phase).
constexpr DWORD kSnowVertexFvf = D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0);

class SnowRenderer {
public:
    explicit SnowRenderer(scene::MarineSnow& snow) : snow_(snow) {}
    // Releases the buffer and the textures; the effect belongs to the application.
    ~SnowRenderer();
    SnowRenderer(const SnowRenderer&) = delete;
    SnowRenderer& operator=(const SnowRenderer&) = delete;

    // Creates the vertex buffer when there is none (not for zero particles) and fills it with the
    // snow's vertices, phases included.
    void createDeviceObjects(IDirect3DDevice9* device);
    // Copies the snow's current vertices into the buffer.
    void upload();
    // Sets the effect's values and draws the particles with its technique "T0".
    void render(IDirect3DDevice9* device);
    // Nothing when n is the current count; otherwise new particles in the current volume and a
    // new buffer for them.
    void setParticleCount(IDirect3DDevice9* device, std::uint32_t n);

    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    // From "RESJ" SnowTexture0, SnowTexture1 and SnowTexture2; released by the renderer.
    IDirect3DTexture9* snowTextures[3] = {};
    // The snow effect, not released here.
    ID3DXEffect* effect = nullptr;
    D3DXMATRIX viewProjection;
    D3DXVECTOR4 viewPosition{0, 0, 0, 1};

private:
    scene::MarineSnow& snow_;
};

}  // namespace driftglow::render
