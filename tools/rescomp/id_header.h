// The header of resource ids: the names of the script's IDS block as constants for the
// program's code, with the list also as an X-macro (the form of host/host_errors.h).
#pragma once

#include <string>

#include "tools/rescomp/script_text.h"

namespace rescomp {

// A header that declares resource_id::<name> = id for every name, and DRIFTGLOW_RESOURCE_IDS(X)
// calling X(name, id) for each in the script's order.
std::string WriteIdHeader(const IdNames& ids);

}  // namespace rescomp
