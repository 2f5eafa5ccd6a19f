// The registry functions: key handles over the hive files of registry_store.
#include "platform/win32/registry.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/win32/handle_table.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/text_case.h"

namespace driftglow::win32 {
namespace {

// Serves registry calls by turning a key handle into a hive, a path and an access mask, then
// reading a hive through LoadHive or changing it through UpdateHive. Handles carry no registry
// data: queries, writes and deletes look the path up again, so a handle can outlive the key it
// names. Changes are made inside the callback given to UpdateHive, whose result says whether it
// altered the hive. Access is checked against the mask the handle was opened with, before the hive
// is touched.
struct OpenKey {
    HiveId hive;
    std::string path;
    REGSAM access;
};

HandleTable<OpenKey>& keyTable() {
    static HandleTable<OpenKey> table(0x1000);
    return table;
}

// The two predefined roots are recognised by value and get an empty path with full access; they
// take no entry in the table. Other handles are looked up there, and an empty result becomes
// ERROR_INVALID_HANDLE in the callers.
std::optional<OpenKey> Resolve(HKEY key) {
    if (key == HKEY_CURRENT_USER) {
        return OpenKey{HiveId::CurrentUser, "", KEY_ALL_ACCESS};
    }
    if (key == HKEY_LOCAL_MACHINE) {
        return OpenKey{HiveId::LocalMachine, "", KEY_ALL_ACCESS};
    }
    return keyTable().Find(reinterpret_cast<ULONG_PTR>(key));
}

// The table's number itself becomes the HKEY; Resolve and RegCloseKey cast it back.
HKEY AddKey(OpenKey key) { return reinterpret_cast<HKEY>(keyTable().Add(std::move(key))); }

// The path of subKey below base, or the error that rejects it. One trailing '\' is allowed.
DWORD JoinKeyPath(const std::string& base, LPCSTR subKey, std::string& path) {
    std::string_view sub = subKey ? subKey : "";
    // Stripped before the leading check, so "\" alone becomes empty and names the base key, while
    // "\\" (two) still leaves one and is rejected.
    if (!sub.empty() && sub.back() == '\\') {
        sub.remove_suffix(1);
    }
    if (!sub.empty() && sub.front() == '\\') {
        return ERROR_BAD_PATHNAME;
    }
    // "Software" and "Saver\" give "Software\Saver"; if either side is empty no separator is
    // added. The path is assigned even when the check below rejects it, so callers must test the
    // error first.
    path = base.empty() || sub.empty() ? base + std::string(sub) : base + "\\" + std::string(sub);
    return IsValidKeyPath(path) ? ERROR_SUCCESS : ERROR_BAD_PATHNAME;
}

// The lookup key of a value: "Speed" and "SPEED" both become "speed", and a null name equals the
// empty one.
std::string ValueKey(LPCSTR name) { return FoldCase(name ? name : ""); }

// The start of opening or creating a key: the result handle cleared, the base key resolved and
// the sub-key's path joined to it.
DWORD StartOpening(HKEY base, LPCSTR subKey, PHKEY result, OpenKey& baseKey, std::string& path) {
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    // The caller's handle is already null here, so later failures, here or in the calling
    // function, hand back no key.
    const std::optional<OpenKey> resolved = Resolve(base);
    if (!resolved) {
        return ERROR_INVALID_HANDLE;
    }
    baseKey = *resolved;
    return JoinKeyPath(baseKey.path, subKey, path);
}

}  // namespace

std::size_t OpenRegistryKeyCount() { return keyTable().Size(); }

}  // namespace driftglow::win32

using namespace driftglow::win32;

LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                               const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
    OpenKey base;
    std::string path;
    if (const DWORD error = StartOpening(hKey, lpSubKey, phkResult, base, path); error != ERROR_SUCCESS) {
        return static_cast<LSTATUS>(error);
    }
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    // Only a missing key goes through UpdateHive; opening an existing one needs just this read.
    if (!LoadHive(base.hive).Find(path)) {
        const DWORD error = UpdateHive(base.hive, [&](RegistryHive& hive) {
            // The key may have appeared since the read above; the disposition then stays
            // REG_OPENED_EXISTING_KEY.
            if (hive.Find(path)) {
                return false;
            }
            hive.Create(path);
            disposition = REG_CREATED_NEW_KEY;
            return true;
        });
        if (error != ERROR_SUCCESS) {
            return static_cast<LSTATUS>(error);
        }
    }
    *phkResult = AddKey({base.hive, path, samDesired});
    if (lpdwDisposition) {
        *lpdwDisposition = disposition;
    }
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    OpenKey base;
    std::string path;
    if (const DWORD error = StartOpening(hKey, lpSubKey, phkResult, base, path); error != ERROR_SUCCESS) {
        return static_cast<LSTATUS>(error);
    }
    // Unlike RegCreateKeyExA, a missing key is an error and nothing is added.
    if (!LoadHive(base.hive).Find(path)) {
        return ERROR_FILE_NOT_FOUND;
    }
    *phkResult = AddKey({base.hive, path, samDesired});
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
    // Roots hold no table entry, so closing them does nothing and they stay usable.
    if (hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE) {
        return ERROR_SUCCESS;
    }
    return keyTable().Remove(reinterpret_cast<ULONG_PTR>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
    const std::optional<OpenKey> key = Resolve(hKey);
    if (!key) {
        return ERROR_INVALID_HANDLE;
    }
    // A buffer without a size is refused because its capacity is unknown; a size without a buffer
    // just asks for the length.
    if (lpReserved || (lpData && !lpcbData)) {
        return ERROR_INVALID_PARAMETER;
    }
    if ((key->access & KEY_QUERY_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    // Kept in a local because the key, value and data below all point into it.
    RegistryHive hive = LoadHive(key->hive);
    const RegistryKey* stored = hive.Find(key->path);
    if (!stored) {
        return ERROR_FILE_NOT_FOUND;
    }
    const auto value = stored->values.find(ValueKey(lpValueName));
    if (value == stored->values.end()) {
        return ERROR_FILE_NOT_FOUND;
    }
    const std::vector<BYTE>& data = value->second.data;
    if (lpType) {
        *lpType = value->second.type;
    }
    // With 4 stored bytes and a capacity of 2, the size becomes 4 and the buffer stays untouched,
    // though the type has already been reported.
    if (lpData && data.size() > *lpcbData) {
        *lpcbData = static_cast<DWORD>(data.size());
        return ERROR_MORE_DATA;
    }
    if (lpData && !data.empty()) {
        std::memcpy(lpData, data.data(), data.size());
    }
    if (lpcbData) {
        *lpcbData = static_cast<DWORD>(data.size());
    }
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    const std::optional<OpenKey> key = Resolve(hKey);
    if (!key) {
        return ERROR_INVALID_HANDLE;
    }
    // Null data is accepted with a zero size and stores an empty value.
    if (!lpData && cbData > 0) {
        return ERROR_NOACCESS;
    }
    if ((key->access & KEY_SET_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    RegistryValue value{lpValueName ? lpValueName : "", dwType, {}};
    if (cbData > 0) {
        value.data.assign(lpData, lpData + cbData);
    }
    return static_cast<LSTATUS>(UpdateHive(key->hive, [&](RegistryHive& hive) {
        // A key whose file was removed meanwhile comes back rather than losing the value.
        RegistryKey& stored = hive.Create(key->path);
        const std::string folded = ValueKey(lpValueName);
        const auto existing = stored.values.find(folded);
        // Rewriting the same type and bytes counts as no change.
        if (existing != stored.values.end() && existing->second.type == value.type &&
            existing->second.data == value.data) {
            return false;
        }
        // The first spelling of the name survives: setting "SPEED" over "Speed" replaces the type
        // and data but keeps "Speed".
        if (existing != stored.values.end()) {
            value.name = existing->second.name;
        }
        stored.values.insert_or_assign(folded, value);
        return true;
    }));
}

LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    const std::optional<OpenKey> key = Resolve(hKey);
    if (!key) {
        return ERROR_INVALID_HANDLE;
    }
    if ((key->access & KEY_SET_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    bool found = false;
    const DWORD error = UpdateHive(key->hive, [&](RegistryHive& hive) {
        // Find, not Create, so deleting from a missing key does not bring it back.
        RegistryKey* stored = hive.Find(key->path);
        found = stored && stored->values.erase(ValueKey(lpValueName)) == 1;
        return found;
    });
    // The update's error comes first, since found may be true even though the change failed.
    return static_cast<LSTATUS>(error != ERROR_SUCCESS ? error : found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
}
