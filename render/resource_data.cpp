// The resource lookup every embedded effect, bitmap and mesh-pack part goes through.
#include "render/resource_data.h"

namespace driftglow::render {

ResourceData findResourceData(const char* type, WORD id) {
    const HMODULE module = GetModuleHandleA(nullptr);
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) return {};
    const HGLOBAL loaded = LoadResource(module, found);
    if (loaded == nullptr) return {};
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(module, found)};
}

}  // namespace driftglow::render
