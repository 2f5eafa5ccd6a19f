// The test controls of the Win32 layer: they change its state record and count what it holds.
#include "platform/win32/testing.h"

#include "kernel/handle_table.h"
#include "kernel/layer_state.h"
#include "kernel/modules.h"
#include "registry/registry_hive.h"
#include "user/window_table.h"

namespace driftglow::win32 {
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

void UseResourceTable(const ResourceTable* table) { layerState().testResources = table; }

void KillRegistryWriteBeforeRename() { layerState().killRegistryWriteBeforeRename = true; }

void ScriptTickCount(DWORD ticks) { layerState().scriptedTickCount = ticks; }

bool IsWholeRegistryFile(std::string_view text) { return ParseRegistryHive(text).has_value(); }

std::size_t LiveHandleCount() { return OpenKernelHandleCount() + OpenRegistryKeyCount() + AllWindows().size(); }

void Reset() { layerState() = LayerState{}; }

}  // namespace testing
}  // namespace driftglow::win32
