// The shape of a compiled resource table. tools/rescomp writes one from a resource script and
// embedded data files; the program's entry point hands its own table to the layer
// (RegisterProgramResources). Tests may build tables of their own and put them in place with the
// test controls.
#pragma once

#include "platform/win32/win_types.h"

namespace driftglow::win32 {

// One block of data. A type is either a name (typeName, upper case) or a number (typeId).
struct ResourceEntry {
    const char* typeName;
    WORD typeId;
    WORD id;
    const BYTE* data;
    DWORD size;
};

// One string-table entry; the text is terminated and its length excludes the terminator.
struct StringEntry {
    UINT id;
    const char* text;
    DWORD length;
};

// Entries and strings are sorted: entries by type then id, strings by id.
struct ResourceTable {
    const ResourceEntry* entries;
    DWORD entryCount;
    const StringEntry* strings;
    DWORD stringCount;
};

}  // namespace driftglow::win32
