// Named events as the single-instance mark: a second holder of the name, in this process or
// another, sees ERROR_ALREADY_EXISTS, and the name is free once its holder is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/win32/kernel.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

// Creates events under one name from several holders and reads GetLastError straight after each
// call, since both a fresh and a taken name give a usable handle and only the error code tells
// them apart. The fixture points XDG_RUNTIME_DIR at its own temporary folder. The tests then
// follow the name through closed handles, a killed process, a runtime folder that cannot be used,
// and names that must not run into each other.
class NamedEventTest : public ::testing::Test {
protected:
    // Declared before environment_, which reads its path while being constructed; members are
    // destroyed in reverse, so the override ends before the folder object does.
    TempFolder runtime_;
    ScopedEnvironment environment_{"XDG_RUNTIME_DIR", runtime_.Path().string()};
    // The process id keeps parallel runs apart, which matters most for the fallback test, whose
    // folder under /tmp is shared by this user's processes.
    const std::string name_ = "driftglowtest" + std::to_string(getpid()) + "x7k2m9q4w8e3r6t1y5u0";
};

TEST_F(NamedEventTest, SecondHolderInTheSameProcessSeesTheFirst) {
    HANDLE first = CreateEventA(nullptr, FALSE, FALSE, name_.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    HANDLE second = CreateEventA(nullptr, FALSE, FALSE, name_.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    // The name lives while any handle of this process holds it.
    EXPECT_TRUE(CloseHandle(first));
    // The creator's handle is closed by now, so only the second one keeps the name taken.
    HANDLE third = CreateEventA(nullptr, FALSE, FALSE, name_.c_str());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(third));

    HANDLE fresh = CreateEventA(nullptr, FALSE, FALSE, name_.c_str());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(CloseHandle(fresh));
    // A closed handle is refused and changes the last error.
    EXPECT_FALSE(CloseHandle(fresh));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(NamedEventTest, HolderInAnotherProcessUntilItIsKilled) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE event = CreateEventA(nullptr, FALSE, FALSE, name_.c_str());
        const char result = event && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = write(ready[1], &result, 1);
        // Keeps the handle open until the parent's SIGKILL, so no CloseHandle or destructor ever
        // frees the name.
        pause();
        _exit(0);
    }
    close(ready[1]);
    char result = 0;
    ASSERT_EQ(read(ready[0], &result, 1), 1);
    close(ready[0]);
    ASSERT_EQ(result, 'y');

    HANDLE second = CreateEventA(nullptr, FALSE, FALSE, name_.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(second);

    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // kill can return before the child has gone; waiting for its exit makes the name's release
    // certain before it is tried again.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    HANDLE after = CreateEventA(nullptr, FALSE, FALSE, name_.c_str());
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(after);
}

TEST_F(NamedEventTest, UnusableRuntimeFolderFallsBackToAPrivateTmpFolder) {
    const std::string fallback = "/tmp/driftglow-" + std::to_string(getuid());
    const std::string lockFile = fallback + "/event-" + name_ + ".lock";
    // Open to every user, the folder serves as the second unusable case; the first is a path that
    // is not absolute.
    chmod(runtime_.Path().c_str(), 0777);
    for (const std::string& runtime : {std::string("relative/folder"), runtime_.Path().string()}) {
        ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime);
        // Clears a leftover lock file, so that finding one below proves this call made it.
        unlink(lockFile.c_str());
        HANDLE event = CreateEventA(nullptr, FALSE, FALSE, name_.c_str());
        ASSERT_NE(event, nullptr) << runtime;
        EXPECT_EQ(access(lockFile.c_str(), F_OK), 0) << runtime;
        struct stat folder {};
        ASSERT_EQ(lstat(fallback.c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        CloseHandle(event);
        unlink(lockFile.c_str());
    }
}

TEST_F(NamedEventTest, NamesAreDistinctAndUnnamedEventsShareNothing) {
    // All four stay open together, so two names mapped to the same mark would show as
    // ERROR_ALREADY_EXISTS. The long ones exceed the usual 255-byte limit for a file name.
    const std::string names[] = {name_, name_ + "/../x", name_ + std::string(300, 'z'), name_ + std::string(300, '/')};
    HANDLE handles[4];
    for (int i = 0; i < 4; ++i) {
        handles[i] = CreateEventA(nullptr, FALSE, FALSE, names[i].c_str());
        ASSERT_NE(handles[i], nullptr) << names[i];
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << names[i];
    }
    HANDLE unnamed[2] = {CreateEventA(nullptr, TRUE, FALSE, nullptr), CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_NE(unnamed[0], unnamed[1]);
    for (HANDLE handle : handles) {
        EXPECT_TRUE(CloseHandle(handle));
    }
    for (HANDLE handle : unnamed) {
        EXPECT_TRUE(CloseHandle(handle));
    }
}

}  // namespace
