// GetFullPathNameA and GetFileAttributesA on real files, in the layer's '\' paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/file_system.h"
#include "platform/win32/kernel.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks path resolution and file attributes against a small real folder tree, with the process's
// working directory set inside it so that relative names have a known base. The fixture builds the
// tree and moves into its "sub" folder before each test, then moves back afterwards. WindowsForm
// turns '/' into '\' so that expected paths match the form the layer returns; no drive letter is
// involved.
std::string WindowsForm(std::string path) {
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

class FileSystemTest : public ::testing::Test {
protected:
    // The folder must exist before it can become the working directory, and the old directory has
    // to be read before the switch. The unnamed streams close at the end of their statements, so
    // the files are complete when a test starts.
    void SetUp() override {
        std::filesystem::create_directories(folder_.Path() / "sub");
        std::ofstream(folder_.Path() / "sub/file.x") << "x";
        std::ofstream(folder_.Path() / ".hidden") << "h";
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.Path() / "sub");
    }
    // The working directory belongs to the whole process, so leaving it changed would affect later
    // tests. TearDown runs before folder_ is destroyed, so the process has left the folder by
    // then.
    void TearDown() override { std::filesystem::current_path(previous_); }

    TempFolder folder_;
    std::filesystem::path previous_;
};

TEST_F(FileSystemTest, FullPathsResolveDotsByText) {
    const std::string root = WindowsForm(folder_.Path().string());
    // Resolution works on the text alone: "missing\" need not exist. Surplus ".." steps stop at
    // the root, doubled separators collapse, and a trailing separator is kept and means there is
    // no file part.
    const struct {
        const char* input;
        std::string expected;
        const char* filePart;
    } cases[] = {
        {"file.x", root + "\\sub\\file.x", "file.x"},
        {"..\\sub\\.\\file.x", root + "\\sub\\file.x", "file.x"},
        {"../sub/file.x", root + "\\sub\\file.x", "file.x"},
        {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x", "\\x", "x"},
        {"missing\\", root + "\\sub\\missing\\", nullptr},
        {"\\usr\\\\bin\\.\\driftglow", "\\usr\\bin\\driftglow", "driftglow"},
        {"/", "\\", nullptr},
    };
    for (const auto& c : cases) {
        char buffer[1024];
        // Starts as a non-null marker, so a null seen afterwards must have been written by the
        // call.
        LPSTR filePart = reinterpret_cast<LPSTR>(1);
        const DWORD length = GetFullPathNameA(c.input, sizeof buffer, buffer, &filePart);
        // On success the length leaves out the terminating zero, unlike the size reported for a
        // short buffer.
        EXPECT_EQ(length, c.expected.size()) << c.input;
        EXPECT_EQ(std::string(buffer), c.expected) << c.input;
        if (c.filePart) {
            EXPECT_STREQ(filePart, c.filePart) << c.input;
        } else {
            EXPECT_EQ(filePart, nullptr) << c.input;
        }
    }
}

TEST_F(FileSystemTest, ShortBufferGetsTheNeededSize) {
    const std::string expected = WindowsForm(folder_.Path().string()) + "\\sub\\file.x";
    char buffer[8] = "keepme";
    // A buffer that is too small yields the size needed including the terminating zero, and its
    // contents stay as they were.
    EXPECT_EQ(GetFullPathNameA("file.x", sizeof buffer, buffer, nullptr), expected.size() + 1);
    EXPECT_STREQ(buffer, "keepme");
    EXPECT_EQ(GetFullPathNameA("file.x", 0, nullptr, nullptr), expected.size() + 1);
    // An empty name is a failure, reported as 0 and not as a needed size.
    EXPECT_EQ(GetFullPathNameA("", sizeof buffer, buffer, nullptr), 0u);
}

TEST_F(FileSystemTest, AttributesOfFilesFoldersAndMissingPaths) {
    const std::string root = WindowsForm(folder_.Path().string());
    EXPECT_EQ(GetFileAttributesA((root + "\\sub\\file.x").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA("..\\sub\\file.x"), FILE_ATTRIBUTE_NORMAL);
    // This path still has '/' separators, so both forms are accepted.
    EXPECT_EQ(GetFileAttributesA((folder_.Path() / "sub").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((root + "\\sub\\").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    // A leading dot marks a file as hidden, and that flag replaces FILE_ATTRIBUTE_NORMAL.
    EXPECT_EQ(GetFileAttributesA((root + "\\.hidden").c_str()), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributesA(".."), FILE_ATTRIBUTE_DIRECTORY);

    // Mode 0444 has no write bits, which is what turns the file read-only for the next check.
    chmod((folder_.Path() / "sub/file.x").c_str(), 0444);
    EXPECT_EQ(GetFileAttributesA("file.x"), FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(GetFileAttributesA("missing.x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The two errors differ by where the path breaks: a missing last part gives "file not found",
    // while going below something that is not a folder gives "path not found".
    EXPECT_EQ(GetFileAttributesA("file.x\\below"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
