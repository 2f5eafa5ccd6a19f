// The registry hive files: locating them, reading them, moving a corrupt one aside, and
// replacing them atomically (temporary file, fsync, rename, fsync of the folder) under an
// flock'ed lock file, so that concurrent writers in other processes lose nothing. A save counts
// as done only once it is durable: a folder that cannot be synced fails it.
#include "registry_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kernel/layer_state.h"
#include "platform/context/layer_context.h"

namespace driftglow::win32 {
namespace {

// Larger files are not settings this program wrote.
constexpr off_t kLargestHiveFile = 64 * 1024 * 1024;

std::string ConfigFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/') {
        return std::string(configHome) + "/driftglow";
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "/";
    }
    return std::string(home) + "/.config/driftglow";
}

struct HiveFiles {
    std::string folder;
    std::string path;
    const char* hiveName;
};

HiveFiles FilesOf(HiveId hive) {
    const std::string folder = ConfigFolder();
    const bool user = hive == HiveId::CurrentUser;
    return {folder, folder + (user ? "/current_user.reg" : "/local_machine.reg"),
            user ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE"};
}

DWORD ErrorFromErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    default: return ERROR_WRITE_FAULT;
    }
}

// Syncs a folder, so that the entries made in it reach the disk. A file system that cannot sync a
// folder (EINVAL) has nothing more to do. False with errno set when the folder could not be synced.
bool SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const int error = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    close(fd);
    errno = error;
    return error == 0;
}

// Creates the folder and any missing folder above it, private to the user; each new folder's
// entry is synced in its parent, or a crash could lose the folder with the files saved in it.
bool MakeFolder(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) == 0) {
            const size_t parentEnd = prefix.rfind('/');
            if (!SyncFolder(parentEnd == 0 ? "/" : prefix.substr(0, parentEnd))) return false;
        } else if (errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

class FileLock {
public:
    explicit FileLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

struct FileContents {
    bool exists = false;
    bool readable = false;
    int error = 0;  // why it could not be opened or read
    std::string text;
};

FileContents ReadWholeFile(const std::string& path) {
    FileContents contents;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        contents.exists = errno != ENOENT;
        contents.error = errno;
        return contents;
    }
    contents.exists = true;
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_size <= kLargestHiveFile) {
        contents.text.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < contents.text.size()) {
            const ssize_t count = read(fd, contents.text.data() + done, contents.text.size() - done);
            if (count > 0) {
                done += static_cast<size_t>(count);
            } else if (count == 0 || errno != EINTR) {
                contents.error = count == 0 ? EIO : errno;
                break;
            }
        }
        contents.readable = done == contents.text.size();
    } else {
        // Too large to be ours: readable, and unparsable as it stands.
        contents.readable = true;
        contents.text = "oversized";
    }
    close(fd);
    return contents;
}

// UTC time to the nanosecond and the process id: a name no other corrupt file has.
std::string Timestamp() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    char text[64];
    const size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%09ldZ-%d", now.tv_nsec, static_cast<int>(getpid()));
    return text;
}

// What was said: once per process, so a test's reset keeps it.
struct Said {
    static constexpr bool kKeptByReset = true;
    std::mutex mutex;
    std::set<std::string> lines;
};

// Says a line on stderr once per process.
void SayOnce(const std::string& line) {
    Said& said = driftglow::layer::Context::Current().Get<Said>();
    std::lock_guard lock(said.mutex);
    if (said.lines.insert(line).second) std::fprintf(stderr, "driftglow: %s\n", line.c_str());
}

// Says once per process that a hive file could not be used and what became of it.
void ReportOnce(const HiveFiles& files, const std::string& outcome) {
    SayOnce("the settings file " + files.path + " could not be read; " + outcome);
}

// Says once why the hive could not be saved, and gives the error of the write.
DWORD WriteFailed(const HiveFiles& files, int error) {
    SayOnce("the settings could not be saved in " + files.folder + ": " + std::strerror(error));
    return ErrorFromErrno(error);
}

// Called with the lock held: keeps a corrupt file under another name so a write cannot
// destroy it.
void MoveAside(const HiveFiles& files) {
    const std::string aside = files.path + ".corrupt-" + Timestamp();
    if (rename(files.path.c_str(), aside.c_str()) == 0) {
        ReportOnce(files, "it was kept as " + aside + " and " + files.hiveName + " starts empty");
    } else {
        ReportOnce(files, std::string("it could not be moved aside, and ") + files.hiveName + " reads as empty");
    }
}

