// Where the registry hives live and how they are read and changed: one text file per hive under
// $XDG_CONFIG_HOME/driftglow/, replaced atomically under a lock shared with other processes.
#pragma once

#include <functional>
#include <vector>

#include "registry/registry_hive.h"

namespace driftglow::win32 {

enum class HiveId { CurrentUser, LocalMachine };

// The hive as it is on disk now; empty when there is no file. A file that cannot be parsed is
// moved aside, reported on stderr and read as empty.
RegistryHive LoadHive(HiveId hive);

// Reads the hive afresh under its lock, lets change edit it, and when change returns true writes
// the result atomically before the lock is released. Returns a Win32 error code.
DWORD UpdateHive(HiveId hive, const std::function<bool(RegistryHive&)>& change);

struct HiveChange {
    HiveId hive;
    std::function<bool(RegistryHive&)> change;
};

// UpdateHive for several hives at once, locked in the order given: when a new file cannot be
// written, no hive file is replaced.
DWORD UpdateHives(const std::vector<HiveChange>& changes);

}  // namespace driftglow::win32
