// The registry functions: key handles over the hive files of registry_store.
#include "platform/win32/registry.h"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/handle_table.h"
#include "registry_store.h"
#include "kernel/text_case.h"
#include "platform/context/layer_context.h"

namespace driftglow::win32 {
namespace {

// The changes of a registry transaction, in the order they were made, kept for its commit.
struct Transaction : KernelObject {
    // One deferred edit of one hive. It may run many times, once in every View taken before the
    // commit and again at each commit attempt, each time on a freshly loaded hive, so it must work
    // from the hive it is given and own all other data it needs. It returns whether it altered
    // that hive.
    struct Change {
        HiveId hive;
        std::function<bool(RegistryHive&)> apply;
    };
    std::vector<Change> changes;

    // The hive as the transaction sees it: the file with the changes made so far.
    RegistryHive View(HiveId hive) const {
        // Rebuilt from the file on each call, so what other processes have saved meanwhile shows
        // through. The changes are replayed in the order they were made, because a later one may
        // depend on an earlier one, as a value does on the creation of its key.
        RegistryHive view = LoadHive(hive);
        for (const Change& change : changes) {
            if (change.hive == hive) change.apply(view);
        }
        return view;
    }
};

// What a key handle stands for: a place in a hive, not loaded data. The path is the full path from
// the hive's root, empty for the root itself. The transaction is shared, so it stays alive while
// such a key is open.
struct OpenKey {
    HiveId hive;
    std::string path;
    REGSAM access;
    std::shared_ptr<Transaction> transaction;  // none: changes are written at once
};

struct OpenKeys {
    HandleTable<OpenKey> table{0x1000};
};

// The table belongs to the current context, so a handle is known only in the context that opened
// it.
HandleTable<OpenKey>& TheKeyTable() { return driftglow::layer::Context::Current().Get<OpenKeys>().table; }

// The two predefined keys with a hive never enter the table; they resolve to the hive's root with
// full access and no transaction. Any other handle is looked up. The caller gets its own copy of
// the entry.
std::optional<OpenKey> Resolve(HKEY key) {
    if (key == HKEY_CURRENT_USER) {
        return OpenKey{HiveId::CurrentUser, "", KEY_ALL_ACCESS, nullptr};
    }
    if (key == HKEY_LOCAL_MACHINE) {
        return OpenKey{HiveId::LocalMachine, "", KEY_ALL_ACCESS, nullptr};
    }
    return TheKeyTable().Find(reinterpret_cast<ULONG_PTR>(key));
}

HKEY AddKey(OpenKey key) { return reinterpret_cast<HKEY>(TheKeyTable().Add(std::move(key))); }

// The path of subKey below base, or the error that rejects it. One trailing '\' is allowed.
DWORD JoinKeyPath(const std::string& base, LPCSTR subKey, std::string& path) {
    // A null sub-key counts as an empty one and names the base key itself. Only one trailing
    // separator is dropped; a second one leaves an empty last name, which IsValidKeyPath rejects.
    std::string_view sub = subKey ? subKey : "";
    if (!sub.empty() && sub.back() == '\\') {
        sub.remove_suffix(1);
    }
    if (!sub.empty() && sub.front() == '\\') {
        return ERROR_BAD_PATHNAME;
    }
    // The separator goes in only between two non-empty parts, or a key directly below the root
    // would begin with an empty name. "Software" and "App\" give "Software\App", while an empty
    // base and "App" give "App".
    path = base.empty() || sub.empty() ? base + std::string(sub) : base + "\\" + std::string(sub);
    return IsValidKeyPath(path) ? ERROR_SUCCESS : ERROR_BAD_PATHNAME;
}

// Values are filed under their folded name, in the same way as ParseRegistryHive files them; both
// must fold alike or lookups would miss.
std::string ValueKey(LPCSTR name) { return FoldCase(name ? name : ""); }

// The start of opening or creating a key: the result handle cleared, the base key resolved and
// the sub-key's path joined to it.
DWORD StartOpening(HKEY base, LPCSTR subKey, PHKEY result, OpenKey& baseKey, std::string& path) {
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    const std::optional<OpenKey> resolved = Resolve(base);
    if (!resolved) {
        return ERROR_INVALID_HANDLE;
    }
    baseKey = *resolved;
    return JoinKeyPath(baseKey.path, subKey, path);
}

// Gives a private copy of the hive; editing it stores nothing. Changes have to go through Change
// or UpdateHive.
RegistryHive ViewOf(const OpenKey& key) {
    return key.transaction ? key.transaction->View(key.hive) : LoadHive(key.hive);
}

// A change through `key`: written now, or kept for the commit of the key's transaction.
DWORD Change(const OpenKey& key, std::function<bool(RegistryHive&)> change) {
    // The function's result tells UpdateHive whether there is anything to write. In a transaction,
    // success means only that the change was queued; a write error appears at the commit.
    if (!key.transaction) return UpdateHive(key.hive, change);
    key.transaction->changes.push_back({key.hive, std::move(change)});
    return ERROR_SUCCESS;
}

// Shared by the plain and the transacted call. It looks first without writing, so that opening an
// existing key leaves the file alone, and adds a handle only once the key exists or its creation
// is queued.
LSTATUS CreateKey(HKEY hKey, LPCSTR lpSubKey, REGSAM samDesired, PHKEY phkResult, LPDWORD lpdwDisposition,
                  std::shared_ptr<Transaction> transaction) {
    OpenKey base;
    std::string path;
    if (const DWORD error = StartOpening(hKey, lpSubKey, phkResult, base, path); error != ERROR_SUCCESS) {
        return static_cast<LSTATUS>(error);
    }
    // A key opened below a key of a transaction belongs to it as well.
    const OpenKey key{base.hive, path, samDesired, transaction ? std::move(transaction) : base.transaction};
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    if (!ViewOf(key).Find(path)) {
        // The path is captured by value because a transaction keeps this function after the call
        // has returned. The key is looked up again inside, since another process may have created
        // it after the first look.
        const auto create = [path](RegistryHive& hive) {
            if (hive.Find(path)) {
                return false;
            }
            hive.Create(path);
            return true;
        };
        DWORD error = ERROR_SUCCESS;
        // Nothing is written yet, so the disposition rests on the view just examined.
        if (key.transaction) {
            error = Change(key, create);
            disposition = REG_CREATED_NEW_KEY;
        } else {
            // Here the disposition comes from the locked update itself: if another writer made the
            // key first, it stays REG_OPENED_EXISTING_KEY.
            error = UpdateHive(key.hive, [&](RegistryHive& hive) {
                const bool created = create(hive);
                if (created) disposition = REG_CREATED_NEW_KEY;
                return created;
            });
        }
        if (error != ERROR_SUCCESS) {
            return static_cast<LSTATUS>(error);
        }
    }
    *phkResult = AddKey(key);
    if (lpdwDisposition) {
        *lpdwDisposition = disposition;
    }
    return ERROR_SUCCESS;
}

}  // namespace

// Counts the handles not yet closed in the current context; the predefined keys are not among
// them.
std::size_t OpenRegistryKeyCount() { return TheKeyTable().Size(); }

}  // namespace driftglow::win32

