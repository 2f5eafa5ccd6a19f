// FindResourceA & co. and LoadStringA over the resource table the program registered.
#include "platform/win32/resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/win32/kernel.h"
#include "platform/win32/layer_extensions.h"
#include "kernel/layer_state.h"
#include "kernel/modules.h"
#include "kernel/text_case.h"

namespace driftglow::win32 {
namespace {

// Answers resource lookups from one active table: the test table if one is set, else the program's
// registered one, else an empty one. FindResourceA turns type and name into keys, scans the
// entries and returns the address of the match as the handle. LoadResource and SizeofResource
// check that handle against the table active at that moment, so a handle found in one table is
// refused once another takes its place. LoadStringA searches the separate string list.
const ResourceTable& ActiveTable() {
    static constexpr ResourceTable kNoResources{nullptr, 0, nullptr, 0};
    if (const ResourceTable* test = TheLayerState().testResources) return *test;
    const ResourceTable* program = TheProgramSetUp().programResources;
    return program ? *program : kNoResources;
}

// A type or id: a number (MAKEINTRESOURCEA or "#123") or an upper-case name.
struct ResourceKey {
    // Empty when the key is a name; only then does name hold text.
    std::optional<WORD> number;
    std::string name;
};

ResourceKey ReadKey(LPCSTR text) {
    // This test has to come first: a number passed as a pointer is not an address and must not be
    // read through.
    if (IS_INTRESOURCE(text)) {
        return {static_cast<WORD>(reinterpret_cast<ULONG_PTR>(text)), {}};
    }
    if (text[0] == '#') {
        char* end = nullptr;
        const unsigned long number = std::strtoul(text + 1, &end, 10);
        // The whole rest of the text must be digits that fit a WORD. "#123" becomes 123, while
        // "#", "#12x" and "#70000" are treated as names.
        if (end != text + 1 && *end == '\0' && number <= 0xFFFF) {
            return {static_cast<WORD>(number), {}};
        }
    }
    return {std::nullopt, UpperCase(text)};
}

// Numbers match only entries without a type name, so a named entry's typeId is never considered.
bool TypeMatches(const ResourceEntry& entry, const ResourceKey& type) {
    if (type.number) {
        return !entry.typeName && entry.typeId == *type.number;
    }
    return entry.typeName && type.name == entry.typeName;
}

// Accepts a handle only if it lies within the active table's entries; null and handles from
// another table give null.
const ResourceEntry* EntryOf(HRSRC handle) {
    const ResourceTable& table = ActiveTable();
    const auto* entry = reinterpret_cast<const ResourceEntry*>(handle);
    const bool inTable = table.entryCount > 0 && entry >= table.entries && entry < table.entries + table.entryCount;
    return inTable ? entry : nullptr;
}

}  // namespace

// Keeps the address, not a copy, so the table must outlive every lookup.
void RegisterProgramResources(const ResourceTable& table) { TheProgramSetUp().programResources = &table; }

}  // namespace driftglow::win32

using namespace driftglow::win32;

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    if (!IsExecutableModule(hModule)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    if (!lpName || !lpType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const ResourceKey type = ReadKey(lpType);
    const ResourceKey name = ReadKey(lpName);
    const ResourceTable& table = ActiveTable();
    // Tells the two failures apart: no entry of this type at all, or the type exists but not with
    // this id.
    bool typeSeen = false;
    for (DWORD i = 0; i < table.entryCount; ++i) {
        const ResourceEntry& entry = table.entries[i];
        if (!TypeMatches(entry, type)) {
            continue;
        }
        typeSeen = true;
        // Entries carry only numeric ids, so a name that is not a number never matches.
        if (name.number && entry.id == *name.number) {
            return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&entry));
        }
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    const ResourceEntry* entry = EntryOf(hResInfo);
    if (!IsExecutableModule(hModule) || !entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<BYTE*>(entry->data);
}

// LoadResource already returned the address of the data, so the handle is the pointer.
LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    const ResourceEntry* entry = EntryOf(hResInfo);
    if (!IsExecutableModule(hModule) || !entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return entry->size;
}

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    if (!lpBuffer || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Terminating first leaves an empty string in the buffer on each failure below.
    lpBuffer[0] = '\0';
    if (!IsExecutableModule(hInstance)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    const ResourceTable& table = ActiveTable();
    const StringEntry* end = table.strings + table.stringCount;
    // The binary search relies on strings sorted by id. It stops at the first id not below uID,
    // which may be a different one, hence the equality check that follows.
    const StringEntry* found =
        std::lower_bound(table.strings, end, uID, [](const StringEntry& entry, UINT id) { return entry.id < id; });
    if (found == end || found->id != uID) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // One place is kept for the terminator: a buffer of 5 takes 4 characters of a longer text, and
    // a buffer of 1 takes none.
    const DWORD length = std::min(found->length, static_cast<DWORD>(cchBufferMax - 1));
    std::memcpy(lpBuffer, found->text, length);
    lpBuffer[length] = '\0';
    return static_cast<int>(length);
}
