// State of the Win32 layer that the test controls may change: the command-line override, the
// reported platform family, the loadable modules, the recorded message boxes, the resource table,
// the registry crash hook and a scripted tick count. Production code sees it only through the layer's functions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/resource_table.h"
#include "platform/win32/testing.h"

namespace driftglow::win32 {

struct LoadableModule {
    std::string name;  // normalised by ModuleBaseName
    std::vector<std::pair<std::string, FARPROC>> exports;
    int loadCount = 0;
};

struct LayerState {
    std::optional<std::string> commandLineOverride;
    bool report9x = false;
    // Records never move, so their addresses serve as module handles.
    std::vector<std::unique_ptr<LoadableModule>> modules;
    std::vector<testing::RecordedMessageBox> messageBoxes;
    const ResourceTable* resourceTable = &executableResources;
    bool killRegistryWriteBeforeRename = false;
    std::optional<DWORD> scriptedTickCount;
};

LayerState& layerState();

}  // namespace driftglow::win32
