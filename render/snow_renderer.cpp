// The snow's vertex buffer, its upload and its draw.
#include "render/snow_renderer.h"

#include <cstring>

#include "render/effect_passes.h"

namespace driftglow::render {

SnowRenderer::~SnowRenderer() {
    if (vertexBuffer) vertexBuffer->Release();
    for (IDirect3DTexture9* texture : snowTextures) {
        if (texture) texture->Release();
    }
}

void SnowRenderer::createDeviceObjects(IDirect3DDevice9* device) {
    if (vertexBuffer == nullptr && snow_.count() > 0) {
        if (FAILED(device->CreateVertexBuffer(snow_.count() * sizeof(scene::SnowVertex), D3DUSAGE_WRITEONLY,
                                              kSnowVertexFvf, D3DPOOL_MANAGED, &vertexBuffer, nullptr))) {
            vertexBuffer = nullptr;
        }
    }
    // Outside the test above, so calling this again with a buffer in place refreshes its contents.
    upload();
}

void SnowRenderer::upload() {
    if (vertexBuffer == nullptr) return;
    void* data = nullptr;
    // Locks the whole buffer. The copy is as long as the snow's current vertices, so a changed
    // particle count has to go through setParticleCount, which replaces the buffer before anything
    // is uploaded.
    if (FAILED(vertexBuffer->Lock(0, 0, &data, 0))) return;
    std::memcpy(data, snow_.vertices().data(), snow_.vertices().size_bytes());
    vertexBuffer->Unlock();
}

void SnowRenderer::render(IDirect3DDevice9* device) {
    // With zero particles there is no buffer, so this test also keeps an empty point list from
    // being drawn.
    if (effect == nullptr || vertexBuffer == nullptr) return;
    effect->SetFloat("time", snow_.time());
    effect->SetFloat("scale", snow_.scale());
    effect->SetMatrix("mViewProj", &viewProjection);
    effect->SetVector("view_position", &viewPosition);
    effect->SetTexture("texsnow0", snowTextures[0]);
    effect->SetTexture("texsnow1", snowTextures[1]);
    effect->SetTexture("texsnow2", snowTextures[2]);
    effect->SetTechnique("T0");
    forEachEffectPass(effect, [&] {
        device->SetStreamSource(0, vertexBuffer, 0, sizeof(scene::SnowVertex));
        device->SetFVF(kSnowVertexFvf);
        device->DrawPrimitive(D3DPT_POINTLIST, 0, snow_.count());
    });
}

void SnowRenderer::setParticleCount(IDirect3DDevice9* device, std::uint32_t n) {
    if (!snow_.setParticleCount(n)) return;
    // The old buffer is sized for the old count, and createDeviceObjects creates one only while
    // the pointer is null. With n = 0 it stays null, and upload and render then return early.
    if (vertexBuffer) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
    createDeviceObjects(device);
}

}  // namespace driftglow::render
