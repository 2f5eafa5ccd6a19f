// GetFullPathNameA and GetFileAttributesA over the Linux file system, in the layer's
// Windows-form paths.
#include "platform/win32/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/kernel.h"
#include "platform/win32/layer_extensions.h"

namespace {

// Resolves Windows-form names to absolute paths by text alone, and reads file attributes through
// stat. Both calls turn the name into its Linux form first. GetFullPathNameA never looks the named
// file up, so it works for names that do not exist; GetFileAttributesA needs the file to be there.
std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        // ERANGE only means that the buffer is too short, so it doubles and tries again; any other
        // failure, such as a deleted working folder, falls back to the root.
        if (errno != ERANGE) {
            return "/";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The absolute Linux form of a path, with "." and ".." resolved by text alone as Windows does.
std::string AbsoluteHostPath(const std::string& path) {
    const std::string full = path[0] == '/' ? path : CurrentFolder() + "/" + path;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        const size_t end = std::min(full.find('/', start), full.size());
        const std::string part = full.substr(start, end - start);
        // A ".." at the root has nothing to remove and is dropped: "/a/./b/../c" gives "/a/c", and
        // "/../a" gives "/a".
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts) {
        result += "/" + part;
    }
    // A trailing separator survives, so "/a/b/" keeps its last '/'; when no parts are left, as for
    // "/a/..", the result is "/" alone.
    const bool endsInSeparator = full.back() == '/' && !result.empty();
    return result.empty() || endsInSeparator ? result + "/" : result;
}

}  // namespace

DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
    using namespace driftglow::win32;
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!*lpFileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    const std::string full = ToWindowsPath(AbsoluteHostPath(ToHostPath(lpFileName)));
    // A short buffer leaves the last error alone. The size returned here counts the terminator,
    // the one returned on success does not: for a path of 10 characters, a buffer of 10 gives 11
    // and a buffer of 11 gives 10.
    if (!lpBuffer || full.size() >= nBufferLength) {
        return static_cast<DWORD>(full.size() + 1);
    }
    std::memcpy(lpBuffer, full.c_str(), full.size() + 1);
    if (lpFilePart) {
        // A path that ends in a separator has no file part, so the caller gets null.
        const size_t separator = full.rfind('\\');
        *lpFilePart = separator + 1 == full.size() ? nullptr : lpBuffer + separator + 1;
    }
    return static_cast<DWORD>(full.size());
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
    using namespace driftglow::win32;
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_FILE_ATTRIBUTES;
    }
    const std::string path = ToHostPath(lpFileName);
    struct stat info {};
    // stat follows symbolic links, so a link reports its target's attributes and a dangling one
    // counts as not found.
    if (stat(path.c_str(), &info) != 0) {
        SetLastError(errno == ENOTDIR  ? ERROR_PATH_NOT_FOUND
                     : errno == EACCES ? ERROR_ACCESS_DENIED
                                       : ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    // Read-only means that nobody has a write bit (0444, but not 0644), not that this process may
    // write.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    std::string_view name(path);
    while (name.size() > 1 && name.back() == '/') {
        name.remove_suffix(1);
    }
    // Without a '/', npos + 1 wraps to 0 and the whole name stays.
    name = name.substr(name.find_last_of('/') + 1);
    if (name.size() > 1 && name[0] == '.' && name != "..") {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    }
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}
