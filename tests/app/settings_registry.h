// Test helpers around the settings key: a private settings folder for each test, and direct
// reads and writes of the key's values.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/settings_key.h"
#include "platform/win32/registry.h"
#include "platform/win32/testing.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

// HKEY_CURRENT_USER in a folder of its own for the life of the object.
class PrivateSettings {
public:
    PrivateSettings() : config_("XDG_CONFIG_HOME", folder_.Sub("config").string()) {}
    ~PrivateSettings() { driftglow::win32::testing::Reset(); }

    std::string ConfigFolder() const { return (folder_.Path() / "config").string(); }

    // The key below the settings key (or the settings key itself), opened when it exists.
    static HKEY Open(const std::string& subKey = {}) {
        const std::string path = subKey.empty() ? driftglow::app::kSettingsKeyPath
                                                : std::string(driftglow::app::kSettingsKeyPath) + "\\" + subKey;
        HKEY key = nullptr;
        return RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS ? key : nullptr;
    }
    static HKEY Create(const std::string& subKey = {}) {
        const std::string path = subKey.empty() ? driftglow::app::kSettingsKeyPath
                                                : std::string(driftglow::app::kSettingsKeyPath) + "\\" + subKey;
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
        return key;
    }
    static void Set(HKEY key, const char* name, DWORD type, const std::vector<BYTE>& bytes) {
        RegSetValueExA(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
    static void SetDword(HKEY key, const char* name, DWORD value) {
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    // The value's bytes, or nothing when it is absent.
    static std::optional<std::vector<BYTE>> Get(HKEY key, const char* name) {
        DWORD size = 0;
        if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
        std::vector<BYTE> bytes(size);
        RegQueryValueExA(key, name, nullptr, nullptr, bytes.data(), &size);
        return bytes;
    }

private:
    TempFolder folder_;
    ScopedEnvironment config_;
};
