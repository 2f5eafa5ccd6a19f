// Reading accelerator tables and writing their binary resource.
#include "tools/rescomp/accelerator_script.h"

#include <algorithm>
#include <iterator>

#include "tools/rescomp/script_text.h"

namespace rescomp {
namespace {

// Turns the lines of an ACCELERATORS block into table entries and the finished table into the
// bytes of its resource. One function reads the opening line and returns a table with no entries;
// another reads one entry line at a time, and the caller appends the result. The readers return
// nothing and set problem when a line does not fit. The writer runs on the completed table,
// because only then is it known which entry is last.
struct NamedKey {
    const char* name;
    std::uint16_t key;
};

// Names are compared exactly, so case matters, and a key missing here is refused as unknown.
constexpr NamedKey kVirtualKeys[] = {
    {"VK_BACK", 0x08},  {"VK_TAB", 0x09},   {"VK_RETURN", 0x0D}, {"VK_ESCAPE", 0x1B}, {"VK_SPACE", 0x20},
    {"VK_PRIOR", 0x21}, {"VK_NEXT", 0x22},  {"VK_END", 0x23},    {"VK_HOME", 0x24},   {"VK_LEFT", 0x25},
    {"VK_UP", 0x26},    {"VK_RIGHT", 0x27}, {"VK_DOWN", 0x28},   {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E},
    {"VK_F1", 0x70},    {"VK_F2", 0x71},    {"VK_F3", 0x72},     {"VK_F4", 0x73},     {"VK_F5", 0x74},
    {"VK_F6", 0x75},    {"VK_F7", 0x76},    {"VK_F8", 0x77},     {"VK_F9", 0x78},     {"VK_F10", 0x79},
    {"VK_F11", 0x7A},   {"VK_F12", 0x7B},
};

// Tells Windows that key holds a virtual-key code; without it the same number is taken as a
// character.
constexpr std::uint16_t kVirtualKeyFlag = 0x01;
constexpr std::uint16_t kLastEntryFlag = 0x80;

}  // namespace

std::optional<AcceleratorTable> ReadAcceleratorStart(std::string_view line, const IdNames& names,
                                                     std::string& problem) {
    const std::optional<std::vector<Word>> words = SplitWords(line, problem);
    if (!words) return std::nullopt;
    // The word count is tested first, so the second word is read only when it exists.
    const std::optional<std::uint16_t> id = words->size() == 2 ? ReadIdOrName((*words)[1].text, names) : std::nullopt;
    if (!id) {
        problem = "expected ACCELERATORS and an id from 0 to 65535 or a name from IDS";
        return std::nullopt;
    }
    return AcceleratorTable{*id, {}};
}

std::optional<AcceleratorItem> ReadAcceleratorItem(std::string_view line, const IdNames& names, std::string& problem) {
    const std::optional<std::vector<Word>> words = SplitWords(line, problem);
    if (!words) return std::nullopt;
    if (words->size() < 2) {
        problem = "expected a key (\"c\" or VK_name) and a command id";
        return std::nullopt;
    }
    AcceleratorItem item{0, 0, 0};
    const Word& key = (*words)[0];
    if (key.quoted) {
        // Length is counted in bytes, so a character that takes two bytes in UTF-8 is refused.
        if (key.text.size() != 1) {
            problem = "a character entry is one character";
            return std::nullopt;
        }
        // Going through unsigned char stops sign extension: where char is signed, byte 0xE9 would
        // otherwise become key 0xFFE9.
        item.key = static_cast<unsigned char>(key.text[0]);
    } else {
        const auto* named = std::find_if(std::begin(kVirtualKeys), std::end(kVirtualKeys),
                                         [&](const NamedKey& candidate) { return key.text == candidate.name; });
        if (named == std::end(kVirtualKeys)) {
            problem = "unknown key " + key.text;
            return std::nullopt;
        }
        item.key = named->key;
        // Set before the modifiers are or-ed in: VK_F4 followed by a command and ALT ends with key
        // 0x73 and flags 0x01 | 0x10 = 0x11.
        item.flags = kVirtualKeyFlag;
    }
    const std::optional<std::uint16_t> command = ReadIdOrName((*words)[1].text, names);
    if (!command) {
        problem = "expected a command id from 0 to 65535 or a name from IDS";
        return std::nullopt;
    }
    item.command = *command;
    // Modifiers start at the third word and may come in any order; repeating one changes nothing,
    // since its bit is already set.
    for (size_t i = 2; i < words->size(); ++i) {
        const std::string& modifier = (*words)[i].text;
        if (modifier == "SHIFT") {
            item.flags |= 0x04;
        } else if (modifier == "CONTROL") {
            item.flags |= 0x08;
        } else if (modifier == "ALT") {
            item.flags |= 0x10;
        } else {
            problem = "unknown modifier " + modifier;
            return std::nullopt;
        }
    }
    return item;
}

std::vector<unsigned char> AcceleratorResource(const AcceleratorTable& table) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < table.items.size(); ++i) {
        const AcceleratorItem& item = table.items[i];
        // The end mark goes into a copy of the flags, so the table itself stays unchanged. An
        // empty table would give no bytes and no mark; ParseResourceScript refuses such a table at
        // its END.
        const auto flags = static_cast<std::uint16_t>(item.flags | (i + 1 == table.items.size() ? kLastEntryFlag : 0));
        // The closing zero pads the entry to 8 bytes. A lone VK_ESCAPE with command 5 gives 81 00
        // 1B 00 05 00 00 00.
        for (const std::uint16_t value : {flags, item.key, item.command, std::uint16_t{0}}) {
            bytes.push_back(static_cast<unsigned char>(value & 0xFF));
            bytes.push_back(static_cast<unsigned char>(value >> 8));
        }
    }
    return bytes;
}

}  // namespace rescomp