using namespace driftglow::win32;

LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                               const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
    return CreateKey(hKey, lpSubKey, samDesired, phkResult, lpdwDisposition, nullptr);
}

LSTATUS WINAPI RegCreateKeyTransactedA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                                       const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition,
                                       HANDLE hTransaction, void*) {
    // The cast also turns away a valid handle to some other kind of kernel object.
    auto transaction = std::dynamic_pointer_cast<Transaction>(FindHandle(hTransaction));
    if (!transaction) {
        // CreateKey, which otherwise clears the result, is not reached on this path.
        if (phkResult) *phkResult = nullptr;
        return ERROR_INVALID_HANDLE;
    }
    return CreateKey(hKey, lpSubKey, samDesired, phkResult, lpdwDisposition, std::move(transaction));
}

LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    OpenKey base;
    std::string path;
    if (const DWORD error = StartOpening(hKey, lpSubKey, phkResult, base, path); error != ERROR_SUCCESS) {
        return static_cast<LSTATUS>(error);
    }
    // The new key inherits the transaction of its base, so a key that exists only as a queued
    // creation can be opened too.
    const OpenKey key{base.hive, path, samDesired, base.transaction};
    if (!ViewOf(key).Find(path)) {
        return ERROR_FILE_NOT_FOUND;
    }
    *phkResult = AddKey(key);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) {
    if (hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE) {
        return ERROR_SUCCESS;
    }
    // Only the handle goes. Changes queued through it are held by the transaction and still reach
    // its commit.
    return TheKeyTable().Remove(reinterpret_cast<ULONG_PTR>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
    const std::optional<OpenKey> key = Resolve(hKey);
    if (!key) {
        return ERROR_INVALID_HANDLE;
    }
    // Without a size there is no telling how much the buffer can hold.
    if (lpReserved || (lpData && !lpcbData)) {
        return ERROR_INVALID_PARAMETER;
    }
    // The rights are those asked for at opening. KEY_WRITE (0x20006) lacks the bit 0x0001, so a
    // key opened with it alone cannot be read.
    if ((key->access & KEY_QUERY_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    // The copy must live until the end of the call, as the key, the value and its data below all
    // refer into it.
    RegistryHive hive = ViewOf(*key);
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
    // For a 4-byte value and a 2-byte buffer, *lpcbData becomes 4 and nothing is copied, though
    // the type has already been reported. An exact fit passes.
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
    // Null data is accepted only with a size of zero, which stores an empty value.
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
    return static_cast<LSTATUS>(
        Change(*key, [path = key->path, folded = ValueKey(lpValueName), value](RegistryHive& hive) mutable {
            // A key whose file was removed meanwhile comes back rather than losing the value.
            RegistryKey& stored = hive.Create(path);
            // Storing what is already there reports no change, which spares a rewrite of the file.
            const auto existing = stored.values.find(folded);
            if (existing != stored.values.end() && existing->second.type == value.type &&
                existing->second.data == value.data) {
                return false;
            }
            // The first spelling of a name is kept: setting "VOLUME" over a stored "Volume"
            // changes the data and leaves "Volume".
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
    // True only if the value existed. It owns its path and name, so it can be queued as well as
    // run at once.
    const auto erase = [path = key->path, folded = ValueKey(lpValueName)](RegistryHive& hive) {
        RegistryKey* stored = hive.Find(path);
        return stored && stored->values.erase(folded) == 1;
    };
    bool found = false;
    DWORD error = ERROR_SUCCESS;
    // Whether the value exists must be answered now, before any commit, so the deletion is tried
    // on a view and queued only if it found something.
    if (key->transaction) {
        RegistryHive view = ViewOf(*key);
        found = erase(view);
        if (found) error = Change(*key, erase);
    } else {
        error = UpdateHive(key->hive, [&](RegistryHive& hive) { return found = erase(hive); });
    }
    // A failed write outranks a missing value.
    return static_cast<LSTATUS>(error != ERROR_SUCCESS ? error : found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
}

HANDLE WINAPI CreateTransaction(SECURITY_ATTRIBUTES*, void*, DWORD, DWORD, DWORD, DWORD, wchar_t*) {
    return AddHandle(std::make_shared<Transaction>());
}

BOOL WINAPI CommitTransaction(HANDLE TransactionHandle) {
    const auto transaction = std::dynamic_pointer_cast<Transaction>(FindHandle(TransactionHandle));
    if (!transaction) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Each hive's changes are applied to it afresh; the transaction keeps them until every hive
    // is written, so that a commit that failed (a full disk, say) can be tried again.
    std::vector<HiveChange> hives;
    // The order is fixed because UpdateHives locks the hives in list order; two processes
    // committing to both cannot then each wait for the other. A hive without changes is neither
    // read nor locked.
    for (const HiveId hive : {HiveId::CurrentUser, HiveId::LocalMachine}) {
        bool touched = false;
        for (const Transaction::Change& change : transaction->changes) touched = touched || change.hive == hive;
        if (!touched) continue;
        // Refers to the transaction's list instead of copying it, which holds because UpdateHives
        // runs the function before this call ends.
        hives.push_back({hive, [&changes = transaction->changes, hive](RegistryHive& stored) {
                             bool changed = false;
                             for (const Transaction::Change& change : changes) {
                                 // The change stands before the || so that it runs even when an
                                 // earlier one has already altered the hive.
                                 if (change.hive == hive) changed = change.apply(stored) || changed;
                             }
                             return changed;
                         }});
    }
    if (const DWORD error = UpdateHives(hives); error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    // The transaction stays usable: its open keys can queue further changes for another commit,
    // and a commit with nothing queued succeeds without writing.
    transaction->changes.clear();
    return TRUE;
}

BOOL WINAPI RollbackTransaction(HANDLE TransactionHandle) {
    const auto transaction = std::dynamic_pointer_cast<Transaction>(FindHandle(TransactionHandle));
    if (!transaction) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // No file needs restoring, as nothing was written. Keys of the transaction see the plain file
    // again.
    transaction->changes.clear();
    return TRUE;
}
