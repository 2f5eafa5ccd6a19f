// The resource script: a text file of our own format that lists the program's resources.
//
//   # a comment
//   IDS                                 names for ids, each defined once, before its first use
//   SettingsPage 129
//   END
//   STRINGTABLE
//   2100 "There was an unspecified problem with this screen saver."
//   END
//   DIALOG SettingsPage 0 0 245 164
//   ...                                 (see dialog_script.h)
//   END
//   ACCELERATORS 134
//   ...                                 (see accelerator_script.h)
//   END
//
// Texts are in double quotes with the escapes \" \\ \n \t and \xHH; ids are 0 to 65535. Dialogs,
// accelerator tables and accelerator commands may give their ids by name; the names also become
// the header of resource ids (id_header.h) and name the embedded files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rescomp/accelerator_script.h"
#include "tools/rescomp/dialog_script.h"

namespace rescomp {

struct StringItem {
    std::uint16_t id;
    std::string text;
};

struct ResourceScript {
    IdNames ids;                                 // in the order of the script
    std::vector<StringItem> strings;             // sorted by id
    std::vector<DialogItem> dialogs;             // sorted by id
    std::vector<AcceleratorTable> accelerators;  // sorted by id
};

// The script, or nothing with a "line N: problem" message in error.
std::optional<ResourceScript> ParseResourceScript(std::string_view text, std::string& error);

}  // namespace rescomp
