// FindResourceA & co. and LoadStringA, over the executable's table (its string texts) and over
// the test table built from data/ by the same resource compiler.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/kernel.h"
#include "platform/win32/layer_extensions.h"
#include "platform/win32/resources.h"
#include "platform/win32/testing.h"
#include "resources/program_resources.h"

namespace driftglow::win32 {
// A const object at namespace scope has internal linkage by default, so extern is needed to refer
// to the table defined in another source file.
extern const ResourceTable testResources;
}

namespace {

// Lookups go to the test table while a test runs. Reset then puts the registered table back, which
// the tests outside this fixture rely on.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { driftglow::win32::testing::UseResourceTable(&driftglow::win32::testResources); }
    void TearDown() override { driftglow::win32::testing::Reset(); }
};

TEST_F(ResourcesTest, FindsDataByTypeNameOrNumberAndId) {
    const std::string effect = "technique T0 { pass P0 { } }\n";
    // The type name is matched without regard to case. "#0" is the spelled-out form of a numeric
    // type, and no resource has type 0.
    for (const char* type : {"RESF", "resf", "#0"}) {
        HRSRC found = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(7), type);
        if (std::string(type) == "#0") {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr) << type;
        HGLOBAL loaded = LoadResource(nullptr, found);
        const auto* bytes = static_cast<const char*>(LockResource(loaded));
        ASSERT_NE(bytes, nullptr);
        // The string is built from the reported size instead of up to a terminator, so a byte too
        // many or too few at the end of the resource shows up.
        EXPECT_EQ(std::string(bytes, SizeofResource(nullptr, found)), effect);
    }
    // "#7" is the text form of the integer id 7. Both spellings must give the same handle, not
    // merely equal contents.
    HRSRC byString = FindResourceA(nullptr, "#7", "RESF");
    EXPECT_EQ(byString, FindResourceA(nullptr, MAKEINTRESOURCEA(7), "RESF"));

    // A resource of zero bytes still exists: it is found and locks to a non-null pointer, so a
    // caller can tell it from a missing one. Its emptiness shows in the size alone.
    HRSRC empty = FindResourceA(nullptr, MAKEINTRESOURCEA(42), RT_RCDATA);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, empty), 0u);
    EXPECT_NE(LockResource(LoadResource(nullptr, empty)), nullptr);
}

