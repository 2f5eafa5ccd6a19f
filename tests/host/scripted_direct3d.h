// A Direct3D object whose adapters, modes, device types and depth formats a test scripts, and
// which records the device types and depth-stencil candidates it was asked about.
#pragma once

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/d3d9/d3d9.h"

// The answers for one adapter. Left at its defaults it has a HAL device with hardware transform
// and lighting but no display modes, so a test that enumerates modes must fill them in.
struct ScriptedAdapter {
    HMONITOR monitor = nullptr;
    D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
    // Order matters: EnumAdapterModes numbers the modes of one format in the order they stand
    // here.
    std::vector<D3DDISPLAYMODE> modes;
    // Device types that exist, with their DevCaps.
    std::vector<std::pair<D3DDEVTYPE, DWORD>> types{{D3DDEVTYPE_HAL, D3DDEVCAPS_HWTRANSFORMANDLIGHT}};
    // Display formats in which a full-screen device of any type works.
    std::set<D3DFORMAT> displayFormats{D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};
    // Holds for each scripted device type alike, and answers both CheckDeviceFormat and
    // CheckDepthStencilMatch.
    std::set<D3DFORMAT> depthFormats{D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D32};
};

// Adapter numbers are positions in the scripted list. GetAdapterIdentifier refuses a number past
// the end with D3DERR_INVALIDCALL, while the methods that look the adapter up with at() throw
// std::out_of_range, which makes a stray number fail the test loudly.
class ScriptedDirect3D final : public IDirect3D9 {
public:
    explicit ScriptedDirect3D(std::vector<ScriptedAdapter> adapters) : adapters_(std::move(adapters)) {}
    ScriptedDirect3D(const ScriptedDirect3D&) = delete;
    ScriptedDirect3D& operator=(const ScriptedDirect3D&) = delete;

    // The test owns the object: references are not counted.
    HRESULT QueryInterface(REFIID, void** object) override {
        if (object != nullptr) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    // Never destroys anything, so the object must outlive whatever holds a pointer to it.
    ULONG Release() override { return 1; }

    UINT GetAdapterCount() override { return static_cast<UINT>(adapters_.size()); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override {
        // Needs its own range check, as nothing below looks the adapter up. Each valid adapter
        // gets the same zeroed identifier.
        if (adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
        *identifier = D3DADAPTER_IDENTIFIER9{};
        return D3D_OK;
    }
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
        const auto& modes = adapters_.at(adapter).modes;
        return static_cast<UINT>(std::count_if(modes.begin(), modes.end(),
                                               [&](const D3DDISPLAYMODE& mode) { return mode.Format == format; }));
    }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) override {
        for (const D3DDISPLAYMODE& candidate : adapters_.at(adapter).modes) {
            if (candidate.Format != format) continue;
            // Only modes of the wanted format count down the index. With formats X8R8G8B8, R5G6B5,
            // X8R8G8B8 and index 1, the first mode lowers it to 0, the second is skipped and the
            // third is returned. An index past the last match ends in D3DERR_INVALIDCALL.
            if (index-- == 0) {
                *mode = candidate;
                return D3D_OK;
            }
        }
        return D3DERR_INVALIDCALL;
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        *mode = adapters_.at(adapter).desktop;
        return D3D_OK;
    }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT backBuffer, BOOL) override {
        // Recorded before the answer, so refused types are in the set too.
        typesAsked.insert(type);
        if (!HasType(adapter, type)) return D3DERR_NOTAVAILABLE;
        // The back buffer must have the display's very format: A8R8G8B8 on an X8R8G8B8 display is
        // refused. The plain index is within range because HasType has already looked the adapter
        // up with at().
        return display == backBuffer && adapters_[adapter].displayFormats.count(display) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE resource,
                              D3DFORMAT format) override {
        // Each call adds its format, whatever the usage and the answer, so the list shows the
        // order in which candidates were tried, repeats included.
        depthCandidates.push_back(format);
        const bool depth = usage == D3DUSAGE_DEPTHSTENCIL && resource == D3DRTYPE_SURFACE;
        return depth && HasType(adapter, type) && adapters_[adapter].depthFormats.count(format) ? D3D_OK
                                                                                                : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE, DWORD*) override {
        return D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT target,
                                   D3DFORMAT depth) override {
        // Leaves depthCandidates alone: only CheckDeviceFormat counts as proposing a candidate.
        return HasType(adapter, type) && display == target && adapters_[adapter].depthFormats.count(depth)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        typesAsked.insert(type);
        // The first entry of the type wins. Everything in the caps but the type and DevCaps is
        // zero, and for a type that is not scripted the caller's structure stays untouched.
        for (const auto& [scripted, devCaps] : adapters_.at(adapter).types) {
            if (scripted != type) continue;
            *caps = D3DCAPS9{};
            caps->DeviceType = type;
            caps->DevCaps = devCaps;
            return D3D_OK;
        }
        return D3DERR_NOTAVAILABLE;
    }
    HMONITOR GetAdapterMonitor(UINT adapter) override { return adapters_.at(adapter).monitor; }
    // Creation fails for every adapter and type, so this object serves tests that choose a device,
    // not ones that use it.
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9** device) override {
        if (device != nullptr) *device = nullptr;
        return D3DERR_NOTAVAILABLE;
    }

    // A set tells which types came up through CheckDeviceType or GetDeviceCaps, but not how often
    // or in what order. Neither record is cleared here between calls.
    std::set<D3DDEVTYPE> typesAsked;
    std::vector<D3DFORMAT> depthCandidates;

private:
    // Throws for an adapter number past the end, which its callers rely on before they index
    // adapters_ directly.
    bool HasType(UINT adapter, D3DDEVTYPE type) const {
        const auto& types = adapters_.at(adapter).types;
        return std::any_of(types.begin(), types.end(), [&](const auto& scripted) { return scripted.first == type; });
    }

    std::vector<ScriptedAdapter> adapters_;
};