// Called with the lock held: the hive on disk, a corrupt file moved aside. Nothing when the file
// exists but cannot be read, so that no write replaces it.
std::optional<RegistryHive> LoadLocked(const HiveFiles& files) {
    const FileContents contents = ReadWholeFile(files.path);
    if (!contents.exists) {
        return RegistryHive{};
    }
    if (!contents.readable) {
        return std::nullopt;
    }
    if (std::optional<RegistryHive> hive = ParseRegistryHive(contents.text)) {
        return hive;
    }
    MoveAside(files);
    return RegistryHive{};
}

std::string TemporaryOf(const HiveFiles& files) { return files.path + ".tmp"; }

// Writes and syncs the temporary file that will replace the hive file; none is left on failure.
DWORD WriteTemporary(const HiveFiles& files, const std::string& text) {
    const std::string temporary = TemporaryOf(files);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return WriteFailed(files, errno);
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno != EINTR) {
            break;
        }
        done += count > 0 ? static_cast<size_t>(count) : 0;
    }
    const int writeError = done == text.size() ? (fsync(fd) == 0 ? 0 : errno) : errno;
    close(fd);
    if (writeError != 0) {
        unlink(temporary.c_str());
        return WriteFailed(files, writeError);
    }
    return ERROR_SUCCESS;
}

// A hive read and changed under its lock, waiting to be written.
struct ChangedHive {
    HiveFiles files;
    std::unique_ptr<FileLock> lock;
    std::string text;
};

// Every new file is written before any replaces its hive file, so that a write that fails (a full
// disk, say) changes no hive. The renames within one folder then put them in place.
DWORD WriteAll(const std::vector<ChangedHive>& changed) {
    for (size_t i = 0; i < changed.size(); ++i) {
        if (const DWORD error = WriteTemporary(changed[i].files, changed[i].text); error != ERROR_SUCCESS) {
            for (size_t written = 0; written < i; ++written) unlink(TemporaryOf(changed[written].files).c_str());
            return error;
        }
    }
    if (TheLayerState().killRegistryWriteBeforeRename) {
        kill(getpid(), SIGKILL);
    }
    for (size_t i = 0; i < changed.size(); ++i) {
        if (rename(TemporaryOf(changed[i].files).c_str(), changed[i].files.path.c_str()) != 0) {
            const int renameError = errno;
            for (size_t left = i; left < changed.size(); ++left) unlink(TemporaryOf(changed[left].files).c_str());
            return WriteFailed(changed[i].files, renameError);
        }
    }
    // The renames themselves must reach the disk before the change counts as made.
    for (const ChangedHive& hive : changed) {
        if (!SyncFolder(hive.files.folder)) return WriteFailed(hive.files, errno);
    }
    return ERROR_SUCCESS;
}

}  // namespace

RegistryHive LoadHive(HiveId hive) {
    const HiveFiles files = FilesOf(hive);
    const FileContents contents = ReadWholeFile(files.path);
    if (contents.exists && contents.readable) {
        if (std::optional<RegistryHive> parsed = ParseRegistryHive(contents.text)) {
            return std::move(*parsed);
        }
        // Another writer may have replaced the file meanwhile; decide under the lock.
        FileLock lock(files.path + ".lock");
        if (lock.Held()) {
            return LoadLocked(files).value_or(RegistryHive{});
        }
        ReportOnce(files, std::string("it was left in place, and ") + files.hiveName + " reads as empty");
    } else if (contents.exists) {
        ReportOnce(files, std::string(std::strerror(contents.error)) + "; " + files.hiveName +
                              " reads as empty, so the settings are the defaults");
    }
    return RegistryHive{};
}

DWORD UpdateHives(const std::vector<HiveChange>& changes) {
    std::vector<ChangedHive> changed;
    for (const HiveChange& change : changes) {
        HiveFiles files = FilesOf(change.hive);
        if (!MakeFolder(files.folder)) {
            return WriteFailed(files, errno);
        }
        auto lock = std::make_unique<FileLock>(files.path + ".lock");
        if (!lock->Held()) {
            return WriteFailed(files, errno);
        }
        std::optional<RegistryHive> current = LoadLocked(files);
        if (!current) {
            return ERROR_ACCESS_DENIED;
        }
        if (change.change(*current)) {
            std::string text = FormatRegistryHive(*current, files.hiveName);
            changed.push_back({std::move(files), std::move(lock), std::move(text)});
        }
    }
    return WriteAll(changed);
}

DWORD UpdateHive(HiveId hive, const std::function<bool(RegistryHive&)>& change) {
    return UpdateHives({{hive, change}});
}

}  // namespace driftglow::win32
