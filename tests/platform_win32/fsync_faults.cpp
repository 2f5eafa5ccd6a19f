// The fsync stand-in: the executable's own fsync wins over the C library's at link time, and
// hands every call on to it through dlsym unless a FsyncFaults decides otherwise.
#include "fsync_faults.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

FsyncFaults* active = nullptr;

int SystemFsync(int fd) {
    using Fsync = int (*)(int);
    static const auto system = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    return system(fd);
}

std::string PathOf(int fd) {
    char path[PATH_MAX];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

}  // namespace

FsyncFaults::FsyncFaults(std::function<int(const std::string&, bool)> fault) : fault_(std::move(fault)) {
    active = this;
}

FsyncFaults::~FsyncFaults() { active = nullptr; }

int FsyncFaults::sync(int fd) {
    struct stat info {};
    const bool isFolder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    const std::string path = PathOf(fd);
    if (isFolder) syncedFolders_.push_back(path);
    if (const int error = fault_ ? fault_(path, isFolder) : 0; error != 0) {
        errno = error;
        return -1;
    }
    return SystemFsync(fd);
}

extern "C" int fsync(int fd) { return active != nullptr ? active->sync(fd) : SystemFsync(fd); }
