// The D3DX9 tests' drawing.
#include "effect_drawing.h"

namespace driftglow::d3dx9::testing {

// Draws textured quads through an effect on the device that the shared fixture owns. drawFullQuad
// is the complete sequence of clear, scene, effect and pass; drawQuad only submits vertices, so a
// test calling it directly must have begun the scene and set the pass itself.
void EffectDrawingTest::clear(D3DCOLOR colour) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0), D3D_OK);
}

void EffectDrawingTest::drawQuad(float left, float top, float right, float bottom) {
    struct Vertex {
        float x, y, z, u, v;
    };
    const Vertex strip[4] = {
        {left, top, 0.5f, 0, 0}, {right, top, 0.5f, 1, 0}, {left, bottom, 0.5f, 0, 1}, {right, bottom, 0.5f, 1, 1}};
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex)), D3D_OK);
}

void EffectDrawingTest::drawFullQuad(LPD3DXEFFECT effect) {
    clear(0xFF000000u);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    // Only pass 0 is run, so an effect with more passes fails here.
    ASSERT_EQ(passes, 1u);
    ASSERT_EQ(effect->Pass(0), D3D_OK);
    drawQuad(-1, 1, 1, -1);
    ASSERT_EQ(effect->End(), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
}

}  // namespace driftglow::d3dx9::testing
