// The default statistics texts: each unit's frame rate, measured about once a second, and its
// device type with its vertex processing.
#include <cstdio>

#include "host/app_timer.h"
#include "host/frame_text.h"
#include "host/saver_host.h"
#include "host/text_fields.h"

namespace driftglow::host {

namespace {

// Builds the statistics texts that each screen device carries in its own ScreenDevice record. The
// frame text is rewritten only when the frame counter reports a new rate; its numbers are
// formatted first, then the depth-buffer label is appended. The device text joins the device type,
// the vertex processing and, for a HAL device, the adapter's description. The helpers answer an
// unknown value with an empty string, so the text just gets shorter.
const char* DepthStencilLabel(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_D16: return " (D16)";
    case D3DFMT_D15S1: return " (D15S1)";
    case D3DFMT_D24X8: return " (D24X8)";
    case D3DFMT_D24S8: return " (D24S8)";
    case D3DFMT_D24X4S4: return " (D24X4S4)";
    case D3DFMT_D32: return " (D32)";
    default: return "";
    }
}

const char* DeviceTypeText(D3DDEVTYPE type) {
    switch (type) {
    case D3DDEVTYPE_HAL: return "HAL";
    case D3DDEVTYPE_SW: return "SW";
    case D3DDEVTYPE_REF: return "REF";
    default: return "";
    }
}

// The pure case is tested first because it includes the hardware flag, so the plain hardware test
// would match it too and hide it. For a device other than HAL, hardware is false: a REF device
// with the hardware flag alone gives " (simulated hw vp)".
const char* VertexProcessingText(DWORD flags, bool hardware) {
    if ((flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) && (flags & D3DCREATE_PUREDEVICE)) {
        return hardware ? " (pure hw vp)" : " (simulated pure hw vp)";
    }
    if (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) return hardware ? " (hw vp)" : " (simulated hw vp)";
    if (flags & D3DCREATE_MIXED_VERTEXPROCESSING) return hardware ? " (mixed vp)" : " (simulated mixed vp)";
    if (flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) return " (sw vp)";
    return "";
}

}  // namespace

void FormatFrameText(char* text, std::size_t capacity, float framesPerSecond, LONG width, LONG height,
                     D3DFORMAT displayFormat, bool withDepthStencil, D3DFORMAT depthStencilFormat) {
    char formatted[128];
    std::snprintf(formatted, sizeof formatted, "%.02f fps (%ldx%ldx%d)", static_cast<double>(framesPerSecond),
                  static_cast<long>(width), static_cast<long>(height), displayFormat == D3DFMT_X8R8G8B8 ? 32 : 16);
    CopyCut(text, capacity, formatted);
    if (withDepthStencil) AppendCut(text, capacity, DepthStencilLabel(depthStencilFormat));
}

void SaverHost::UpdateFrameText() {
    // Until CountFrame returns true the old texts stay, which also spares the display-mode and
    // window queries below.
    if (!clocks.CountFrame(clocks.AppTimer(TimerCommand::ReadAbsoluteTime))) return;

    for (UINT i = 0; i < devices.screenDeviceCount; ++i) {
        ScreenDevice& unit = devices.screenDevices[i];
        // Zeroed, so that without a Direct3D object the format matches no 32-bit one and the text
        // shows 16.
        D3DDISPLAYMODE mode{};
        if (direct3D != nullptr) direct3D->GetAdapterDisplayMode(unit.adapter, &mode);
        RECT client{};
        GetClientRect(mainWindow, &client);
        FormatFrameText(unit.frameText, sizeof unit.frameText, clocks.framesPerSecond, client.right - client.left,
                        client.bottom - client.top, mode.Format, deviceRequests.wantDepthStencil != FALSE,
                        unit.presentParams.AutoDepthStencilFormat);
    }
}

void SaverHost::UpdateDeviceText() {
    for (UINT i = 0; i < devices.screenDeviceCount; ++i) {
        ScreenDevice& unit = devices.screenDevices[i];
        const bool hardware = unit.deviceType == D3DDEVTYPE_HAL;
        // The ordinal is checked before it indexes the table; a null record only drops the
        // description.
        const AdapterRecord* adapter = unit.adapter < devices.adapterCount ? devices.adapters[unit.adapter] : nullptr;
        // This copy replaces the old text, so it must come before the appends.
        CopyCut(unit.deviceText, sizeof unit.deviceText, DeviceTypeText(unit.deviceType));
        AppendCut(unit.deviceText, sizeof unit.deviceText, VertexProcessingText(unit.behaviorFlags, hardware));
        if (hardware && adapter != nullptr) {
            AppendCut(unit.deviceText, sizeof unit.deviceText, ": ");
            AppendCut(unit.deviceText, sizeof unit.deviceText, adapter->identifier.Description);
        }
    }
}

}  // namespace driftglow::host
