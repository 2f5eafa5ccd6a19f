// Direct3DCreate9 and the adapter queries of the Direct3D object.
#include "direct3d/direct3d.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "device/device.h"
#include "objects/formats.h"

namespace driftglow::d3d9 {
namespace {

// Answers questions about adapters, modes and formats from copies taken at construction: the
// attached monitors and the renderer's limits. Queries that take a device type pass through
// CheckAdapterAndType first, then consult the format table. CreateDevice checks its own arguments
// and leaves the rest to Device::Create. The context that Create probes with stays in the object
// until TakeProbeContext moves it out. The hash helpers at the top turn renderer and monitor names
// into the adapter's GUID.
std::uint64_t Fnv1a(const std::string& text, std::uint64_t hash) {
    for (unsigned char c : text) {
        // The XOR comes before the multiplication, as FNV-1a defines it; swapping them would
        // change every identifier. Reading the text as unsigned char keeps bytes above 127 from
        // being sign-extended into the upper bits.
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The same renderer on the same output gives the same GUID in every run.
GUID StableIdentifier(const std::string& text) {
    const std::uint64_t high = Fnv1a(text, 0xcbf29ce484222325ull);
    // The second pass is seeded from the first, so the GUID's two halves differ although they hash
    // the same text.
    const std::uint64_t low = Fnv1a(text, high ^ 0x9e3779b97f4a7c15ull);
    GUID guid{};
    // The first hash fills the leading fields from its top bits down: 0x1122334455667788 gives
    // 11223344-5566-7788.
    guid.Data1 = static_cast<DWORD>(high >> 32);
    guid.Data2 = static_cast<WORD>(high >> 16);
    guid.Data3 = static_cast<WORD>(high);
    // Shifts run from 56 down to 0, so the most significant byte comes first whatever the
    // machine's byte order.
    for (int i = 0; i < 8; ++i) guid.Data4[i] = static_cast<BYTE>(low >> (56 - 8 * i));
    return guid;
}

void CopyText(char* destination, std::size_t capacity, const std::string& text) {
    // Text that is too long is cut to capacity - 1 characters, and the result is still terminated.
    // A plain copy could overrun the fixed arrays of the identifier record.
    std::snprintf(destination, capacity, "%s", text.c_str());
}

}  // namespace

Direct3D* Direct3D::Create() {
    std::string error;
    // The error text goes no further than this function; the caller learns only that there is no
    // object.
    std::shared_ptr<GlContext> probe = GlContext::Create(error);
    if (!probe) return nullptr;
    return new Direct3D(std::move(probe));
}

// The limits must be read before the pointer is moved. Members initialise in the order the class
// declares them, so info_ has to stay declared above probe_, or this would read through an emptied
// pointer.
Direct3D::Direct3D(std::shared_ptr<GlContext> probe)
    : info_(probe->Info()), probe_(std::move(probe)), probeThread_(std::this_thread::get_id()) {
    for (const display::Monitor& monitor : display::CurrentMonitors().Monitors()) {
        // Adapter numbers are positions in this filtered list, not in the backend's: with three
        // monitors and the second detached, adapters 0 and 1 are the first and third.
        if (monitor.attached && monitor.handle != nullptr) adapters_.push_back(monitor);
    }
}

std::shared_ptr<GlContext> Direct3D::TakeProbeContext() {
    // Another thread gets null and the probe stays here, still available to the thread that made
    // it.
    if (std::this_thread::get_id() != probeThread_) return nullptr;
    // Moving empties probe_, so a second call returns null and two devices can't share the
    // context.
    return std::move(probe_);
}

const display::Monitor* Direct3D::AdapterMonitor(UINT adapter) const {
    // The pointer refers into adapters_, so it must not outlive this object.
    return adapter < adapters_.size() ? &adapters_[adapter] : nullptr;
}

HRESULT Direct3D::CheckAdapterAndType(UINT adapter, D3DDEVTYPE type) const {
    if (adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
    // A value outside these three is a bad call, while a real type that the renderer is not, such
    // as HAL on a software renderer, is merely unavailable. REF never equals DeviceType(), so it
    // always ends as unavailable.
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_SW && type != D3DDEVTYPE_REF) return D3DERR_INVALIDCALL;
    return type == DeviceType() ? D3D_OK : D3DERR_NOTAVAILABLE;
}

bool Direct3D::SupportsDepthFormat(D3DFORMAT format) const {
    const FormatInfo* info = FindFormat(format);
    if (info == nullptr || !info->depth) return false;
    // D32 is the one depth format whose support depends on the driver; the answer comes from the
    // framebuffer test made while the context was set up.
    return format != D3DFMT_D32 || info_.depth32;
}

UINT Direct3D::GetAdapterCount() { return static_cast<UINT>(adapters_.size()); }

HRESULT Direct3D::GetAdapterIdentifier(UINT Adapter, DWORD, D3DADAPTER_IDENTIFIER9* pIdentifier) {
    if (pIdentifier == nullptr || Adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
    // Fields that are not filled below, such as the driver version, are reported as zero.
    std::memset(pIdentifier, 0, sizeof *pIdentifier);
    const display::Monitor& monitor = adapters_[Adapter];
    CopyText(pIdentifier->Driver, sizeof pIdentifier->Driver, "driftglow-opengl");
    CopyText(pIdentifier->Description, sizeof pIdentifier->Description, info_.renderer);
    CopyText(pIdentifier->DeviceName, sizeof pIdentifier->DeviceName, monitor.deviceName);
    // The line breaks keep the parts apart, so "ab" with "c" and "a" with "bc" don't hash alike.
    pIdentifier->DeviceIdentifier = StableIdentifier(info_.renderer + '\n' + info_.vendor + '\n' + monitor.deviceName);
    return D3D_OK;
}

UINT Direct3D::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
    if (Adapter >= adapters_.size()) return 0;
    const auto& modes = adapters_[Adapter].modes;
    return static_cast<UINT>(
        std::count_if(modes.begin(), modes.end(), [&](const display::Mode& mode) { return mode.format == Format; }));
}

HRESULT Direct3D::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) {
    if (pMode == nullptr || Adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
    UINT index = 0;
    for (const display::Mode& mode : adapters_[Adapter].modes) {
        if (mode.format != Format) continue;
        // The index advances only for modes of the wanted format. If the list holds formats X, Y,
        // X, then Mode 1 for X is the third entry. This filter must match the one in
        // GetAdapterModeCount, as applications walk from 0 to that count less one.
        if (index++ == Mode) {
            *pMode = D3DDISPLAYMODE{mode.width, mode.height, mode.refreshRate, static_cast<D3DFORMAT>(mode.format)};
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
    if (pMode == nullptr || Adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
    const display::Mode& mode = adapters_[Adapter].current;
    *pMode = D3DDISPLAYMODE{mode.width, mode.height, mode.refreshRate, static_cast<D3DFORMAT>(mode.format)};
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                                  BOOL bWindowed) {
    if (const HRESULT result = CheckAdapterAndType(Adapter, DevType); FAILED(result)) return result;
    if (!IsDisplayFormat(AdapterFormat)) return D3DERR_NOTAVAILABLE;
    if (bWindowed) {
        // A window shows through the desktop's format; the back buffer may be any displayable one.
        if (AdapterFormat != static_cast<D3DFORMAT>(adapters_[Adapter].current.format)) return D3DERR_NOTAVAILABLE;
        const FormatInfo* info = FindFormat(BackBufferFormat);
        // R32F is excluded by name because being a render target doesn't make it displayable.
        return info && info->renderTarget && BackBufferFormat != D3DFMT_R32F ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // Full screen needs at least one listed mode in the adapter format, whereas a window only has
    // to match the current one.
    if (GetAdapterModeCount(Adapter, AdapterFormat) == 0) return D3DERR_NOTAVAILABLE;
    return BackBufferMatchesDisplay(BackBufferFormat, AdapterFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                    D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    if (const HRESULT result = CheckAdapterAndType(Adapter, DeviceType); FAILED(result)) return result;
    if (!IsDisplayFormat(AdapterFormat)) return D3DERR_NOTAVAILABLE;
    const FormatInfo* info = FindFormat(CheckFormat);
    if (info == nullptr) return D3DERR_NOTAVAILABLE;
    // Depth usage is settled here, before the colour rules, because the next test turns away depth
    // formats asked for without it.
    if (Usage & D3DUSAGE_DEPTHSTENCIL) {
        return SupportsDepthFormat(CheckFormat) && (RType == D3DRTYPE_SURFACE || RType == D3DRTYPE_TEXTURE)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }
    if (info->depth) return D3DERR_NOTAVAILABLE;
    if ((Usage & D3DUSAGE_RENDERTARGET) && !info->renderTarget) return D3DERR_NOTAVAILABLE;
    return RType == D3DRTYPE_SURFACE || RType == D3DRTYPE_TEXTURE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT, BOOL,
                                             D3DMULTISAMPLE_TYPE MultiSampleType, DWORD* pQualityLevels) {
    if (const HRESULT result = CheckAdapterAndType(Adapter, DeviceType); FAILED(result)) return result;
    // The level count is written on refusal too, as 0, but stays untouched when the adapter or
    // type check fails.
    if (pQualityLevels) *pQualityLevels = MultiSampleType == D3DMULTISAMPLE_NONE ? 1 : 0;
    return MultiSampleType == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                         D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) {
    if (const HRESULT result = CheckAdapterAndType(Adapter, DeviceType); FAILED(result)) return result;
    if (!IsDisplayFormat(AdapterFormat)) return D3DERR_NOTAVAILABLE;
    const FormatInfo* target = FindFormat(RenderTargetFormat);
    if (target == nullptr || !target->renderTarget) return D3DERR_NOTAVAILABLE;
    return SupportsDepthFormat(DepthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
    if (pCaps == nullptr) return D3DERR_INVALIDCALL;
    if (const HRESULT result = CheckAdapterAndType(Adapter, DeviceType); FAILED(result)) return result;
    *pCaps = BuildCaps(Adapter, DeviceType, info_);
    return D3D_OK;
}

HMONITOR Direct3D::GetAdapterMonitor(UINT Adapter) {
    return Adapter < adapters_.size() ? adapters_[Adapter].handle : nullptr;
}

HRESULT Direct3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface) {
    // Tested alone because the next line writes through it. Clearing the result there means that
    // the refusals below leave a null device rather than a stale pointer.
    if (ppReturnedDeviceInterface == nullptr) return D3DERR_INVALIDCALL;
    *ppReturnedDeviceInterface = nullptr;
    if (pPresentationParameters == nullptr) return D3DERR_INVALIDCALL;
    if (const HRESULT result = CheckAdapterAndType(Adapter, DeviceType); FAILED(result)) return result;
    // Exactly one kind of vertex processing; a pure device only with hardware processing.
    const DWORD processing = BehaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                              D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
    // Comparing the masked bits with each flag rejects both none and several: software with
    // hardware gives 0x60, which equals neither 0x20, 0x40 nor 0x80.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    if ((BehaviorFlags & D3DCREATE_PUREDEVICE) && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    return Device::Create(this, Adapter, hFocusWindow, BehaviorFlags, *pPresentationParameters,
                          ppReturnedDeviceInterface);
}

}  // namespace driftglow::d3d9

IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
    if (SDKVersion != 31 && SDKVersion != D3D_SDK_VERSION) return nullptr;
    // No exception may cross this C-style entry point, so a failed allocation, for example, also
    // comes back as null.
    try {
        return driftglow::d3d9::Direct3D::Create();
    } catch (...) {
        return nullptr;
    }
}
