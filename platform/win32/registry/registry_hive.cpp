// A registry hive in memory and its text form (format in registry_hive.h).
#include "registry/registry_hive.h"

#include <algorithm>
#include <cstdio>

#include "platform/win32/registry.h"
#include "kernel/text_case.h"

namespace driftglow::win32 {
namespace {

// Converts a hive to readable text and back, and keeps its tree of keys. FormatRegistryHive writes
// this header, a bracketed line for each key followed by its value lines, and an end line;
// ParseRegistryHive accepts the same shape and gives nothing at all if one line is malformed. Keys
// and values are filed under case-folded names while each entry keeps its own spelling. The two
// directions must stay exact inverses: what Escape, FormatBytes and FormatValue write has to come
// back unchanged through Unescape, ParseBytes and ParseValue.
constexpr std::string_view kHeader = "driftglow-registry 1";
// Marks a complete file: text cut off before this line is rejected as a whole instead of being
// read as a smaller hive.
constexpr std::string_view kEnd = "end";

// Gives -1 for anything but a hex digit. Both cases are needed, since Escape writes capitals and
// FormatBytes small letters.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Replaces a byte by '%' and two hex digits where it would break the line or be misread; specials
// adds the characters that have a meaning in the caller's position.
std::string Escape(std::string_view text, std::string_view specials) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, or bytes from 0x80 up could count as negative and pass for control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        // The parser trims blanks at the ends of a line, so outer ones are escaped and inner ones
        // stay: " a b " becomes "%20a b%20".
        const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == text.size());
        if (c < 0x20 || c == 0x7F || c == '%' || edgeBlank ||
            specials.find(static_cast<char>(c)) != std::string_view::npos) {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            result += escape;
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        // A '%' too near the end gets -1 here, so the text is refused without reading past it.
        // "%41" gives 4 * 16 + 1 = 65, the letter A.
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        result += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return result;
}

// Two digits for each byte with one blank between: the bytes 1 and 255 give "01 ff", and no bytes
// give an empty text.
std::string FormatBytes(const std::vector<BYTE>& bytes) {
    std::string result;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i == 0 ? "%02x" : " %02x", bytes[i]);
        result += pair;
    }
    return result;
}

std::optional<std::vector<BYTE>> ParseBytes(std::string_view text) {
    std::vector<BYTE> bytes;
    // Each step covers two digits and the blank after them. The last pair has no blank, so "01 ff"
    // is read at 0 and 3, and "01 " is refused because i + 3 equals its size. An empty text is a
    // valid empty value.
    for (size_t i = 0; i < text.size(); i += 3) {
        const int high = HexDigit(text[i]);
        const int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const bool separated = i + 2 >= text.size() || text[i + 2] == ' ';
        if (high < 0 || low < 0 || !separated || i + 3 == text.size()) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return bytes;
}

std::optional<DWORD> ParseDecimal(std::string_view text) {
    // Ten digits are enough for the largest DWORD and cannot overflow the 64-bit sum; 4294967295
    // passes and 4294967296 is refused at the end.
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    ULONGLONG value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<ULONGLONG>(c - '0');
    }
    return value <= 0xFFFFFFFFull ? std::optional<DWORD>(static_cast<DWORD>(value)) : std::nullopt;
}

// Chooses a readable form only if reading it restores the same type and bytes; everything else
// falls back to hex with the type number.
std::string FormatValue(const RegistryValue& value) {
    // Text qualifies only if its single zero byte is the last one, because ParseValue appends
    // exactly one. A REG_SZ without it, or with a zero in the middle, is written as hex(1).
    const bool isText = value.type == REG_SZ && !value.data.empty() && value.data.back() == 0 &&
                        std::find(value.data.begin(), value.data.end() - 1, 0) == value.data.end() - 1;
    // An escaped '=' keeps the first plain one as the separator, and the other characters could
    // make the line look like a key or a comment. The default value has an empty name, so its line
    // starts with '='.
    std::string line = Escape(value.name, "=[];#") + "=";
    // A REG_DWORD of another size takes the hex form, which keeps its length. The bytes are
    // little-endian: 01 02 00 00 gives 00000201.
    if (value.type == REG_DWORD && value.data.size() == 4) {
        char digits[9];
        const DWORD number =
            value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) | (DWORD(value.data[3]) << 24);
        std::snprintf(digits, sizeof digits, "%08x", number);
        return line + "dword:" + digits;
    }
    if (isText) {
        return line + "sz:" +
               Escape(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1), "");
    }
    if (value.type == REG_BINARY) {
        return line + "binary:" + FormatBytes(value.data);
    }
    return line + "hex(" + std::to_string(value.type) + "):" + FormatBytes(value.data);
}

