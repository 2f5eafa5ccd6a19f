// Creating one unit's device: the device kind, the display mode or back-buffer format, the
// presentation parameters, and for full-screen devices the fallback to lower modes, of which
// the one that worked is remembered for the monitor.
#include "host/mode_choice.h"
#include "host/saver_host.h"
#include "host/screen_key.h"

namespace driftglow::host {

namespace {

// Creates the Direct3D device of one screen unit, full-screen or windowed. Both paths take the
// first usable device kind of the unit's adapter, fill the unit's presentation parameters and
// create the device from them. Full screen starts at a chosen mode and steps down until a device
// is both created and accepted; a mode reached by stepping down is saved. Windowed tries
// back-buffer formats against the kind recorded in the adapter, so that record must be set before
// the formats are tested.
constexpr UINT kNoKind = ~0u;

// The mode found by fallback, so that later runs start there.
void RememberFallbackMode(const char* settingsKeyPath, const AdapterRecord& adapter) {
    HKEY settings = nullptr;
    // A key that cannot be opened or created ends the attempt quietly: the device already exists
    // by now, so just the memory of the mode is lost.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, settingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &settings, nullptr) != ERROR_SUCCESS) {
        return;
    }
    // The screen's key is asked for by monitor number; when none comes back the writes are
    // skipped, and the outer key is still closed.
    if (HKEY screen = OpenScreenKey(settings, static_cast<UINT>(adapter.monitor))) {
        WriteDword(screen, "Width", adapter.savedWidth);
        WriteDword(screen, "Height", adapter.savedHeight);
        WriteDword(screen, "Format", static_cast<DWORD>(adapter.savedFormat));
        WriteAdapterId(screen, adapter.identifier.DeviceIdentifier);
        RegCloseKey(screen);
    }
    RegCloseKey(settings);
}

}  // namespace

HRESULT SaverHost::CreateFullScreenDevice(ScreenDevice& unit) {
    AdapterRecord& adapter = *devices.adapters[unit.adapter];
    // An adapter without kinds gives E_FAIL, while one whose kinds are all ruled out below gives
    // ErrNoDeviceKindAllowed.
    if (adapter.kindCount == 0) return E_FAIL;

    // Kinds come in the order hardware, software, reference; the first that may be used is taken.
    UINT chosen = kNoKind;
    bool software = false;
    for (UINT k = 0; k < adapter.kindCount && chosen == kNoKind; ++k) {
        const D3DDEVTYPE type = adapter.kinds[k].deviceType;
        if ((type == D3DDEVTYPE_HAL && !adapter.disableHardware) || type == D3DDEVTYPE_SW ||
            (type == D3DDEVTYPE_REF && deviceRequests.referenceAllowed)) {
            chosen = k;
            software = type == D3DDEVTYPE_SW;
        }
    }
    if (chosen == kNoKind) return ErrNoDeviceKindAllowed;
    DeviceKind& kind = adapter.kinds[chosen];
    // The loop below reads its mode through modeInUse on every pass, so this must be set before
    // the first one.
    kind.modeInUse = ChooseFullScreenMode(adapter, kind, software);

    bool fellBack = false;
    for (;;) {
        const ModeEntry& mode = kind.modes[kind.modeInUse];
        unit.deviceType = kind.deviceType;
        unit.behaviorFlags = mode.behaviorFlags;
        unit.monitor = static_cast<UINT>(adapter.monitor);
        D3DPRESENT_PARAMETERS& parameters = unit.presentParams;
        // CreateDevice may write into the parameters it is given, so each pass starts from zeroed
        // ones and fills them again for the mode now in use.
        parameters = D3DPRESENT_PARAMETERS{};
        parameters.BackBufferWidth = mode.width;
        parameters.BackBufferHeight = mode.height;
        parameters.BackBufferFormat = mode.format;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = deviceRequests.fullScreenSwap;
        parameters.hDeviceWindow = adapter.presentWindow;
        parameters.Windowed = FALSE;
        parameters.EnableAutoDepthStencil = deviceRequests.wantDepthStencil;
        parameters.AutoDepthStencilFormat = mode.depthStencilFormat;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;

        HRESULT result = direct3D->CreateDevice(unit.adapter, unit.deviceType, mainWindow, unit.behaviorFlags,
                                                &parameters, &unit.device);
        if (SUCCEEDED(result)) {
            result = AcceptCreatedDevice(unit.device);
            // A device that was created but then refused counts as a failed creation: it is
            // released and the pointer cleared before another mode is tried.
            if (FAILED(result)) {
                unit.device->Release();
                unit.device = nullptr;
            }
        }
        if (SUCCEEDED(result)) break;
        fellBack = true;
        // When no further mode is left, the caller gets the error of the last attempt, not of the
        // first.
        if (!StepDownMode(kind)) return result;
    }

    // A mode that worked at the first attempt is not stored. After a fallback from 1920x1080 to
    // 1280x720, the saved fields become 1280 and 720; they are set before the call because
    // RememberFallbackMode writes out those fields.
    if (fellBack && settingsKeyPath[0] != '\0') {
        adapter.savedWidth = unit.presentParams.BackBufferWidth;
        adapter.savedHeight = unit.presentParams.BackBufferHeight;
        adapter.savedFormat = unit.presentParams.BackBufferFormat;
        RememberFallbackMode(settingsKeyPath, adapter);
    }
    return S_OK;
}

