// Module handles of the layer: the executable's own handle and the names of loadable modules.
#pragma once

#include <string>

#include "platform/win32/win_types.h"

namespace driftglow::win32 {

// The handle of the executable (GetModuleHandleA(NULL)).
HMODULE ExecutableModule();
// NULL and the executable's handle both name the executable.
bool IsExecutableModule(HMODULE module);

// The name a module is known by: the file part, upper case, ".DLL" added when it has no
// extension (a trailing '.' means "no extension").
std::string ModuleBaseName(const char* name);

}  // namespace driftglow::win32
