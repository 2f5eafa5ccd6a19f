// CreateEventA. A named event is a lock file of the user, flock'ed by its first holder: the
// kernel drops the lock when that process ends, however it ends, so the name is free again.
// The files live in $XDG_RUNTIME_DIR/driftglow/ or, without it, in /tmp/driftglow-<uid>/; they
// stay behind (removing a lock file races with its next user) and are a few bytes each.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "kernel/handle_table.h"
#include "platform/context/layer_context.h"
#include "platform/win32/kernel.h"

namespace driftglow::win32 {
namespace {

// Holds the flock of one name for this process.
struct NameLock {
    int fd;
    ~NameLock() { close(fd); }
};

struct EventObject : KernelObject {
    std::shared_ptr<NameLock> nameLock;  // empty for unnamed events and for later holders
};

struct HeldNames {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<NameLock>> locks;
};

HeldNames& TheHeldNames() { return driftglow::layer::Context::Current().Get<HeldNames>(); }

// A folder that only this user can change: no symbolic link, owned by us, not writable by others.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::string> PrivateSubfolder(const std::string& parent, const std::string& name) {
    const std::string path = parent + "/" + name;
    mkdir(path.c_str(), 0700);
    if (!IsPrivateFolder(path)) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> EventFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) {
        if (auto folder = PrivateSubfolder(runtime, "driftglow")) {
            return folder;
        }
    }
    return PrivateSubfolder("/tmp", "driftglow-" + std::to_string(getuid()));
}

// The event name as a file name: letters, digits, '-', '_' and '.' stay, every other byte
// becomes %XX, and long names are shortened with a hash of the whole name.
std::string LockFileName(const std::string& eventName) {
    std::string encoded;
    for (unsigned char c : eventName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    constexpr size_t kLongestEncoding = 200;
    if (encoded.size() > kLongestEncoding) {
        ULONGLONG hash = 14695981039346656037ull;  // FNV-1a
        for (unsigned char c : eventName) {
            hash = (hash ^ c) * 1099511628211ull;
        }
        char hashText[17];
        std::snprintf(hashText, sizeof hashText, "%016llx", static_cast<unsigned long long>(hash));
        encoded = encoded.substr(0, 100) + "-" + hashText;
    }
    return "event-" + encoded + ".lock";
}

// Takes the name for this process: the lock, or nothing when another process holds it.
// Returns the Win32 error of the attempt.
DWORD LockName(const std::string& eventName, std::shared_ptr<NameLock>& lock) {
    const std::optional<std::string> folder = EventFolder();
    if (!folder) {
        return ERROR_ACCESS_DENIED;
    }
    const std::string path = *folder + "/" + LockFileName(eventName);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return ERROR_ACCESS_DENIED;
    }
    std::shared_ptr<NameLock> candidate(new NameLock{fd});
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        return errno == EWOULDBLOCK ? ERROR_ALREADY_EXISTS : ERROR_ACCESS_DENIED;
    }
    lock = std::move(candidate);
    return ERROR_SUCCESS;
}

}  // namespace
}  // namespace driftglow::win32

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR lpName) {
    using namespace driftglow::win32;
    auto event = std::make_shared<EventObject>();
    DWORD error = ERROR_SUCCESS;
    if (lpName && *lpName) {
        HeldNames& names = TheHeldNames();
        std::lock_guard guard(names.mutex);
        std::weak_ptr<NameLock>& held = names.locks[lpName];
        event->nameLock = held.lock();
        if (event->nameLock) {
            error = ERROR_ALREADY_EXISTS;
        } else {
            error = LockName(lpName, event->nameLock);
            if (error == ERROR_SUCCESS) {
                held = event->nameLock;
            }
        }
        if (error != ERROR_SUCCESS && error != ERROR_ALREADY_EXISTS) {
            SetLastError(error);
            return nullptr;
        }
    }
    HANDLE handle = AddHandle(std::move(event));
    SetLastError(error);
    return handle;
}
