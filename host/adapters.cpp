// Adapter enumeration: for every Direct3D adapter, the device types it supports and the
// full-screen modes each can use, with the vertex processing and depth-stencil format of each.
#include <algorithm>
#include <new>

#include "host/saver_host.h"

namespace driftglow::host {

namespace {

// Fills the host's adapter records, links them to its monitors and chooses an adapter from the
// result. ListAdapters gathers an adapter's modes once through CollectModes, then tests formats
// rather than single modes for each device type: a format passes when the device type, a way of
// vertex processing and, if wanted, a depth-stencil format are accepted, and its modes take over
// that outcome. The monitor list has to be filled before ListAdapters runs, and PickBestAdapter
// comes after it, since it reads the monitor links and the found flags set there.
constexpr UINT kMinModeWidth = 640;
constexpr UINT kMinModeHeight = 400;
constexpr UINT kMaxCollectedModes = 99;
constexpr UINT kMaxCollectedFormats = 19;

constexpr D3DFORMAT kModeFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};

// Fixed arrays with their fill counts; entries at or beyond a count are not initialised.
// CollectModes expects both counts to be 0 on entry.
struct CollectedModes {
    D3DDISPLAYMODE modes[kMaxCollectedModes];
    UINT modeCount = 0;
    D3DFORMAT formats[kMaxCollectedFormats];
    UINT formatCount = 0;
};

bool Contains(const D3DFORMAT* formats, UINT count, D3DFORMAT format) {
    return std::find(formats, formats + count, format) != formats + count;
}

// The adapter's modes of at least 640 by 400 in the three mode formats, each size and format
// once whatever its refresh rates, sorted by width, height and then format value descending.
// The formats start with the desktop format.
void CollectModes(IDirect3D9* direct3D, UINT adapter, D3DFORMAT desktopFormat, CollectedModes& collected) {
    // The desktop format must take slot 0, even if no mode uses it: ListAdapters reads the result
    // of slot 0 as the answer for windowed use.
    collected.formats[collected.formatCount++] = desktopFormat;
    for (const D3DFORMAT format : kModeFormats) {
        const UINT count = direct3D->GetAdapterModeCount(adapter, format);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode{};
            // A mode that cannot be read is passed over, and the rest of the format's modes are
            // still tried.
            if (FAILED(direct3D->EnumAdapterModes(adapter, format, i, &mode))) continue;
            if (mode.Width < kMinModeWidth || mode.Height < kMinModeHeight) continue;
            const D3DDISPLAYMODE* end = collected.modes + collected.modeCount;
            const bool known =
                std::any_of(static_cast<const D3DDISPLAYMODE*>(collected.modes), end, [&](const D3DDISPLAYMODE& seen) {
                    return seen.Width == mode.Width && seen.Height == mode.Height && seen.Format == format;
                });
            // The limit applies while modes arrive, before the sort, so a full list keeps the
            // first 99 in the driver's order.
            if (known || collected.modeCount == kMaxCollectedModes) continue;
            // The refresh rate is stored as 0, as one entry stands for all rates: 1024x768 at 60
            // and at 75 Hz gives a single mode.
            collected.modes[collected.modeCount++] = {mode.Width, mode.Height, 0, format};
            // The desktop format is already listed, so it must not be added again when modes use
            // it. With three mode formats the list never grows beyond four entries.
            if (!Contains(collected.formats, collected.formatCount, format) &&
                collected.formatCount < kMaxCollectedFormats) {
                collected.formats[collected.formatCount++] = format;
            }
        }
    }
    std::sort(collected.modes, collected.modes + collected.modeCount,
              [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
                  if (a.Width != b.Width) return a.Width < b.Width;
                  if (a.Height != b.Height) return a.Height < b.Height;
                  // For modes of equal size the higher format value comes first: X1R5G5B5 (24),
                  // then R5G6B5 (23), then X8R8G8B8 (22).
                  return a.Format > b.Format;
              });
}

// How a device of one type is made in one format, when it can be.
struct FormatUse {
    bool usable;
    DWORD behaviorFlags;
    D3DFORMAT depthStencilFormat;
};

}  // namespace

