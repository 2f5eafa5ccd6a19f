// Drawing with an effect: Begin, every pass of the active technique applied in turn, End.
#pragma once

#include "platform/d3dx9/d3dx9.h"

namespace driftglow::render {

// Calls drawPass() once for each pass of the effect's active technique, with that pass applied.
template <typename DrawPass>
void forEachEffectPass(ID3DXEffect* effect, DrawPass drawPass) {
    UINT passes = 0;
    effect->Begin(&passes, 0);
    for (UINT pass = 0; pass < passes; ++pass) {
        effect->Pass(pass);
        drawPass();
    }
    effect->End();
}

}  // namespace driftglow::render
