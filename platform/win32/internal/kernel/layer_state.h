// State of the Win32 layer that the test controls may change: the command-line override, the
// reported platform family, the loadable modules, the recorded message boxes, a test's resource
// table, the registry crash hook, a scripted tick count and a still performance counter; and
// what was registered at set-up. Both are parts of the layer's context. Production code sees
// them only through the layer's functions.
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
    // A test's table in place of the program's resources.
    const ResourceTable* testResources = nullptr;
    bool killRegistryWriteBeforeRename = false;
    std::optional<DWORD> scriptedTickCount;
    // Where the performance counter stands still, in milliseconds.
    std::optional<DWORD> stillCounter;
};

LayerState& TheLayerState();

class PopupMenus;

// What the program and the layer's own subsystems registered at set-up: a test's reset keeps it.
struct ProgramSetUp {
    static constexpr bool kKeptByReset = true;
    // The executable's resources as its entry point registered them.
    const ResourceTable* programResources = nullptr;
    // What pops a window's menu up, as the dialogs gave it to the windowing.
    PopupMenus* popupMenus = nullptr;
};

ProgramSetUp& TheProgramSetUp();

}  // namespace driftglow::win32
