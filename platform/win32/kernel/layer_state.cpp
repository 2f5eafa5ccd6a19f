// The layer's single state record and the test controls that change it.
#include "kernel/layer_state.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "kernel/handle_table.h"
#include "kernel/modules.h"
#include "user/window_table.h"

namespace driftglow::win32 {
namespace {

LayerState StateFromEnvironment() {
    LayerState state;
    const char* fixed = std::getenv("DRIFTGLOW_FIXED_CLOCK");
    DWORD milliseconds = 0;
    if (fixed != nullptr) {
        const char* end = fixed + std::strlen(fixed);
        const auto [stop, error] = std::from_chars(fixed, end, milliseconds);
        if (error == std::errc() && stop == end && stop != fixed) {
            state.scriptedTickCount = milliseconds;
            state.stillCounter = milliseconds;
        }
    }
    return state;
}

}  // namespace

LayerState& layerState() {
    static LayerState state = StateFromEnvironment();
    return state;
}

namespace testing {

void SetCommandLine(const char* commandLine) {
    if (commandLine) {
        layerState().commandLineOverride = commandLine;
    } else {
        layerState().commandLineOverride.reset();
    }
}

void ReportPlatform9x(bool report9x) { layerState().report9x = report9x; }

void RegisterModule(const char* name, std::initializer_list<ModuleExport> exports) {
    auto module = std::make_unique<LoadableModule>();
    module->name = ModuleBaseName(name);
    for (const auto& [exportName, function] : exports) {
        module->exports.emplace_back(exportName, function);
    }
    layerState().modules.push_back(std::move(module));
}

std::vector<RecordedMessageBox> RecordedMessageBoxes() { return layerState().messageBoxes; }

void ClearMessageBoxes() { layerState().messageBoxes.clear(); }

void UseResourceTable(const ResourceTable* table) {
    layerState().resourceTable = table ? table : &executableResources;
}

void KillRegistryWriteBeforeRename() { layerState().killRegistryWriteBeforeRename = true; }

void ScriptTickCount(DWORD ticks) { layerState().scriptedTickCount = ticks; }

std::size_t LiveHandleCount() { return OpenKernelHandleCount() + OpenRegistryKeyCount() + AllWindows().size(); }

void Reset() { layerState() = LayerState{}; }

}  // namespace testing
}  // namespace driftglow::win32
