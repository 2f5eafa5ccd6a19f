// The registry functions: value types, buffer-size rules, result codes, key paths, and the
// settings file (atomic writes, corrupt files, concurrent writers).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fsync_faults.h"
#include "platform/win32/kernel.h"
#include "platform/win32/registry.h"
#include "platform/win32/testing.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

// Drives the registry functions against settings files in a temporary folder, one file per hive,
// and checks result codes, handles and the text on disk together. The fixture redirects
// XDG_CONFIG_HOME and supplies helpers that create keys and set or read dwords. Simple reads and
// writes come first, then transactions, whose changes stay visible only through their own keys
// until commit. The last tests make saving itself fail through sync errors, a killed writer,
// corrupt files and competing processes, and check that stored values survive.
constexpr const char* kAppKey = "Software\\Tidewright\\Driftglow";

// A file that cannot be opened reads as an empty string, so a test comparing two snapshots relies
// on the file having been written before the first.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // A test may write a file before any registry call has made the settings folder.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the text is out before the
    // next registry call reads it.
    std::ofstream(path, std::ios::binary) << text;
}

class RegistryTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the temporary folder and the redirected
    // variable are still in place during the reset.
    void TearDown() override { driftglow::win32::testing::Reset(); }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void; after a failure
    // the caller goes on with whatever key was set, null at first.
    HKEY Create(const char* path, REGSAM access = KEY_ALL_ACCESS, HKEY root = HKEY_CURRENT_USER) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    // A failed ASSERT leaves only this helper, not the test that called it.
    void SetDword(HKEY key, const char* name, DWORD value) {
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
    }

    // Any failure gives nullopt, a missing value as well as a closed handle or a missing right;
    // tests that care which one call RegQueryValueExA themselves.
    std::optional<DWORD> GetDword(HKEY key, const char* name) {
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        return value;
    }

    std::filesystem::path Folder() const { return config_.Path() / "driftglow"; }
    std::filesystem::path UserFile() const { return Folder() / "current_user.reg"; }
    std::filesystem::path MachineFile() const { return Folder() / "local_machine.reg"; }

    // Takes the root as a parameter so that one transaction can hold keys of both hives and its
    // commit has two files to write.
    HKEY CreateTransacted(HANDLE transaction, HKEY root) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyTransactedA(root, kAppKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                          &key, nullptr, transaction, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    TempFolder config_;
    // Reads config_ while being constructed, so it has to stay declared after it.
    ScopedEnvironment environment_{"XDG_CONFIG_HOME", config_.Path().string()};
};

TEST_F(RegistryTest, EachTypeRoundTripsThroughTheFile) {
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // The data covers what a text file could spoil: line breaks, percent signs, separators in
    // names, an empty value, a string without its ending zero, and the unnamed value. Each must
    // come back byte for byte, with nothing added or trimmed.
    const std::vector<Case> cases = {
        {"Glow", REG_DWORD, {1, 0, 0, 0}},
        {"Big", REG_DWORD, {0xFF, 0xFE, 0xFD, 0xFC}},
        {"Adapter ID", REG_BINARY, {0x00, 0x25, '%', '\n', 0xFF, '=', ']'}},
        {"Empty", REG_BINARY, {}},
        {"Path", REG_SZ, {'C', ':', '\\', ' ', '%', '2', '0', ' ', 0}},
        {"Unterminated", REG_SZ, {'a', 'b'}},
        {" odd=name;[x] ", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
        {"", REG_SZ, {'d', 'e', 'f', 0}},
    };
    HKEY key = Create(kAppKey);
    for (const Case& c : cases) {
        ASSERT_EQ(RegSetValueExA(key, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS)
            << c.name;
    }
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // A fresh handle reads the values back from the file.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const Case& c : cases) {
        std::array<BYTE, 64> buffer{};
        // Goes in as the buffer's capacity and comes back as the value's length, which then cuts
        // the buffer for the comparison.
        DWORD size = buffer.size();
        // A type that no case uses, so a call that leaves it unset is noticed.
        DWORD type = 0xDEAD;
        ASSERT_EQ(RegQueryValueExA(key, c.name, nullptr, &type, buffer.data(), &size), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + size), c.data) << c.name;
    }
    RegCloseKey(key);
    // The bytes 1, 0, 0, 0 are a little-endian 1, written as eight hex digits with the highest
    // first.
    EXPECT_NE(ReadText(UserFile()).find("Glow=dword:00000001"), std::string::npos);
}

