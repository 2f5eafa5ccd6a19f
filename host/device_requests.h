// DeviceRequests: what the application asks of the screen devices — whether the reference
// rasteriser may serve, a depth-stencil buffer and its least bits, thread-safe devices, the swap
// effects, and whether the scene is drawn on the best monitor alone. The application sets them
// when it is constructed; listing the adapters and creating the devices read them.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace driftglow::host {

struct DeviceRequests {
    BOOL referenceAllowed{};
    BOOL wantDepthStencil{};
    BOOL threadSafeDevices{};
    BOOL bestMonitorOnly{};
    DWORD depthBitsNeeded = 16;
    DWORD stencilBitsNeeded{};
    D3DSWAPEFFECT fullScreenSwap = D3DSWAPEFFECT_DISCARD;
    D3DSWAPEFFECT windowedSwap = D3DSWAPEFFECT_COPY;
};

}  // namespace driftglow::host