HRESULT SaverHost::ListAdapters() {
    constexpr D3DDEVTYPE kDeviceTypes[kMaxDeviceKinds] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
    // The reference device is last in the table, so a count of 2 leaves it out.
    const UINT typeCount = deviceRequests.referenceAllowed ? 3 : 2;
    // Adapters beyond the ninth are not used.
    const UINT count = std::min<UINT>(direct3D->GetAdapterCount(), kMaxAdapters);

    for (UINT adapter = 0; adapter < count; ++adapter) {
        // A record from an earlier call is reused and refilled in place, so pointers to it stay
        // valid.
        if (devices.adapters[adapter] == nullptr) {
            devices.adapters[adapter] = new (std::nothrow) AdapterRecord{};
            if (devices.adapters[adapter] == nullptr) return E_OUTOFMEMORY;
        }
        // The count rises as each record comes to exist, so when a later allocation fails it still
        // covers only records that are there.
        devices.adapterCount = adapter + 1;
        AdapterRecord& record = *devices.adapters[adapter];
        direct3D->GetAdapterIdentifier(adapter, 0, &record.identifier);
        direct3D->GetAdapterDisplayMode(adapter, &record.desktopMode);
        record.kindCount = 0;
        record.kindInUse = 0;
        record.leaveBlack = FALSE;
        record.monitor = -1;

        // A device without a monitor handle is not attached and drives nothing.
        const HMONITOR handle = direct3D->GetAdapterMonitor(adapter);
        for (UINT m = 0; handle != nullptr && m < devices.monitorCount; ++m) {
            if (devices.monitors[m].monitorHandle == handle) {
                // The link is stored both ways: the monitor gets the adapter's index and the
                // record the monitor's. A record without a match keeps -1.
                devices.monitors[m].adapter = static_cast<LONG>(adapter);
                record.monitor = static_cast<LONG>(m);
                break;
            }
        }

        CollectedModes collected;
        CollectModes(direct3D, adapter, record.desktopMode.Format, collected);

        for (UINT t = 0; t < typeCount; ++t) {
            // The next free slot is filled in place but counted only at the end, if modes were
            // found. A type without modes leaves its slot to the next type, so the counted kinds
            // have no gaps.
            DeviceKind& kind = record.kinds[record.kindCount];
            kind.deviceType = kDeviceTypes[t];
            kind.caps = D3DCAPS9{};
            direct3D->GetDeviceCaps(adapter, kind.deviceType, &kind.caps);
            kind.windowedCapable = FALSE;
            kind.modeCount = 0;
            kind.modeInUse = 0;

            // Runs parallel to collected.formats. The zeroed start means not usable, so each
            // continue below rejects the format, and D3DFMT_UNKNOWN stays as the depth format when
            // no depth buffer is wanted.
            FormatUse uses[kMaxCollectedFormats]{};
            for (UINT f = 0; f < collected.formatCount; ++f) {
                const D3DFORMAT format = collected.formats[f];
                FormatUse& use = uses[f];
                if (FAILED(direct3D->CheckDeviceType(adapter, kind.deviceType, format, format, FALSE))) continue;
                // Set as soon as the type accepts a format, before vertex processing and depth are
                // tested. A type can thus be seen without its modes-found flag being set.
                if (kind.deviceType == D3DDEVTYPE_SW) record.softwareTypeSeen = TRUE;
                if (kind.deviceType == D3DDEVTYPE_HAL) record.hardwareTypeSeen = TRUE;
                use.behaviorFlags = PickVertexProcessing(kind.caps, format);
                if (use.behaviorFlags == 0) continue;
                if (deviceRequests.wantDepthStencil) {
                    use.depthStencilFormat = PickDepthStencilFormat(adapter, kind.deviceType, format);
                    if (use.depthStencilFormat == D3DFMT_UNKNOWN) continue;
                }
                use.usable = true;
            }

            for (UINT i = 0; i < collected.modeCount; ++i) {
                const D3DDISPLAYMODE& mode = collected.modes[i];
                // Finds the slot of the mode's format, which is also its index in uses. The kind's
                // modes keep the sorted order of the collected list.
                const UINT f = static_cast<UINT>(
                    std::find(collected.formats, collected.formats + collected.formatCount, mode.Format) -
                    collected.formats);
                if (f == collected.formatCount || !uses[f].usable) continue;
                kind.modes[kind.modeCount++] = {mode.Width, mode.Height, mode.Format, uses[f].behaviorFlags,
                                                uses[f].depthStencilFormat};
            }
            kind.windowedCapable = uses[0].usable ? TRUE : FALSE;

            if (kind.modeCount > 0) {
                ++record.kindCount;
                if (kind.deviceType == D3DDEVTYPE_SW) record.softwareModesFound = TRUE;
                if (kind.deviceType == D3DDEVTYPE_HAL) record.hardwareModesFound = TRUE;
            }
        }
    }
    return S_OK;
}