TEST_F(ResourcesTest, MissingTypesAndIdsGiveTheirErrors) {
    // Which error comes back depends on whether the type has any entry at all. RT_RCDATA holds id
    // 42, so asking it for 7 is a name error; RT_BITMAP holds nothing, so asking it for 42 is a
    // type error even though 42 exists elsewhere.
    const struct {
        LPCSTR name;
        LPCSTR type;
        DWORD error;
    } cases[] = {
        {MAKEINTRESOURCEA(8), "RESF", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"effect", "RESF", ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEA(7), "RESJ", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCEA(7), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEA(42), RT_BITMAP, ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Cleared so that the error left by the previous case can't satisfy this one.
        SetLastError(0);
        EXPECT_EQ(FindResourceA(nullptr, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A module handle other than the program's finds nothing, even for an id and type that exist.
    // The made-up resource handle must be recognised as unknown and sized as 0, not followed as a
    // pointer.
    HMODULE other = reinterpret_cast<HMODULE>(0x1234);
    EXPECT_EQ(FindResourceA(other, MAKEINTRESOURCEA(7), "RESF"), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(0x1234)), 0u);
}

TEST_F(ResourcesTest, LoadStringCopiesWhatFitsAndTerminates) {
    // The capacity counts the terminator. "short" needs 6 bytes, so a capacity of 5 yields "shor"
    // and length 4, and a capacity of 1 leaves room for the terminator alone. Id 6 returns 0 and
    // still leaves an empty string in the buffer.
    const struct {
        UINT id;
        int capacity;
        int expectedLength;
        const char* expectedText;
    } cases[] = {
        {5, 64, 5, "short"},
        {5, 6, 5, "short"},
        {5, 5, 4, "shor"},
        {5, 1, 0, ""},
        {7, 64, 21, "two  blanks\tand a tab"},
        {9, 64, 29, "quote \" and backslash \\ and \xE9"},
        {6, 64, 0, ""},
    };
    for (const auto& c : cases) {
        // One byte longer than the largest capacity, 64, so that buffer[c.capacity] is a valid
        // guard byte in each case.
        char buffer[65];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadStringA(nullptr, c.id, buffer, c.capacity), c.expectedLength) << c.id << " " << c.capacity;
        EXPECT_STREQ(buffer, c.expectedText);
        EXPECT_EQ(buffer[c.capacity], 'x') << "wrote past the capacity";
    }
    // With a capacity of 0 there is no room even for a terminator, so the byte must stay as it
    // was.
    char untouched = 'x';
    EXPECT_EQ(LoadStringA(nullptr, 5, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
}

TEST(ExecutableResourcesTest, StringTableHoldsTheTextsAsWritten) {
    // Uses no fixture, so the registered table is read. Several samples have two blanks after a
    // full stop, which would be lost if the resource compiler folded white space.
    const struct {
        UINT id;
        const char* text;
    } cases[] = {
        {2100, "There was an unspecified problem with this screen saver."},
        {2101, "Direct3D 8.0 could not be initialized.  Please install the latest version of DirectX."},
        {2104, "Could not find any compatible Direct3D devices."},
        {2112, "No preview available"},
        {2200,
         "This video adapter supports hardware 3D rendering.  This screen saver can be displayed on this monitor."},
        {2207,
         "The video adapter supports hardware 3D rendering, but it has been disabled.  A software renderer will be "
         "used instead.  This screen saver can be displayed on this monitor."},
        {2212, "The screen saver cannot be displayed on this monitor."},
    };
    for (const auto& c : cases) {
        char buffer[512];
        EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), c.id, buffer, sizeof buffer),
                  static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(buffer, c.text);
    }
    // Every id of both ranges is present, and nothing in between.
    char buffer[512];
    // The scan starts ten ids before the first range and ends seven after the second, so entries
    // just outside either range would be noticed too. A listed id must also have a non-empty text,
    // since the length is compared with 0.
    for (UINT id = 2090; id < 2220; ++id) {
        const bool listed = (id >= 2100 && id <= 2112) || (id >= 2200 && id <= 2212);
        EXPECT_EQ(LoadStringA(nullptr, id, buffer, sizeof buffer) > 0, listed) << id;
    }
}

// The registered table is the executable's; a test's table stands in for it until Reset, which
// keeps the registration.
TEST(ProgramResourcesTest, TheRegisteredTableIsReadUntilATestTableStandsInForIt) {
    using driftglow::win32::executableResources;
    using driftglow::win32::testResources;
    // Resource 7 of type RESF is in the test table and string 2112 in the executable's, neither in
    // both. The two probes therefore give opposite answers and tell which table is being read.
    const auto effectFound = [] { return FindResourceA(nullptr, MAKEINTRESOURCEA(7), "RESF") != nullptr; };
    const auto stringFound = [] {
        char buffer[128];
        return LoadStringA(nullptr, 2112, buffer, sizeof buffer) > 0;
    };
    EXPECT_FALSE(effectFound());
    EXPECT_TRUE(stringFound());

    driftglow::win32::testing::UseResourceTable(&testResources);
    EXPECT_TRUE(effectFound());
    EXPECT_FALSE(stringFound());
    driftglow::win32::testing::Reset();
    EXPECT_FALSE(effectFound());
    EXPECT_TRUE(stringFound());

    driftglow::win32::RegisterProgramResources(testResources);
    driftglow::win32::testing::Reset();
    EXPECT_TRUE(effectFound());
    EXPECT_FALSE(stringFound());
    // Puts the executable's table back as the registered one. Reset can't do this, and without it
    // later tests in the same process would read the test table.
    driftglow::win32::RegisterProgramResources(executableResources);
    EXPECT_FALSE(effectFound());
    EXPECT_TRUE(stringFound());
}

}  // namespace
