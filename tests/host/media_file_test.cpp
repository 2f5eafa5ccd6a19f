// Finding media files: the working folder and its parents, the executable's folder, and the
// development kit's media folder from the registry.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "host/media_file.h"
#include "platform/win32/windows.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

using driftglow::host::LocateMediaFile;
using driftglow::host::ReadKitMediaFolder;

namespace {

namespace fs = std::filesystem;

// Looks up real files in a temporary folder tree and checks both the result code and the exact
// path text that comes back. SetUp moves the process into a nested working folder, and
// XDG_CONFIG_HOME points at a private folder, so the kit folder is absent from the registry until
// SetKitFolder stores it. That makes a difference even for files that do not exist, because the
// error returned depends on whether the kit folder could be read.
constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002u);

// The layer's Windows form of a Linux path.
std::string WindowsForm(const fs::path& path) {
    // Only the separators change and no drive letter is added: "/tmp/a.x" becomes "\tmp\a.x".
    std::string text = path.string();
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

void Touch(const fs::path& path) {
    // An output stream does not create missing folders, so they are made first. The stream below
    // is a temporary and closes the file at the end of its statement.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "media";
}

// A private settings folder and working folder per test, deep enough that ".." and "..\.."
// of the working folder are private too.
class MediaFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Made());
        root_ = folder_.Path();
        workFolder_ = folder_.Sub("one/two/work");
        // Taken before the change of folder, since TearDown needs it to bring the process back.
        savedWorkFolder_ = fs::current_path();
        fs::current_path(workFolder_);
    }

    void TearDown() override {
        // The process has to leave the temporary tree before folder_ is destroyed. The file beside
        // the executable lies outside that tree and is removed on its own.
        fs::current_path(savedWorkFolder_);
        if (!besideExecutable_.empty()) fs::remove(besideExecutable_);
    }

    // Stores the development kit's samples folder in HKEY_LOCAL_MACHINE.
    static void SetKitFolder(const std::string& folder) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX SDK", 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
                  static_cast<LONG>(ERROR_SUCCESS));
        // The size of a REG_SZ value includes its terminator, hence the + 1.
        ASSERT_EQ(RegSetValueExA(key, "DX9J3SDK Samples Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                 static_cast<DWORD>(folder.size() + 1)),
                  static_cast<LONG>(ERROR_SUCCESS));
        RegCloseKey(key);
    }

    // The executable's folder in Windows form, from the layer.
    static std::string ExecutableFolder() {
        char path[MAX_PATH];
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        EXPECT_GT(length, 0u);
        // Ends just before the last backslash, so callers add their own separator.
        return std::string(path, std::strrchr(path, '\\'));
    }

    TempFolder folder_;
    // Uses folder_ in its initializer and must therefore stay declared after it.
    ScopedEnvironment config_{"XDG_CONFIG_HOME", folder_.Sub("config")};
    fs::path root_;
    fs::path workFolder_;
    fs::path besideExecutable_;

private:
    fs::path savedWorkFolder_;
};

TEST_F(MediaFileTest, FoundInTheWorkingFolderAndItsParents) {
    // The working folder is one/two/work, so up.x lands in one/two and upup.x in one.
    Touch(workFolder_ / "here.x");
    Touch(workFolder_.parent_path() / "up.x");
    Touch(workFolder_.parent_path().parent_path() / "upup.x");
    char result[MAX_PATH];
    EXPECT_EQ(LocateMediaFile(result, MAX_PATH, "here.x"), S_OK);
    // A hit in the working folder comes back as a full path, while hits in the parents stay
    // relative.
    EXPECT_EQ(std::string(result), WindowsForm(workFolder_ / "here.x"));
    EXPECT_EQ(LocateMediaFile(result, MAX_PATH, "up.x"), S_OK);
    EXPECT_STREQ(result, "..\\up.x");
    // A folder in the name is dropped: only the file part is searched for above.
    EXPECT_EQ(LocateMediaFile(result, MAX_PATH, "meshes\\upup.x"), S_OK);
    EXPECT_STREQ(result, "..\\..\\upup.x");
}

TEST_F(MediaFileTest, FoundBesideTheExecutable) {
    // The process id keeps test runs that share the executable's folder from touching each other's
    // file.
    const std::string name = "host-media-probe-" + std::to_string(getpid()) + ".x";
    // Recorded before the file is made, so that TearDown removes it however the test ends.
    besideExecutable_ = fs::canonical("/proc/self/exe").parent_path() / name;
    Touch(besideExecutable_);
    char result[MAX_PATH];
    EXPECT_EQ(LocateMediaFile(result, MAX_PATH, name.c_str()), S_OK);
    EXPECT_EQ(std::string(result), ExecutableFolder() + "\\" + name);
}