TEST_F(RegistryTest, BufferSizeRules) {
    HKEY key = Create(kAppKey);
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(RegSetValueExA(key, "Eight", 0, REG_BINARY, eight, sizeof eight), ERROR_SUCCESS);
    // Stored as a dword first, so the next call must replace type and length as well as the data;
    // four bytes left over would show in the size check below.
    SetDword(key, "Two", 0);
    const BYTE two[2] = {0xAB, 0xCD};
    ASSERT_EQ(RegSetValueExA(key, "Two", 0, REG_BINARY, two, sizeof two), ERROR_SUCCESS);

    // Longer than the buffer: ERROR_MORE_DATA, the needed size, and the buffer untouched.
    DWORD field = 0x11223344;
    DWORD size = sizeof field;
    EXPECT_EQ(RegQueryValueExA(key, "Eight", nullptr, nullptr, reinterpret_cast<BYTE*>(&field), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(field, 0x11223344u);

    // Shorter than the buffer: only its own bytes change.
    size = sizeof field;
    EXPECT_EQ(RegQueryValueExA(key, "Two", nullptr, nullptr, reinterpret_cast<BYTE*>(&field), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
    // In memory 0x11223344 is 44 33 22 11. The two bytes AB CD replace the first two, giving AB CD
    // 22 11, which reads as 0x1122CDAB.
    EXPECT_EQ(field, 0x1122CDABu);

    // No buffer: the size alone.
    size = 0;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Eight", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(type, REG_BINARY);

    // A buffer without a size is refused.
    EXPECT_EQ(RegQueryValueExA(key, "Eight", nullptr, nullptr, reinterpret_cast<BYTE*>(&field), nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, MissingKeysAndValues) {
    // Starts as something other than null, which shows that a failed open clears the caller's
    // handle.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX SDK", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);

    key = Create(kAppKey);
    DWORD value = 7;
    DWORD size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "Glow", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_FILE_NOT_FOUND);
    // A missing value leaves the caller's buffer as it was, so a default placed there beforehand
    // survives.
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(RegDeleteValueA(key, "Glow"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    // A closed handle is no longer valid, either for closing again or for queries.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(key, "Glow", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, CreateMakesEveryKeyAlongThePath) {
    DWORD disposition = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kAppKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);

    // A parent made on the way, a different case and a trailing backslash all lead to existing
    // keys.
    for (const char* path : {"Software", "software\\TIDEWRIGHT", "Software\\Tidewright\\Driftglow\\"}) {
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), ERROR_SUCCESS) << path;
        RegCloseKey(key);
    }
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\tidewright\\driftglow", 0, nullptr, 0, KEY_READ, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    // Sub-keys open relative to an open key; the hive's root spells the first creation.
    HKEY screen = nullptr;
    ASSERT_EQ(RegCreateKeyExA(key, "Screen 1", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &screen, nullptr),
              ERROR_SUCCESS);
    SetDword(screen, "Width", 640);
    RegCloseKey(screen);
    RegCloseKey(key);
    // The file keeps the spelling of the first creation although the parent was reopened in
    // another case; 640 is 0x280.
    EXPECT_NE(ReadText(UserFile()).find("[Software\\Tidewright\\Driftglow\\Screen 1]\nWidth=dword:00000280\n"),
              std::string::npos);

    // A leading or doubled backslash leaves an empty part in the path, which is refused, unlike
    // the single trailing one above.
    for (const char* bad : {"\\Software", "Software\\\\Tidewright"}) {
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, bad, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
                  ERROR_BAD_PATHNAME)
            << bad;
    }
}

TEST_F(RegistryTest, NamesIgnoreCaseAndHivesAreSeparate) {
    HKEY user = Create(kAppKey);
    SetDword(user, "ExitonMouse", 1);
    EXPECT_EQ(GetDword(user, "EXITONMOUSE"), 1u);
    // Writes to the same value under another spelling; the file check below shows that the first
    // spelling stays.
    SetDword(user, "exitonmouse", 2);
    EXPECT_EQ(GetDword(user, "ExitonMouse"), 2u);
    EXPECT_NE(ReadText(UserFile()).find("ExitonMouse=dword:00000002"), std::string::npos);
    EXPECT_EQ(RegDeleteValueA(user, "EXITONMOUSE"), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(user, "ExitonMouse"), std::nullopt);

    HKEY machine = Create(kAppKey, KEY_ALL_ACCESS, HKEY_LOCAL_MACHINE);
    SetDword(machine, "Num", 3);
    // The same path under the other root is a different key, kept in a file of its own.
    EXPECT_EQ(GetDword(user, "Num"), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(Folder() / "local_machine.reg"));
    RegCloseKey(user);
    RegCloseKey(machine);
}

TEST_F(RegistryTest, AccessRightsOfTheHandleAreKept) {
    // Creating a key needs no write access on the resulting handle: the key is made, but the
    // handle may only read.
    HKEY readOnly = Create(kAppKey, KEY_READ);
    const DWORD value = 5;
    EXPECT_EQ(RegSetValueExA(readOnly, "Num", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_ACCESS_DENIED);
    HKEY writeOnly = Create(kAppKey, KEY_WRITE);
    SetDword(writeOnly, "Num", 5);
    DWORD size = 0;
    // Even asking for the size alone needs the right to query.
    EXPECT_EQ(RegQueryValueExA(writeOnly, "Num", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    // This handle was opened before the value was written, so handles do not hold a snapshot of
    // the key.
    EXPECT_EQ(GetDword(readOnly, "Num"), 5u);
    RegCloseKey(readOnly);
    RegCloseKey(writeOnly);
}

TEST_F(RegistryTest, ATransactionsChangesAreSeenThroughItsKeysAndWrittenTogetherAtCommit) {
    HKEY plain = Create(kAppKey);
    SetDword(plain, "Kept", 1);
    SetDword(plain, "Dropped", 2);
    // Taken after the plain writes, as the state the file must keep until commit.
    const std::string before = ReadText(UserFile());

    const HANDLE transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    ASSERT_NE(transaction, nullptr);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyTransactedA(HKEY_CURRENT_USER, kAppKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr, transaction, nullptr),
              ERROR_SUCCESS);
    SetDword(key, "Kept", 10);
    SetDword(key, "Added", 11);
    EXPECT_EQ(RegDeleteValueA(key, "Dropped"), ERROR_SUCCESS);
    // The transaction sees its own deletion, although the file still holds the value.
    EXPECT_EQ(RegDeleteValueA(key, "Dropped"), ERROR_FILE_NOT_FOUND);
    // A key opened below one of the transaction belongs to it.
    HKEY screen = Create("Screen 1", KEY_ALL_ACCESS, key);
    SetDword(screen, "Width", 640);

    EXPECT_EQ(GetDword(key, "Kept"), 10u);
    EXPECT_EQ(GetDword(key, "Added"), 11u);
    EXPECT_EQ(GetDword(key, "Dropped"), std::nullopt);
    EXPECT_EQ(GetDword(screen, "Width"), 640u);
    // Three changes and a new key later, the file is still untouched, and the plain handle reads
    // the old value.
    EXPECT_EQ(ReadText(UserFile()), before);
    EXPECT_EQ(GetDword(plain, "Kept"), 1u);
    HKEY outside = nullptr;
    // A key made inside the transaction does not exist for anyone outside it yet.
    EXPECT_EQ(RegOpenKeyExA(plain, "Screen 1", 0, KEY_READ, &outside), ERROR_FILE_NOT_FOUND);

    ASSERT_TRUE(CommitTransaction(transaction));
    // The plain handle was opened before the transaction began and still sees the committed
    // values.
    EXPECT_EQ(GetDword(plain, "Kept"), 10u);
    EXPECT_EQ(GetDword(plain, "Added"), 11u);
    EXPECT_EQ(GetDword(plain, "Dropped"), std::nullopt);
    ASSERT_EQ(RegOpenKeyExA(plain, "Screen 1", 0, KEY_READ, &outside), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(outside, "Width"), 640u);
    for (HKEY open : {plain, key, screen, outside}) RegCloseKey(open);
    EXPECT_TRUE(CloseHandle(transaction));
    // Once its handle is closed, a transaction cannot be committed.
    EXPECT_FALSE(CommitTransaction(transaction));
}

TEST_F(RegistryTest, ARolledBackTransactionWritesNothing) {
    HKEY plain = Create(kAppKey);
    SetDword(plain, "Kept", 1);
    const std::string before = ReadText(UserFile());
    const HANDLE transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyTransactedA(HKEY_CURRENT_USER, kAppKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr, transaction, nullptr),
              ERROR_SUCCESS);
    SetDword(key, "Kept", 5);
    ASSERT_TRUE(RollbackTransaction(transaction));
    // The key opened in the transaction stays usable after the rollback and reads the stored 1
    // again, no longer the 5.
    EXPECT_EQ(GetDword(key, "Kept"), 1u);
    // A commit after the rollback succeeds but finds nothing to write, so the file stays the same.
    ASSERT_TRUE(CommitTransaction(transaction));
    EXPECT_EQ(ReadText(UserFile()), before);
    RegCloseKey(key);
    RegCloseKey(plain);
    CloseHandle(transaction);
    // Starts as something other than null to show that a refused call clears the caller's handle.
    HKEY refused = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegCreateKeyTransactedA(HKEY_CURRENT_USER, kAppKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ,
                                      nullptr, &refused, nullptr, transaction, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(refused, nullptr);
}

// A commit whose write fails (the disk fills as one hive's new file is synced) changes no hive
// file, the other hive's included, and keeps the transaction's changes: its keys still see them,
// and the next commit writes them.
TEST_F(RegistryTest, AFailedCommitChangesNoHiveAndCanBeTriedAgain) {
    // Each hive's file fails in turn, so the test does not depend on which of the two a commit
    // writes first.
    for (const char* full : {"current_user.reg.tmp", "local_machine.reg.tmp"}) {
        SCOPED_TRACE(full);
        HKEY user = Create(kAppKey);
        HKEY machine = Create(kAppKey, KEY_ALL_ACCESS, HKEY_LOCAL_MACHINE);
        // Also puts both values back to 1 for the second round, which runs in the same folder
        // after the first has committed 2 and 3.
        SetDword(user, "Num", 1);
        SetDword(machine, "Num", 1);
        const std::string userBefore = ReadText(UserFile()), machineBefore = ReadText(MachineFile());

        const HANDLE transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
        HKEY userChange = CreateTransacted(transaction, HKEY_CURRENT_USER);
        HKEY machineChange = CreateTransacted(transaction, HKEY_LOCAL_MACHINE);
        SetDword(userChange, "Num", 2);
        SetDword(machineChange, "Num", 3);
        {
            // Returns the error for a sync of the chosen file and 0 to let any other through. The
            // object lives only in this block, so the second commit below meets a working disk.
            FsyncFaults disk([full](const std::string& path, bool) { return path.ends_with(full) ? ENOSPC : 0; });
            ::testing::internal::CaptureStderr();
            EXPECT_FALSE(CommitTransaction(transaction));
            // The ENOSPC of the failed sync reaches the caller as ERROR_DISK_FULL.
            EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
            ::testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(ReadText(UserFile()), userBefore);
        EXPECT_EQ(ReadText(MachineFile()), machineBefore);
        // Neither hive leaves its new file behind, not even the one whose sync went through.
        EXPECT_FALSE(std::filesystem::exists(UserFile().string() + ".tmp"));
        EXPECT_FALSE(std::filesystem::exists(MachineFile().string() + ".tmp"));
        // The transaction still holds its changes after the failure, which is what makes another
        // try possible.
        EXPECT_EQ(GetDword(userChange, "Num"), 2u);
        EXPECT_EQ(GetDword(machineChange, "Num"), 3u);
        EXPECT_EQ(GetDword(user, "Num"), 1u);

        ASSERT_TRUE(CommitTransaction(transaction));
        EXPECT_EQ(GetDword(user, "Num"), 2u);
        EXPECT_EQ(GetDword(machine, "Num"), 3u);
        for (HKEY open : {user, machine, userChange, machineChange}) RegCloseKey(open);
        CloseHandle(transaction);
    }
}

// A save counts as done once it is durable: the folder that holds the renamed file is synced, and
// a settings folder made for it is synced in the folder above, as is every folder made on the way.
// A folder that cannot be synced fails the save.
TEST_F(RegistryTest, ASaveSyncsTheFoldersItChangesAndFailsWhenOneCannotBeSynced) {
    // Synced folders are compared as strings, so symbolic links in the temporary path are resolved
    // first.
    const std::string config = std::filesystem::canonical(config_.Path()).string();
    // Neither deep nor er exists yet, so the first save has to make three folders, the settings
    // folder included. This overrides the fixture's own setting until the test ends.
    ScopedEnvironment nested{"XDG_CONFIG_HOME", config + "/deep/er"};
    const std::string settings = config + "/deep/er/driftglow";
    {
        FsyncFaults disk;
        HKEY key = Create(kAppKey);
        // Each new folder is an entry in the one above it, so the config folder is synced for
        // deep, deep for er, and er for driftglow. The settings folder comes last, for the renamed
        // file.
        const std::vector<std::string> expected = {config, config + "/deep", config + "/deep/er", settings};
        EXPECT_EQ(disk.syncedFolders(), expected);
        RegCloseKey(key);
    }
    struct Case {
        const char* name;
        std::string failing;  // the folder whose sync fails
        bool madeAnew;        // whether the settings folder is made by this save
    };
    const Case cases[] = {
        {"the settings folder after the rename", settings, false},
        {"the folder above a new settings folder", config + "/deep/er", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case needs the folder left by the block above; the second needs it gone, so
        // that the save makes it again and has to sync its parent.
        if (c.madeAnew) std::filesystem::remove_all(settings);
        // Only the named folder fails, and only when synced as a folder; the sync of the new file
        // itself goes through.
        FsyncFaults disk(
            [&c](const std::string& path, bool isFolder) { return isFolder && path == c.failing ? EIO : 0; });
        ::testing::internal::CaptureStderr();
        HKEY key = nullptr;
        const LSTATUS result = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Unsynced", 0, nullptr,
                                               REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        ::testing::internal::GetCapturedStderr();
        // EIO is reported as ERROR_WRITE_FAULT, and the caller gets no key even where the rename
        // had already happened.
        EXPECT_EQ(result, ERROR_WRITE_FAULT);
        EXPECT_EQ(key, nullptr);
        if (key) RegCloseKey(key);
        // In the first case the renamed file may already be in place when the sync fails, so it is
        // removed before the next case.
        std::filesystem::remove(settings + "/current_user.reg");
    }
}

// A child writes under the test hook and dies by SIGKILL between writing its new file and
// putting it in place: the old file stays whole and the next write works.
TEST_F(RegistryTest, WriteKilledBeforeRenameLeavesTheOldFile) {
    HKEY key = Create(kAppKey);
    SetDword(key, "Num", 1);
    const std::string before = ReadText(UserFile());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so it affects the child alone and the parent's later writes go
        // through.
        driftglow::win32::testing::KillRegistryWriteBeforeRename();
        const DWORD value = 2;
        RegSetValueExA(key, "Num", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        // Reached only if the write was not killed; the normal exit then fails the signal check
        // below.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The leftover new file shows that the child died after writing it and before the rename.
    EXPECT_TRUE(std::filesystem::exists(Folder() / "current_user.reg.tmp"));
    EXPECT_EQ(ReadText(UserFile()), before);
    EXPECT_EQ(GetDword(key, "Num"), 1u);
    SetDword(key, "Light", 20);
    // The next save starts from the old file, so the child's 2 never appears, and the leftover
    // file is gone afterwards.
    EXPECT_EQ(GetDword(key, "Num"), 1u);
    EXPECT_EQ(GetDword(key, "Light"), 20u);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "current_user.reg.tmp"));
    RegCloseKey(key);
}

TEST_F(RegistryTest, CorruptFileIsKeptAsideAndReadsAsEmpty) {
    const std::string valid =
        "driftglow-registry 1\n[Software]\n[Software\\Tidewright]\n[Software\\Tidewright\\Driftglow]\n"
        "Num=dword:00000003\nend\n";
    // The 40 characters cover the header line (21), the [Software] line (11) and eight more, so
    // the cut falls inside the third line. The garbage text needs an explicit length because it
    // starts with a zero byte.
    const std::vector<std::string> corrupt = {
        valid.substr(0, valid.size() - 4),                          // cut off before "end"
        valid.substr(0, 40),                                        // cut off inside a line
        std::string("\0\x01\xFF garbage\n", 12),                    // not a hive at all
        "driftglow-registry 1\n[Software]\nNum=dword:0003\nend\n",  // a short dword
        "driftglow-registry 1\nNum=dword:00000003\nend\n",          // a value outside any key
        "driftglow-registry 1\n[Soft%zzware]\nend\n",               // a broken escape
        "driftglow-registry 1\nend\n[Software]\n",                  // text after the end
    };
    for (const std::string& text : corrupt) {
        WriteText(UserFile(), text);
        ::testing::internal::CaptureStderr();
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        // The second open must find the damaged file already moved away; otherwise it would be
        // reported again.
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        const std::string report = ::testing::internal::GetCapturedStderr();

        // Reported once, and the file kept under another name with its content.
        EXPECT_NE(report.find("current_user.reg"), std::string::npos);
        // The only line break is the last character, so exactly one line was printed for the two
        // opens.
        EXPECT_EQ(report.find('\n'), report.size() - 1) << report;
        std::vector<std::filesystem::path> kept;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            // The name has a varying ending, so copies are found by their prefix.
            if (entry.path().filename().string().starts_with("current_user.reg.corrupt-")) {
                kept.push_back(entry.path());
            }
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadText(kept[0]), text);
        // The next case counts copies again and expects one.
        std::filesystem::remove(kept[0]);
    }

    // The valid file itself is read as it stands.
    WriteText(UserFile(), valid);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(key, "Num"), 3u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
    constexpr int kWritesEach = 25;
    // Opened before the forks, so both children write through the handle they inherit.
    HKEY key = Create(kAppKey);
    std::vector<pid_t> children;
    for (char writer : {'A', 'B'}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (DWORD i = 0; i < kWritesEach; ++i) {
                // The names run from A0 to A24 and from B0 to B24, 50 in all. No two writes touch
                // the same value, so one that is missing at the end was lost to the other
                // process's save.
                const std::string name = std::string(1, writer) + std::to_string(i);
                // Once a write fails, the && skips the remaining ones.
                ok = ok && RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i),
                                          sizeof i) == ERROR_SUCCESS;
            }
            // Leaves without running destructors; a normal return would let the child's copy of
            // the fixture clean up the folder the others still use.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Both writers must have finished cleanly before the values are counted, or a failed write
        // would look like a lost one.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (char writer : {'A', 'B'}) {
        for (DWORD i = 0; i < kWritesEach; ++i) {
            const std::string name = std::string(1, writer) + std::to_string(i);
            EXPECT_EQ(GetDword(key, name.c_str()), i) << name;
        }
    }
    RegCloseKey(key);
}

}  // namespace
