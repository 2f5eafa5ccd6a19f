// Access to the resources compiled into the executable (see resources/README.md): binary data
// by type and id, and the string table.
//
// A type is a name ("RESF", compared without case) or a number given with MAKEINTRESOURCEA
// (RT_BITMAP ...); an id is a number, given with MAKEINTRESOURCEA or as "#123". The module
// handle is NULL or GetModuleHandleA(NULL). Resource memory is read-only and lives as long as
// the process; LoadResource and LockResource never copy it and nothing needs freeing.
#pragma once

#include "platform/win32/win_types.h"

inline LPSTR MAKEINTRESOURCE(WORD id) { return MAKEINTRESOURCEA(id); }

#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

// NULL with ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND when absent.
HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);

// Copies at most cchBufferMax - 1 characters of string uID and terminates them; returns the
// number of characters copied, 0 (with an empty buffer) when the string does not exist.
int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
