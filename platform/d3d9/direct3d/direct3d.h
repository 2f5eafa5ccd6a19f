// The Direct3D object: the display backend's attached monitors as adapters, their modes, and the
// capabilities of the one device type the OpenGL renderer offers (HAL on hardware, SW on a
// software renderer). Its answers are fixed when it is made.
//
// The context it probes the renderer with is kept for the first device made on the same thread:
// on a software renderer a context costs a good part of the start-up.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d9/com_object.h"
#include "platform/d3d9/d3d9.h"
#include "gl/gl_context.h"
#include "platform/display/monitors.h"

namespace driftglow::d3d9 {

class Direct3D final : public ComObject<IDirect3D9, IID_IUnknown, IID_IDirect3D9> {
public:
    // Null when no usable OpenGL context can be made.
    static Direct3D* Create();

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) override;
    UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) override;
    HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) override;
    HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
    HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                            BOOL bWindowed) override;
    HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                              D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL Windowed,
                                       D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                   D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
    HMONITOR GetAdapterMonitor(UINT Adapter) override;
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;

    const GlInfo& Info() const { return info_; }
    D3DDEVTYPE DeviceType() const { return info_.software ? D3DDEVTYPE_SW : D3DDEVTYPE_HAL; }
    const display::Monitor* AdapterMonitor(UINT adapter) const;
    // The probing context, once, to the calling thread if it made it (it is current there); null
    // otherwise.
    std::shared_ptr<GlContext> TakeProbeContext();
    bool SupportsDepthFormat(D3DFORMAT format) const;

private:
    explicit Direct3D(std::shared_ptr<GlContext> probe);
    // D3D_OK, D3DERR_INVALIDCALL for a bad adapter, D3DERR_NOTAVAILABLE for another device type.
    HRESULT CheckAdapterAndType(UINT adapter, D3DDEVTYPE type) const;

    GlInfo info_;
    std::vector<display::Monitor> adapters_;
    std::shared_ptr<GlContext> probe_;
    std::thread::id probeThread_;
};

// The capabilities of the layer's device on an OpenGL renderer.
D3DCAPS9 BuildCaps(UINT adapter, D3DDEVTYPE type, const GlInfo& info);

}  // namespace driftglow::d3d9
