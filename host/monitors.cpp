// The monitor table: one record per display device of the desktop, mirroring drivers left
// out, with its screen rectangle and monitor handle when it is attached.
#include "host/saver_host.h"
#include "host/text_fields.h"

namespace driftglow::host {

namespace {

// Where the display devices cannot be listed: one attached primary device covering the
// primary screen.
MonitorRecord SingleDisplay() {
    MonitorRecord record{};
    CopyCut(record.adapterName, sizeof record.adapterName, "DISPLAY");
    record.adapter = -1;
    record.screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    record.monitorHandle = MonitorFromRect(&record.screenRect, MONITOR_DEFAULTTONULL);
    return record;
}

}  // namespace

void SaverHost::ListMonitors() {
    devices.monitorCount = 0;
    DISPLAY_DEVICEA device{};
    device.cb = sizeof device;
    for (DWORD index = 0; devices.monitorCount < kMaxMonitors && EnumDisplayDevicesA(nullptr, index, &device, 0);
         ++index) {
        if (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER) continue;
        MonitorRecord& record = devices.monitors[devices.monitorCount++];
        record = MonitorRecord{};
        CopyCut(record.adapterName, sizeof record.adapterName, device.DeviceString);
        record.adapter = -1;
        if (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) {
            DEVMODEA settings{};
            settings.dmSize = sizeof settings;
            EnumDisplaySettingsA(device.DeviceName, ENUM_CURRENT_SETTINGS, &settings);
            const bool primary = (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0;
            const LONG left = primary ? 0 : settings.dmPosition.x;
            const LONG top = primary ? 0 : settings.dmPosition.y;
            record.screenRect = {left, top, left + static_cast<LONG>(settings.dmPelsWidth),
                                 top + static_cast<LONG>(settings.dmPelsHeight)};
            record.monitorHandle = MonitorFromRect(&record.screenRect, MONITOR_DEFAULTTONULL);
        }
        device = DISPLAY_DEVICEA{};
        device.cb = sizeof device;
    }
    if (devices.monitorCount == 0) devices.monitors[devices.monitorCount++] = SingleDisplay();
}

}  // namespace driftglow::host
