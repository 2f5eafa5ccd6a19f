// Finds a resource of the executable by type and id and gives its bytes in place: found,
// loaded, locked and measured, never copied or freed.
#pragma once

#include "platform/win32/windows.h"

namespace driftglow::render {

struct ResourceData {
    const BYTE* bytes = nullptr;  // null when the resource does not exist
    DWORD size = 0;
};

ResourceData findResourceData(const char* type, WORD id);

}  // namespace driftglow::render
