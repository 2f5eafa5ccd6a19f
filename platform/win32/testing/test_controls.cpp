// The test controls of the Win32 layer: they change its state record and count what it holds.
#include "platform/win32/testing.h"

#include "kernel/handle_table.h"
#include "kernel/layer_state.h"
#include "kernel/modules.h"
#include "registry/registry_hive.h"
#include "user/window_table.h"

namespace driftglow::win32 {
namespace testing {

// A null commandLine clears the override, which is a different state from an empty string: ""
// still counts as an override that has been set.
void SetCommandLine(const char* commandLine) {
    if (commandLine) {
        TheLayerState().commandLineOverride = commandLine;
    } else {
        TheLayerState().commandLineOverride.reset();
    }
}

void ReportPlatform9x(bool report9x) { TheLayerState().report9x = report9x; }

// The exports are gathered in a fresh module before it joins the list. The module is appended
// without looking for an earlier one, so registering the same name twice leaves two entries in the
// list.
void RegisterModule(const char* name, std::initializer_list<ModuleExport> exports) {
    auto module = std::make_unique<LoadableModule>();
    module->name = ModuleBaseName(name);
    for (const auto& [exportName, function] : exports) {
        module->exports.emplace_back(exportName, function);
    }
    TheLayerState().modules.push_back(std::move(module));
}

// Returns a copy, so a list taken before ClearMessageBoxes keeps its entries.
std::vector<RecordedMessageBox> RecordedMessageBoxes() { return TheLayerState().messageBoxes; }

void ClearMessageBoxes() { TheLayerState().messageBoxes.clear(); }

void UseResourceTable(const ResourceTable* table) { TheLayerState().testResources = table; }

void KillRegistryWriteBeforeRename() { TheLayerState().killRegistryWriteBeforeRename = true; }

void ScriptTickCount(DWORD ticks) { TheLayerState().scriptedTickCount = ticks; }

// The answer comes from the layer's own parser: a text it gives no hive for is not whole.
bool IsWholeRegistryFile(std::string_view text) { return ParseRegistryHive(text).has_value(); }

std::size_t LiveHandleCount() { return OpenKernelHandleCount() + OpenRegistryKeyCount() + AllWindows().size(); }

// Assigning a fresh record undoes the controls above in one step, including the registered modules
// and the recorded message boxes.
void Reset() { TheLayerState() = LayerState{}; }

}  // namespace testing
}  // namespace driftglow::win32
