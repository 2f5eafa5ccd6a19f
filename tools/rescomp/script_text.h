// Pieces of the resource script's lines: blanks, quoted texts with their escapes, numbers, ids
// by number or name, and lines split into words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rescomp {

std::string_view Trim(std::string_view text);

// A text in double quotes that makes up all of `text`, with \" \\ \n \t and \xHH resolved.
std::optional<std::string> ReadQuoted(std::string_view text, std::string& problem);

// An id from 0 to 65535.
std::optional<std::uint16_t> ReadId(std::string_view text);

// A name the script gives an id in its IDS block: a letter or underscore, then letters, digits
// and underscores.
struct NamedId {
    std::string name;
    std::uint16_t id;
};
using IdNames = std::vector<NamedId>;
bool IsIdName(std::string_view text);

// An id from 0 to 65535, or a name of `names`.
std::optional<std::uint16_t> ReadIdOrName(std::string_view text, const IdNames& names);

// A signed decimal number or a 0x hexadecimal one that fits in 32 bits.
std::optional<std::int64_t> ReadNumber(std::string_view text);

// One word of a line: a bare word, or a quoted text (already unescaped).
struct Word {
    std::string text;
    bool quoted = false;
};
std::optional<std::vector<Word>> SplitWords(std::string_view line, std::string& problem);

}  // namespace rescomp
