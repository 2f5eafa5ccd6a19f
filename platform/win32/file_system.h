// File-system queries of the Win32 subset: full paths and file attributes.
// Paths are in the layer's Windows form (see kernel.h): '\' or '/' accepted, '\' returned.
#pragma once

#include "platform/win32/win_types.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x00000040;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// The absolute form of a path relative to the current folder, with "." and ".." resolved by
// text alone. Returns the length copied (without terminator), or, when the buffer is too
// short, the size needed (with terminator) and leaves the buffer untouched; 0 on failure.
// *lpFilePart points at the text after the last '\' of the result, or is NULL when the
// result ends in '\'.
DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);

// INVALID_FILE_ATTRIBUTES (and ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND) when the path
// does not exist. Symbolic links are followed; names beginning with '.' read as hidden.
DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);
