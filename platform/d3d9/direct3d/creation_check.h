// A last check that CreateDevice and Reset run after the layer's own, as a driver can refuse a
// mode the adapter lists. There is none unless one is set; tests set one to script refusals.
#pragma once

#include <functional>

#include "platform/d3d9/d3d9_types.h"

namespace driftglow::d3d9 {

using CreationCheck = std::function<HRESULT(UINT width, UINT height, D3DFORMAT format)>;

// Replaces the check; an empty one removes it.
void SetCreationCheck(CreationCheck check);

// D3D_OK, or what the check answers for a back buffer of this size and format.
HRESULT RunCreationCheck(UINT width, UINT height, D3DFORMAT format);

}  // namespace driftglow::d3d9
