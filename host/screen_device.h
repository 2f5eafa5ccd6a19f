// ScreenDevice: one Direct3D device together with the monitor it draws on.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace driftglow::host {

constexpr int kMaxScreenDevices = 9;

struct ScreenDevice {
    UINT adapter;
    UINT monitor;  // index of the monitor record it draws on
    D3DDEVTYPE deviceType;
    DWORD behaviorFlags;
    IDirect3DDevice9* device;             // owned reference
    D3DPRESENT_PARAMETERS presentParams;  // kept for resets and re-creation
    BOOL resourcesCreated;                // DestroyDeviceResources is still due
    BOOL resourcesRestored;               // ReleaseVolatileResources is still due
    char deviceText[90];
    char frameText[42];
};

}  // namespace driftglow::host
