// The look's colours (frame_look.h) handed to the effects as their parameters.
#pragma once

#include "platform/d3dx9/d3dx9.h"
#include "render/frame_look.h"

namespace driftglow::render {

// The colour as an effect's float4 (x red, y green, z blue, w alpha).
D3DXVECTOR4 effectVector(const LookColour& colour);

// The post-process effects' fixed colours: "strandTint" of the blend effect, "gradientTop" and
// "gradientBottom" of the composite effect. Either effect may be missing.
void setPostProcessLook(ID3DXEffect* blend, ID3DXEffect* composite);

}  // namespace driftglow::render
