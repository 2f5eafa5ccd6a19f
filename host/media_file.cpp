// The media-file search and the development kit's media folder.
#include "host/media_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/text_fields.h"
#include "platform/win32/windows.h"

namespace driftglow::host {

namespace {

constexpr char kKitKey[] = "Software\\Microsoft\\DirectX SDK";
constexpr char kKitValue[] = "DX9J3SDK Samples Path";
constexpr char kMediaSuffix[] = "\\Media\\";

// Paths from the layer come in the Windows form, with backslashes.
const char* AfterLastSeparator(const char* path) {
    const char* part = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\') part = p + 1;
    }
    return part;
}

// One candidate path; a candidate that does not fit is not tried, since its cut form would
// name some other file.
bool Candidate(char (&path)[MAX_PATH], const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(path, sizeof path, format, arguments);
    va_end(arguments);
    return length >= 0 && length < MAX_PATH;
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

HRESULT LocateMediaFile(char* result, DWORD capacity, const char* name) {
    if (result == nullptr || name == nullptr || capacity < 10) return E_INVALIDARG;

    char fullPath[MAX_PATH];
    const DWORD fullLength = GetFullPathNameA(name, MAX_PATH, fullPath, nullptr);
    if (fullLength == 0 || fullLength >= MAX_PATH) return E_FAIL;
    const char* filePart = AfterLastSeparator(fullPath);

    char path[MAX_PATH];
    const auto found = [&](const char* candidate) {
        CopyCut(result, capacity, candidate);
        return S_OK;
    };
    if (Exists(fullPath)) return found(fullPath);
    if (Candidate(path, "..\\%s", filePart) && Exists(path)) return found(path);
    if (Candidate(path, "..\\..\\%s", filePart) && Exists(path)) return found(path);

    char exeFolder[MAX_PATH];
    const DWORD exeLength = GetModuleFileNameA(nullptr, exeFolder, MAX_PATH);
    if (exeLength > 0 && exeLength < MAX_PATH) {
        char* exeFile = const_cast<char*>(AfterLastSeparator(exeFolder));
        char exeName[MAX_PATH];
        CopyCut(exeName, MAX_PATH, exeFile);
        if (char* extension = std::strrchr(exeName, '.')) *extension = '\0';
        // The folder without its trailing separator: each candidate adds one.
        *(exeFile == exeFolder ? exeFile : exeFile - 1) = '\0';
        if ((Candidate(path, "%s\\%s", exeFolder, filePart) && Exists(path)) ||
            (Candidate(path, "%s\\..\\%s", exeFolder, filePart) && Exists(path)) ||
            (Candidate(path, "%s\\..\\..\\%s", exeFolder, filePart) && Exists(path)) ||
            (Candidate(path, "%s\\..\\%s\\%s", exeFolder, exeName, filePart) && Exists(path))) {
            return found(path);
        }
    }

    // The plain name goes into the result on every failure, so that a caller ignoring the code
    // can still try to open it.
    CopyCut(result, capacity, name);
    char kitFolder[MAX_PATH];
    const HRESULT kit = ReadKitMediaFolder(kitFolder, MAX_PATH);
    if (FAILED(kit)) return kit;
    if (Candidate(path, "%s%s", kitFolder, filePart) && Exists(path)) return found(path);
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

HRESULT ReadKitMediaFolder(char* buffer, DWORD capacity) {
    if (buffer == nullptr || capacity == 0) return E_INVALIDARG;
    // Cleared whole, so that a stored string without its terminator still ends in the buffer.
    std::memset(buffer, 0, capacity);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKitKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return E_FAIL;
    DWORD size = capacity;
    const LONG read = RegQueryValueExA(key, kKitValue, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    buffer[capacity - 1] = '\0';
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) return E_FAIL;
    if (std::strlen(buffer) + sizeof(kMediaSuffix) > capacity) return E_INVALIDARG;
    std::strcat(buffer, kMediaSuffix);
    return S_OK;
}

}  // namespace driftglow::host