std::optional<RegistryValue> ParseValue(std::string_view line) {
    const size_t equals = line.find('=');
    // The first colon after the '=' ends the kind, so names and payloads may hold colons:
    // "a:b=sz:c:d" has the name "a:b" and the payload "c:d". Without an '=' this search finds
    // nothing either.
    const size_t colon = line.find(':', equals);
    if (equals == std::string_view::npos || colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<std::string> name = Unescape(line.substr(0, equals));
    const std::string_view kind = line.substr(equals + 1, colon - equals - 1);
    const std::string_view payload = line.substr(colon + 1);
    if (!name) {
        return std::nullopt;
    }
    RegistryValue value{std::move(*name), 0, {}};
    if (kind == "dword") {
        if (payload.size() != 8) {
            return std::nullopt;
        }
        DWORD number = 0;
        for (char c : payload) {
            const int digit = HexDigit(c);
            if (digit < 0) {
                return std::nullopt;
            }
            number = number << 4 | static_cast<DWORD>(digit);
        }
        value.type = REG_DWORD;
        // Lowest byte first, the reverse of FormatValue.
        value.data = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
                      static_cast<BYTE>(number >> 24)};
        return value;
    }
    if (kind == "sz") {
        std::optional<std::string> text = Unescape(payload);
        // FormatValue writes no zero inside such a text, and one here would end the string early
        // for its readers.
        if (!text || text->find('\0') != std::string::npos) {
            return std::nullopt;
        }
        value.type = REG_SZ;
        value.data.assign(text->begin(), text->end());
        value.data.push_back(0);
        return value;
    }
    std::optional<DWORD> type;
    if (kind == "binary") {
        type = REG_BINARY;
    } else if (kind.size() > 5 && kind.substr(0, 4) == "hex(" && kind.back() == ')') {
        // For "hex(7)", 6 characters long, this takes one character from position 4, the "7". The
        // length check above guarantees at least one.
        type = ParseDecimal(kind.substr(4, kind.size() - 5));
    }
    std::optional<std::vector<BYTE>> bytes = ParseBytes(payload);
    if (!type || !bytes) {
        return std::nullopt;
    }
    value.type = *type;
    value.data = std::move(*bytes);
    return value;
}

}  // namespace

// The empty path is the root. Otherwise each name must be non-empty, within the length limit and
// without a zero byte, and the number of names within the depth limit.
bool IsValidKeyPath(std::string_view path) {
    if (path.empty()) {
        return true;
    }
    size_t depth = 0;
    size_t start = 0;
    // Runs once more when start equals the size, so that a trailing '\' is seen as an empty last
    // name and refused.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        const size_t length = end - start;
        if (length == 0 || length > kLongestKeyName || ++depth > kDeepestKeyPath ||
            path.substr(start, length).find('\0') != std::string_view::npos) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The root is there from the start; Create begins its walk at it and would throw without it.
RegistryHive::RegistryHive() { keys.emplace("", RegistryKey{}); }

// Null when the key is absent. The result points into this hive and must not outlive it.
RegistryKey* RegistryHive::Find(std::string_view path) {
    const auto found = keys.find(FoldCase(path));
    return found == keys.end() ? nullptr : &found->second;
}

// Returns the existing key or makes it with all missing parents. It does not check the path;
// JoinKeyPath and ParseRegistryHive do that beforehand.
RegistryKey& RegistryHive::Create(std::string_view path) {
    // Walks down from the root; each new key keeps the spelling of the keys above it.
    RegistryKey* key = &keys.at("");
    size_t start = 0;
    while (start < path.size()) {
        const size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view prefix = path.substr(0, end);
        // Looks up ever longer prefixes: for "software\App" first "software", then the whole. If
        // "Software" exists already, the new key's path becomes "Software\App".
        RegistryKey* child = Find(prefix);
        if (!child) {
            child = &keys[FoldCase(prefix)];
            child->path = key->path.empty() ? std::string(prefix.substr(start))
                                            : key->path + "\\" + std::string(prefix.substr(start));
        }
        key = child;
        start = end + 1;
    }
    return *key;
}

std::optional<RegistryHive> ParseRegistryHive(std::string_view text) {
    RegistryHive hive;
    RegistryKey* key = nullptr;
    bool headerSeen = false;
    bool ended = false;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        // The last line may lack its newline; the search then gives npos and the rest of the text
        // is taken.
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Blanks at either end of a line are not part of it: names and texts escape theirs.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        // Only blank lines and comments may follow the end line.
        if (ended) {
            return std::nullopt;
        }
        if (!headerSeen) {
            if (line != kHeader) {
                return std::nullopt;
            }
            headerSeen = true;
        } else if (line == kEnd) {
            ended = true;
        } else if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            // "[]" yields an empty path and so the root. A key listed twice is found again by
            // Create, and its values are merged.
            std::optional<std::string> path = Unescape(line.substr(1, line.size() - 2));
            if (!path || !IsValidKeyPath(*path)) {
                return std::nullopt;
            }
            key = &hive.Create(*path);
        } else {
            std::optional<RegistryValue> value = ParseValue(line);
            // A value needs a key line before it to belong to.
            if (!key || !value || value->name.find('\0') != std::string::npos) {
                return std::nullopt;
            }
            // The name is folded before the value is moved away. If a name occurs twice, the later
            // line wins.
            std::string folded = FoldCase(value->name);
            key->values.insert_or_assign(std::move(folded), std::move(*value));
        }
    }
    if (!ended) {
        return std::nullopt;
    }
    return hive;
}

std::string FormatRegistryHive(const RegistryHive& hive, std::string_view hiveName) {
    std::string text = "; Driftglow registry: " + std::string(hiveName) +
                       "\n; Written by the program; every change replaces the whole file.\n" + std::string(kHeader) +
                       "\n";
    // Each key gets a line, even one without values, so empty keys survive a save.
    for (const auto& [folded, key] : hive.keys) {
        // Appended piece by piece: GCC 12 at -O3 takes "[" + string for an overlapping copy.
        text += '[';
        text += Escape(key.path, "[]");
        text += "]\n";
        for (const auto& [name, value] : key.values) {
            text += FormatValue(value);
            text += '\n';
        }
    }
    return text + std::string(kEnd) + "\n";
}

}  // namespace driftglow::win32