TEST_F(MediaFileTest, FoundInTheKitMediaFolder) {
    // The registry holds only the kit's root; the lookup adds "\Media\" itself.
    Touch(root_ / "kit" / "Media" / "kit.x");
    SetKitFolder(WindowsForm(root_ / "kit"));
    char result[MAX_PATH];
    EXPECT_EQ(LocateMediaFile(result, MAX_PATH, "kit.x"), S_OK);
    EXPECT_EQ(std::string(result), WindowsForm(root_ / "kit") + "\\Media\\kit.x");
}

TEST_F(MediaFileTest, MissingFileLeavesThePlainName) {
    // The kit folder is known but was never created on disk, so the search runs to its end and
    // reports the file as missing.
    SetKitFolder(WindowsForm(root_ / "kit"));
    char result[MAX_PATH] = "stale";
    EXPECT_EQ(LocateMediaFile(result, MAX_PATH, "meshes\\missing.x"), kFileNotFound);
    // The name comes back as it was given, folder included, although only its file part takes part
    // in the search.
    EXPECT_STREQ(result, "meshes\\missing.x");
}

TEST_F(MediaFileTest, MissingFileWithoutKitFolderGivesTheKitErrorAndThePlainName) {
    char result[MAX_PATH] = "stale";
    // Without the registry value the last step of the search cannot even start, and its E_FAIL is
    // returned instead of the file-not-found code.
    EXPECT_EQ(LocateMediaFile(result, MAX_PATH, "missing.x"), E_FAIL);
    EXPECT_STREQ(result, "missing.x");
}

TEST_F(MediaFileTest, ResultCutToItsCapacity) {
    Touch(workFolder_.parent_path() / "cut.x");
    char result[16];
    // Filled with a visible character so that a result without a terminator would not pass the
    // comparisons.
    std::memset(result, 'x', sizeof result);
    // "..\cut.x" takes 8 characters and a terminator, so it fits into 10. The longer name below is
    // cut to 9 characters plus the terminator.
    EXPECT_EQ(LocateMediaFile(result, 10, "cut.x"), S_OK);
    EXPECT_STREQ(result, "..\\cut.x");
    EXPECT_EQ(LocateMediaFile(result, 10, "cut-longer-name.x"), E_FAIL);
    EXPECT_STREQ(result, "cut-longe");
}

TEST_F(MediaFileTest, InvalidArguments) {
    char result[MAX_PATH];
    EXPECT_EQ(LocateMediaFile(nullptr, MAX_PATH, "a.x"), E_INVALIDARG);
    EXPECT_EQ(LocateMediaFile(result, MAX_PATH, nullptr), E_INVALIDARG);
    // One below the smallest capacity accepted; ResultCutToItsCapacity passes with 10.
    EXPECT_EQ(LocateMediaFile(result, 9, "a.x"), E_INVALIDARG);
    EXPECT_EQ(ReadKitMediaFolder(nullptr, MAX_PATH), E_INVALIDARG);
    EXPECT_EQ(ReadKitMediaFolder(result, 0), E_INVALIDARG);
}

TEST_F(MediaFileTest, KitMediaFolderWithAndWithoutTheRegistryValue) {
    char folder[MAX_PATH] = "stale";
    EXPECT_EQ(ReadKitMediaFolder(folder, MAX_PATH), E_FAIL);
    // A failed read empties the buffer, so the old text cannot be mistaken for a folder.
    EXPECT_STREQ(folder, "");

    SetKitFolder("\\opt\\kit");
    EXPECT_EQ(ReadKitMediaFolder(folder, MAX_PATH), S_OK);
    EXPECT_STREQ(folder, "\\opt\\kit\\Media\\");
    // "\opt\kit" and "\Media\" need 16 characters with the terminator.
    EXPECT_EQ(ReadKitMediaFolder(folder, 16), S_OK);
    // The value itself needs 9 bytes and fits; it is the added "\Media\" that does not. This gives
    // E_INVALIDARG, unlike the failed read below.
    EXPECT_EQ(ReadKitMediaFolder(folder, 15), E_INVALIDARG);
    // A value longer than the buffer cannot be read.
    EXPECT_EQ(ReadKitMediaFolder(folder, 5), E_FAIL);
}

}  // namespace
