// Writing a resource table as C++ source for the layer's resource functions
// (platform/win32/resource_table.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rescomp/resource_script.h"

namespace rescomp {

// One embedded file. The type is a name ("RESF", upper case) or, when typeName is empty, typeId.
struct EmbeddedData {
    std::string typeName;
    std::uint16_t typeId;
    std::uint16_t id;
    std::vector<unsigned char> bytes;
};

// The source of a translation unit that defines driftglow::win32::<tableName>.
// The embedded entries must be sorted by type and id and free of duplicates.
std::string WriteResourceTable(const ResourceScript& script, const std::vector<EmbeddedData>& embedded,
                               const std::string& tableName);

}  // namespace rescomp
