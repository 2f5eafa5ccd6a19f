// LoadLibraryA / GetProcAddress / FreeLibrary over modules registered by the test controls,
// and the executable's own module handle and file name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/win32/kernel.h"
#include "platform/win32/testing.h"

namespace {

INT_PTR Answer() { return 42; }
BOOL VerifyScreenSavePwd(HWND) { return TRUE; }

// GCC accepts casts between unrelated function types only through void (*)().
template <typename To, typename From>
To CastFunction(From function) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(function));
}

// Each test starts with two registered modules, one in upper and one in lower case, so that
// lookups have to bridge both. Reset at the end drops them again.
class ModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        driftglow::win32::testing::RegisterModule(
            "PASSWORD.CPL", {{"VerifyScreenSavePwd", CastFunction<FARPROC>(&VerifyScreenSavePwd)}});
        driftglow::win32::testing::RegisterModule("mpr.dll", {{"Answer", &Answer}});
    }
    void TearDown() override { driftglow::win32::testing::Reset(); }
};

// A directory in front of the name is ignored, and a name without an extension gets .DLL added:
// "MPR" finds mpr.dll, but "PASSWORD" looks for PASSWORD.DLL and misses the .CPL. A trailing dot,
// as in "MPR.", means no extension is to be added, so it finds nothing.
TEST_F(ModulesTest, RegisteredModulesLoadByNameWithoutCase) {
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"PASSWORD.CPL", true},
                 {"password.cpl", true},
                 {"C:\\Windows\\System\\MPR.DLL", true},
                 {"MPR", true},
                 {"MPR.", false},
                 {"PASSWORD", false},
                 {"UNKNOWN.DLL", false},
                 {"", false}};
    for (const auto& c : cases) {
        HMODULE module = LoadLibraryA(c.name);
        EXPECT_EQ(module != nullptr, c.found) << c.name;
        if (module) {
            // Balances the load, so the next row that names the same module starts from no loads.
            EXPECT_TRUE(FreeLibrary(module));
        } else {
            EXPECT_NE(GetLastError(), 0u);
        }
    }
}

TEST_F(ModulesTest, ExportsAreFoundByExactName) {
    HMODULE mpr = LoadLibraryA("MPR.DLL");
    ASSERT_NE(mpr, nullptr);
    FARPROC answer = GetProcAddress(mpr, "Answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // Unlike module names, export names are matched with their case.
    EXPECT_EQ(GetProcAddress(mpr, "answer"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(mpr, "PwdChangePasswordA"), nullptr);
    // Looking up the handle does not count as a load: two loads of mpr are made in this test, and
    // two frees are enough to remove it.
    EXPECT_EQ(GetModuleHandleA("mpr.dll"), mpr);

    HMODULE password = LoadLibraryA("PASSWORD.CPL");
    auto verify = CastFunction<BOOL (*)(HWND)>(GetProcAddress(password, "VerifyScreenSavePwd"));
    ASSERT_NE(verify, nullptr);
    EXPECT_TRUE(verify(nullptr));
    EXPECT_NE(password, mpr);

    // Loads are counted; after the last free the module is gone.
    HMODULE again = LoadLibraryA("mpr");
    EXPECT_EQ(again, mpr);
    EXPECT_TRUE(FreeLibrary(mpr));
    // One of the two loads is still held, so the handle keeps working until the second free.
    EXPECT_NE(GetProcAddress(mpr, "Answer"), nullptr);
    EXPECT_TRUE(FreeLibrary(mpr));
    EXPECT_EQ(GetProcAddress(mpr, "Answer"), nullptr);
    EXPECT_EQ(GetModuleHandleA("MPR.DLL"), nullptr);
    EXPECT_FALSE(FreeLibrary(mpr));
    EXPECT_TRUE(FreeLibrary(password));

    driftglow::win32::testing::Reset();
    // Reset removes the registration itself, not just the loads, so the name is no longer found.
    EXPECT_EQ(LoadLibraryA("MPR.DLL"), nullptr);
}

TEST_F(ModulesTest, ExecutableHandleAndFileName) {
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    // Answer is a function of this very program, but it was registered only as an export of
    // mpr.dll, so the executable's own handle does not offer it.
    EXPECT_EQ(GetProcAddress(self, "Answer"), nullptr);

    char exe[4096];
    // readlink does not terminate what it writes, which is why the string below is built from the
    // returned length.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(length, 0);
    std::string expected(exe, static_cast<size_t>(length));
    // The layer reports the path with Windows separators, so each slash of the host path is turned
    // round before comparing.
    for (char& c : expected) {
        c = c == '/' ? '\\' : c;
    }

    char name[4096];
    // A null module stands for the executable too. The returned length leaves out the terminator.
    for (HMODULE module : {self, HMODULE{}}) {
        EXPECT_EQ(GetModuleFileNameA(module, name, sizeof name), expected.size());
        EXPECT_EQ(std::string(name), expected);
    }

    // A short buffer is filled, terminated and reported as full.
    char shortName[8];
    // Cleared first, so the error read below must have been set by this call.
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, shortName, sizeof shortName), sizeof shortName);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // Of the 8 bytes, 7 hold characters and the last the terminator, while the call returns the
    // full 8.
    EXPECT_EQ(std::string(shortName), expected.substr(0, 7));
}

}  // namespace
