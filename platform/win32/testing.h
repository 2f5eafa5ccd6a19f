// Test controls of the Win32 layer. Tests use them to script what the layer reports (command
// line, platform family, loadable modules, resources) and to read what it recorded (message
// boxes). They change the layer's own state; production code never calls them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/resource_table.h"
#include "platform/win32/win_types.h"

namespace driftglow::win32::testing {

// GetCommandLineA returns this text until Reset; NULL returns to the process's own line.
void SetCommandLine(const char* commandLine);

// GetVersionExA reports Windows 98 (VER_PLATFORM_WIN32_WINDOWS) instead of the NT platform.
void ReportPlatform9x(bool report9x);

// Adds a module that LoadLibraryA can load by name, with the given exported functions.
using ModuleExport = std::pair<const char*, FARPROC>;
void RegisterModule(const char* name, std::initializer_list<ModuleExport> exports);

// Message boxes shown since the last Reset or ClearMessageBoxes, oldest first.
struct RecordedMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
std::vector<RecordedMessageBox> RecordedMessageBoxes();
void ClearMessageBoxes();

// FindResourceA and LoadStringA read this table instead of the registered program's; NULL
// restores those.
void UseResourceTable(const ResourceTable* table);

// The next registry write of this process stops dead (SIGKILL) after its new file is written and
// synced but before it replaces the old one. For tests that run the write in a child process.
void KillRegistryWriteBeforeRename();

// GetTickCount reports `ticks`, then one more at each call, until Reset: whatever seeds from it
// repeats run by run, and successive seeds still differ.
void ScriptTickCount(DWORD ticks);

// Whether `text` is a whole registry file as the layer writes it (header, keys, values and the
// end line), read by the layer's own hive reader: a file cut off mid-write is not.
bool IsWholeRegistryFile(std::string_view text);

// Handles of the layer open now: kernel handles, registry keys and windows.
std::size_t LiveHandleCount();

// Back to the real command line, the NT platform, no modules, no recorded boxes and the
// resources the program registered.
void Reset();

}  // namespace driftglow::win32::testing
