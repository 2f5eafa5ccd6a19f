// The monitor table. The platform's display-device enumeration (EnumDisplayDevicesA and the
// monitor functions) is not there yet, so the host takes the one-monitor fallback of systems
// without the multi-monitor interface: one attached primary device named "DISPLAY". Its screen
// rectangle and monitor handle stay unknown until that enumeration lands, so no adapter is
// matched to it and no full-screen window is opened on it.
#include <cstring>

#include "host/saver_host.h"

void SaverHost::ListMonitors() {
    monitorCount = 0;
    MonitorRecord& record = monitors[monitorCount++];
    record = MonitorRecord{};
    std::strcpy(record.adapterName, "DISPLAY");
    record.adapter = -1;
}
