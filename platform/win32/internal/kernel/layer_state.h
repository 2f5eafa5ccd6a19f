// State of the Win32 layer that the test controls may change: the command-line override, the
// reported platform family, the loadable modules, the recorded message boxes, the resource tables,
// the registry crash hook, a scripted tick count and a still performance counter. Production code
// sees it only through the layer's functions.
//
// A whole process (a test script running the executable) sets the clocks with
// DRIFTGLOW_FIXED_CLOCK=MILLISECONDS: the tick count starts there and counts on by one per call,
// as ScriptTickCount does, so everything seeded from it repeats run by run; the performance
// counter stands still there, so the application clock shows the same moment at every frame
// whatever the frame rate. Timers and waits keep the real clock.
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
    // The executable's resources as its entry point registered them, and a test's table in their
    // place; the first set of the two is read.
    const ResourceTable* programResources = nullptr;
    const ResourceTable* testResources = nullptr;
    bool killRegistryWriteBeforeRename = false;
    std::optional<DWORD> scriptedTickCount;
    // Where the performance counter stands still, in milliseconds.
    std::optional<DWORD> stillCounter;
};

LayerState& layerState();

}  // namespace driftglow::win32