HRESULT SaverHost::CreateWindowedDevice(ScreenDevice& unit) {
    AdapterRecord& adapter = *devices.adapters[unit.adapter];
    // Kinds come in the order hardware, software, reference; the first that may be used is taken.
    UINT chosen = kNoKind;
    for (UINT k = 0; k < adapter.kindCount && chosen == kNoKind; ++k) {
        const DeviceKind& kind = adapter.kinds[k];
        // The reference rasterizer renders into any window, whatever the desktop format.
        if ((kind.deviceType == D3DDEVTYPE_HAL && !adapter.disableHardware && kind.windowedCapable) ||
            (kind.deviceType == D3DDEVTYPE_SW && kind.windowedCapable) ||
            (kind.deviceType == D3DDEVTYPE_REF && deviceRequests.referenceAllowed)) {
            chosen = k;
        }
    }
    if (chosen == kNoKind) return ErrNoDeviceKindAllowed;
    // TestWindowedFormat finds the kind through kindInUse, so this has to come before the format
    // loop.
    adapter.kindInUse = chosen;

    // The order is the preference: the desktop's own format is tried first, and the first
    // candidate that passes ends the search.
    const D3DFORMAT candidates[] = {adapter.desktopMode.Format, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5,
                                    D3DFMT_R5G6B5};
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD behaviorFlags = 0;
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
    for (const D3DFORMAT candidate : candidates) {
        if (SUCCEEDED(TestWindowedFormat(unit.adapter, candidate, behaviorFlags, depthStencilFormat))) {
            format = candidate;
            break;
        }
    }
    if (format == D3DFMT_UNKNOWN) return E_FAIL;

    unit.deviceType = adapter.kinds[chosen].deviceType;
    unit.monitor = static_cast<UINT>(adapter.monitor);
    unit.behaviorFlags = behaviorFlags;
    D3DPRESENT_PARAMETERS& parameters = unit.presentParams;
    parameters = D3DPRESENT_PARAMETERS{};
    parameters.BackBufferFormat = format;  // width and height 0: the window's client size
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = deviceRequests.windowedSwap;
    parameters.hDeviceWindow = adapter.presentWindow;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = deviceRequests.wantDepthStencil;
    parameters.AutoDepthStencilFormat = depthStencilFormat;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return direct3D->CreateDevice(unit.adapter, unit.deviceType, mainWindow, unit.behaviorFlags, &parameters,
                                  &unit.device);
}

// The outputs are written as the test goes along, so after a failure they may hold values of the
// refused format; the caller uses them after a success.
HRESULT SaverHost::TestWindowedFormat(UINT adapter, D3DFORMAT backBufferFormat, DWORD& behaviorFlags,
                                      D3DFORMAT& depthStencilFormat) {
    const AdapterRecord& record = *devices.adapters[adapter];
    const DeviceKind& kind = record.kinds[record.kindInUse];
    const HRESULT type =
        direct3D->CheckDeviceType(adapter, kind.deviceType, record.desktopMode.Format, backBufferFormat, TRUE);
    if (FAILED(type)) return type;
    behaviorFlags = PickVertexProcessing(kind.caps, backBufferFormat);
    // Zero flags mean that no vertex processing was found for this kind and format.
    if (behaviorFlags == 0) return E_FAIL;
    depthStencilFormat = D3DFMT_UNKNOWN;
    // D3DFMT_UNKNOWN is a valid result when no depth-stencil buffer is wanted, and a failure when
    // one is.
    if (deviceRequests.wantDepthStencil) {
        depthStencilFormat = PickDepthStencilFormat(adapter, kind.deviceType, backBufferFormat);
        if (depthStencilFormat == D3DFMT_UNKNOWN) return E_FAIL;
    }
    return S_OK;
}

}  // namespace driftglow::host
