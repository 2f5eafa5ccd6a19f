// The program's own resource table (the resource script and the embedded data, compiled into the
// library driftglow_resources). Whatever starts the program's code (WinMain, the off-screen tools,
// the test suites) hands it to the layer with RegisterProgramResources.
#pragma once

#include "platform/win32/resource_table.h"

namespace driftglow::win32 {

extern const ResourceTable executableResources;

}  // namespace driftglow::win32
