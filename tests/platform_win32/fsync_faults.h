// A stand-in for fsync in the test executable, so that tests can see which folders a save syncs
// and make chosen syncs fail as a full or failing disk would. Outside a FsyncFaults' life every
// call goes to the system's fsync unchanged.
#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

class FsyncFaults {
public:
    // fault(path, isFolder) gives the errno to fail that sync with, or 0 to let it happen.
    explicit FsyncFaults(std::function<int(const std::string& path, bool isFolder)> fault = {});
    ~FsyncFaults();
    FsyncFaults(const FsyncFaults&) = delete;
    FsyncFaults& operator=(const FsyncFaults&) = delete;

    // Every folder synced so far, failed or not, in order.
    const std::vector<std::string>& syncedFolders() const { return syncedFolders_; }

    // fsync's work while this object lives; returns what fsync returns.
    int sync(int fd);

private:
    std::function<int(const std::string&, bool)> fault_;
    std::vector<std::string> syncedFolders_;
};
