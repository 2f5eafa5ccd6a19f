// Accelerator tables of the resource script and their binary resource.
//
//   ACCELERATORS SaverKeys
//   "A" SettingsUpper    a character entry: the typed character, so case matters
//   VK_ESCAPE EndSaver   a virtual-key entry; SHIFT, CONTROL and ALT may follow the command
//   END
//
// The table's id and the commands are numbers or names from the script's IDS block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rescomp/script_text.h"

namespace rescomp {

// One entry, with the flags of the binary format (FVIRTKEY 0x01, FSHIFT 0x04, FCONTROL 0x08,
// FALT 0x10).
struct AcceleratorItem {
    std::uint16_t flags;
    std::uint16_t key;
    std::uint16_t command;
};

struct AcceleratorTable {
    std::uint16_t id;
    std::vector<AcceleratorItem> items;
};

// "ACCELERATORS id".
std::optional<AcceleratorTable> ReadAcceleratorStart(std::string_view line, const IdNames& names, std::string& problem);
// One entry line.
std::optional<AcceleratorItem> ReadAcceleratorItem(std::string_view line, const IdNames& names, std::string& problem);

// The RT_ACCELERATOR resource: 8 bytes per entry (flags, key, command, padding, each 16-bit
// little-endian), the last entry's flags marked with 0x80.
std::vector<unsigned char> AcceleratorResource(const AcceleratorTable& table);

}  // namespace rescomp
