// AdapterRecord: one Direct3D adapter as the host lists it, with the device types it supports
// and the full-screen display modes each of them can use.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace driftglow::host {

constexpr int kMaxAdapters = 9;
constexpr int kMaxDeviceKinds = 3;
constexpr int kMaxModesPerKind = 150;

// One full-screen mode of a device kind and how a device in it is made.
struct ModeEntry {
    UINT width;
    UINT height;
    D3DFORMAT format;              // back-buffer format
    DWORD behaviorFlags;           // D3DCREATE_* flags for device creation
    D3DFORMAT depthStencilFormat;  // D3DFMT_UNKNOWN when no depth buffer is used
};

// One device type of an adapter that has at least one usable mode.
struct DeviceKind {
    D3DDEVTYPE deviceType;
    D3DCAPS9 caps;
    BOOL windowedCapable;  // works with the adapter's desktop format
    UINT modeCount;
    ModeEntry modes[kMaxModesPerKind];
    UINT modeInUse;
};

struct AdapterRecord {
    LONG monitor;  // index of this adapter's monitor record, -1 if none
    D3DADAPTER_IDENTIFIER9 identifier;
    D3DDISPLAYMODE desktopMode;
    UINT kindCount;
    DeviceKind kinds[kMaxDeviceKinds];  // in the order hardware, software, reference
    BOOL hardwareTypeSeen;
    BOOL hardwareModesFound;
    BOOL softwareTypeSeen;
    BOOL softwareModesFound;
    UINT savedWidth;  // 0: automatic choice
    UINT savedHeight;
    D3DFORMAT savedFormat;
    BOOL leaveBlack;
    BOOL disableHardware;
    UINT kindInUse;
    HWND presentWindow;
};

}  // namespace driftglow::host
