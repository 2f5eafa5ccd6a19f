// What the test controls script inside the layer: device creation results per mode.
#pragma once

#include "platform/d3d9/d3d9_types.h"

namespace driftglow::d3d9 {

// D3D_OK, or the failure the test controls chose for a back buffer of this size and format.
HRESULT ScriptedCreationResult(UINT width, UINT height, D3DFORMAT format);

}  // namespace driftglow::d3d9
