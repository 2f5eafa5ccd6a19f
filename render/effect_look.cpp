// The look's colours as effect parameters.
#include "render/effect_look.h"

namespace driftglow::render {

D3DXVECTOR4 effectVector(const LookColour& colour) { return {colour.red, colour.green, colour.blue, colour.alpha}; }

void setPostProcessLook(ID3DXEffect* blend, ID3DXEffect* composite) {
    // Each effect is tested on its own, so a missing one does not keep the other from getting its
    // colours.
    if (blend) {
        const D3DXVECTOR4 tint = effectVector(kStrandGlowTint);
        // SetVector copies the four floats into the effect, so the address of a local is enough.
        blend->SetVector("strandTint", &tint);
    }
    if (composite) {
        const D3DXVECTOR4 top = effectVector(kGradientTop), bottom = effectVector(kGradientBottom);
        composite->SetVector("gradientTop", &top);
        composite->SetVector("gradientBottom", &bottom);
    }
}

}  // namespace driftglow::render
