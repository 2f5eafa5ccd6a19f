// One registry hive in memory and its text form.
//
// The file is line based:
//
//   ; Driftglow registry: HKEY_CURRENT_USER
//   driftglow-registry 1
//   [Software\Tidewright\Driftglow]
//   Glow=dword:00000001
//   Name=sz:some text
//   Adapter ID=binary:00 11 22 33
//   Other=hex(7):61 00 00
//   end
//
// Lines starting with ';' or '#' and blank lines are ignored. The first line that counts must be
// the header and the last "end", so a cut-off file is seen as such. Values follow the key line
// they belong to ("[]" is the hive's root key). In names and texts, '%' followed by two hex digits
// stands for a byte: control bytes, '%', a leading or trailing blank and the characters that
// would end the name ('=' in value names, '[' ']' in key names) are written that way.
// `sz` holds a REG_SZ whose bytes are the text and one terminating zero, `dword` a 4-byte
// REG_DWORD, `binary` a REG_BINARY; any other value is written as hex(<type>).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/win_types.h"

namespace driftglow::win32 {

struct RegistryValue {
    std::string name;  // as first written
    DWORD type = 0;
    std::vector<BYTE> data;

    bool operator==(const RegistryValue&) const = default;
};

struct RegistryKey {
    std::string path;                             // as first written, '\' between names; "" is the root
    std::map<std::string, RegistryValue> values;  // by case-folded name

    bool operator==(const RegistryKey&) const = default;
};

// Every key of the hive by case-folded path. The root key always exists and every key's parent
// exists.
struct RegistryHive {
    std::map<std::string, RegistryKey> keys;

    RegistryHive();
    bool operator==(const RegistryHive&) const = default;

    // The key at path, or nullptr.
    RegistryKey* Find(std::string_view path);
    // The key at path, made with every missing key above it.
    RegistryKey& Create(std::string_view path);
};

// Windows' limits: 255 characters per key name, 512 levels.
constexpr size_t kLongestKeyName = 255;
constexpr size_t kDeepestKeyPath = 512;

// A key path of names separated by single '', within the limits; "" is the root.
bool IsValidKeyPath(std::string_view path);

// The hive described by text, or nothing when the text is not a complete hive file.
std::optional<RegistryHive> ParseRegistryHive(std::string_view text);
std::string FormatRegistryHive(const RegistryHive& hive, std::string_view hiveName);

}  // namespace driftglow::win32
