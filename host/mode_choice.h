// The full-screen display mode a device kind starts in. Which mode is tried after a failed
// creation is SaverHost::StepDownMode.
#pragma once

#include "host/adapter_record.h"

namespace driftglow::host {

// Index into kind.modes of the first mode to try, by the first rule that finds one: the mode the
// user saved; for a software kind the one of smallest height (not 400, preferring 16 bits); for
// a hardware or reference kind the desktop's size, preferably in 32 bits; else the largest.
// 0 for a kind without modes.
UINT ChooseFullScreenMode(const AdapterRecord& adapter, const DeviceKind& kind, bool softwareKind);

}  // namespace driftglow::host
