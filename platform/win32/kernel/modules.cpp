// LoadLibraryA and friends over the layer's in-process module table, and the executable's
// own handle and file name.
#include "kernel/modules.h"

#include <unistd.h>

#include <cstring>

#include "platform/win32/kernel.h"
#include "kernel/layer_state.h"
#include "platform/win32/layer_extensions.h"
#include "kernel/text_case.h"

namespace driftglow::win32 {
namespace {

// Its address is the executable's module handle.
const char executableModuleTag = 0;

// A module's handle is the address of its record. The handle is only compared, never dereferenced,
// so a stale or null one simply finds nothing. The load count is not looked at here; callers must
// check it.
LoadableModule* FindModule(HMODULE handle) {
    for (auto& module : TheLayerState().modules) {
        if (reinterpret_cast<HMODULE>(module.get()) == handle) {
            return module.get();
        }
    }
    return nullptr;
}

// The comparison is exact, so the name must have gone through ModuleBaseName, and the table must
// hold names in that same form.
LoadableModule* FindModule(const std::string& baseName) {
    for (auto& module : TheLayerState().modules) {
        if (module->name == baseName) {
            return module.get();
        }
    }
    return nullptr;
}

std::string ExecutablePath() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path without saying so, so a completely filled buffer counts as
    // failure. The empty result becomes ERROR_MOD_NOT_FOUND in GetModuleFileNameA.
    if (length <= 0 || static_cast<size_t>(length) >= path.size()) {
        return {};
    }
    path.resize(static_cast<size_t>(length));
    return ToWindowsPath(path);
}

}  // namespace

HMODULE ExecutableModule() { return reinterpret_cast<HMODULE>(const_cast<char*>(&executableModuleTag)); }

bool IsExecutableModule(HMODULE module) { return module == nullptr || module == ExecutableModule(); }

// Drops the folders, then settles the extension: "\lib\foo" gives "FOO.DLL", "foo.ax" gives
// "FOO.AX", and "foo." gives "FOO", since a final dot suppresses the default extension.
std::string ModuleBaseName(const char* name) {
    std::string_view text(name);
    const size_t separator = text.find_last_of("\\/");
    if (separator != std::string_view::npos) {
        text.remove_prefix(separator + 1);
    }
    std::string baseName = UpperCase(text);
    if (!baseName.empty() && baseName.back() == '.') {
        baseName.pop_back();
    } else if (baseName.find('.') == std::string::npos) {
        baseName += ".DLL";
    }
    return baseName;
}

}  // namespace driftglow::win32

using namespace driftglow::win32;

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LoadableModule* module = FindModule(ModuleBaseName(lpLibFileName));
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++module->loadCount;
    return reinterpret_cast<HMODULE>(module);
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    LoadableModule* module = FindModule(hModule);
    if (!module || module->loadCount == 0) {
        // The executable is a valid module without exports in this table, so the error blames the
        // procedure name, not the handle.
        SetLastError(IsExecutableModule(hModule) ? ERROR_PROC_NOT_FOUND : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // An ordinal is a small number in place of a pointer; reading it as text would crash.
    if (lpProcName && !IS_INTRESOURCE(lpProcName)) {
        for (const auto& [name, function] : module->exports) {
            if (name == lpProcName) {
                return function;
            }
        }
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    LoadableModule* module = FindModule(hLibModule);
    if (!module || module->loadCount == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // The record stays in the table at a count of 0, where the other calls treat it as not loaded;
    // a later LoadLibraryA revives it under the same handle.
    --module->loadCount;
    return TRUE;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    if (!lpModuleName) {
        return ExecutableModule();
    }
    // The load count is not raised, so a handle from here must not be paired with FreeLibrary.
    LoadableModule* module = FindModule(ModuleBaseName(lpModuleName));
    if (!module || module->loadCount == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(module);
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::string path;
    if (IsExecutableModule(hModule)) {
        path = ExecutablePath();
    } else if (LoadableModule* module = FindModule(hModule); module && module->loadCount > 0) {
        // A table module has no folder, so its bare name stands for the path.
        path = module->name;
    }
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path of 10 characters needs nSize 11. With 10, the first 9 and a terminator are stored and
    // 10 is returned; success returns less than nSize.
    if (path.size() >= nSize) {
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    // Clears an older error, so that a caller testing for ERROR_INSUFFICIENT_BUFFER does not
    // mistake a full copy for a cut one.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}