// Returns the first accepted choice in the order pure hardware, hardware, mixed, software.
// Software is also the fallback when a device with hardware transform has its hardware choices
// refused. A result of 0 means that nothing was accepted.
DWORD SaverHost::PickVertexProcessing(const D3DCAPS9& caps, D3DFORMAT format) {
    const auto accepts = [&](DWORD flags) { return SUCCEEDED(AcceptDeviceCaps(caps, flags, format)); };
    constexpr DWORD kPureHardware = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    DWORD flags = 0;
    if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        if ((caps.DevCaps & D3DDEVCAPS_PUREDEVICE) && accepts(kPureHardware)) {
            flags = kPureHardware;
        } else if (accepts(D3DCREATE_HARDWARE_VERTEXPROCESSING)) {
            flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        } else if (accepts(D3DCREATE_MIXED_VERTEXPROCESSING)) {
            flags = D3DCREATE_MIXED_VERTEXPROCESSING;
        }
    }
    if (flags == 0 && accepts(D3DCREATE_SOFTWARE_VERTEXPROCESSING)) flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // Added only to a real choice: on its own the flag would make the result nonzero, and
    // ListAdapters would take the format as usable.
    if (flags != 0 && deviceRequests.threadSafeDevices) flags |= D3DCREATE_MULTITHREADED;
    return flags;
}

D3DFORMAT SaverHost::PickDepthStencilFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT format) {
    struct Candidate {
        D3DFORMAT format;
        DWORD maxDepthBits;
        DWORD maxStencilBits;
    };
    constexpr Candidate kCandidates[] = {
        {D3DFMT_D16, 16, 0},   {D3DFMT_D15S1, 15, 1},   {D3DFMT_D24X8, 24, 0},
        {D3DFMT_D24S8, 24, 8}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D32, 32, 0},
    };
    // The first candidate that fits wins, so the table's order is the preference. A need of 24
    // depth and 8 stencil bits passes over D16, D15S1 and D24X8 and reaches D24S8; a need of 16
    // and 0 is met by D16 if the device accepts it.
    for (const Candidate& candidate : kCandidates) {
        if (deviceRequests.depthBitsNeeded > candidate.maxDepthBits ||
            deviceRequests.stencilBitsNeeded > candidate.maxStencilBits)
            continue;
        if (SUCCEEDED(direct3D->CheckDeviceFormat(adapter, deviceType, format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                                  candidate.format)) &&
            SUCCEEDED(direct3D->CheckDepthStencilMatch(adapter, deviceType, format, format, candidate.format))) {
            return candidate.format;
        }
    }
    return D3DFMT_UNKNOWN;
}

// Goes through the monitors in order and returns at the first whose adapter has hardware modes.
// Failing that, the last one with software modes is taken, and -1 means neither was found.
// Adapters with reference modes alone are not chosen.
LONG SaverHost::PickBestAdapter() {
    LONG best = -1;
    for (UINT m = 0; m < devices.monitorCount; ++m) {
        const LONG adapter = devices.monitors[m].adapter;
        // Skips monitors that have no adapter or whose index lies outside the listed records.
        if (adapter < 0 || static_cast<UINT>(adapter) >= devices.adapterCount || devices.adapters[adapter] == nullptr)
            continue;
        if (devices.adapters[adapter]->hardwareModesFound) return adapter;
        if (devices.adapters[adapter]->softwareModesFound) best = adapter;
    }
    return best;
}

}  // namespace driftglow::host
