// DeviceSet: what the host draws with. The monitors in the order the system lists them, a record
// per Direct3D adapter (made by ListAdapters, deleted by the host), and the screen devices: one
// per monitor that draws, or one for all of them, with the one the hooks work on now.
#pragma once

#include "host/adapter_record.h"
#include "host/monitor_record.h"
#include "host/screen_device.h"

namespace driftglow::host {

struct DeviceSet {
    MonitorRecord monitors[kMaxMonitors]{};
    UINT monitorCount{};
    ScreenDevice screenDevices[kMaxScreenDevices]{};
    UINT screenDeviceCount{};
    UINT currentScreenDevice{};
    AdapterRecord* adapters[kMaxAdapters]{};
    UINT adapterCount{};
};

}  // namespace driftglow::host
