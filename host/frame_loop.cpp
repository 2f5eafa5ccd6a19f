// The frame drawn each time the saver's queue is empty, and the device texts.
//
// The application clock, the frame-rate measurement and the per-unit drawing, lost-device
// handling and presenting arrive with the frame loop; until devices can be created there is no
// unit to draw on, so a frame advances the scene and leaves the texts as they are.
#include "host/saver_host.h"
#include "host/text_fields.h"

namespace {

const char* DeviceTypeText(D3DDEVTYPE type) {
    switch (type) {
        case D3DDEVTYPE_HAL:
            return "HAL";
        case D3DDEVTYPE_SW:
            return "SW";
        case D3DDEVTYPE_REF:
            return "REF";
        default:
            return "";
    }
}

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

void SaverHost::RenderFrame() {
    AdvanceScene();
    UpdateFrameText();
}

void SaverHost::UpdateFrameText() {}

void SaverHost::UpdateDeviceText() {
    for (UINT i = 0; i < screenDeviceCount; ++i) {
        ScreenDevice& unit = screenDevices[i];
        const bool hardware = unit.deviceType == D3DDEVTYPE_HAL;
        const AdapterRecord* adapter = unit.adapter < adapterCount ? adapters[unit.adapter] : nullptr;
        CopyCut(unit.deviceText, sizeof unit.deviceText, DeviceTypeText(unit.deviceType));
        AppendCut(unit.deviceText, sizeof unit.deviceText, VertexProcessingText(unit.behaviorFlags, hardware));
        if (hardware && adapter != nullptr) {
            AppendCut(unit.deviceText, sizeof unit.deviceText, ": ");
            AppendCut(unit.deviceText, sizeof unit.deviceText, adapter->identifier.Description);
        }
    }
}
