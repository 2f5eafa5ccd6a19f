// GetVersionExA: the structure sizes it accepts, what it fills, and the 9x test control.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/kernel.h"
#include "platform/win32/testing.h"

namespace {

// Reset after each test drops the 9x report, so one test's platform doesn't leak into the next.
class VersionTest : public ::testing::Test {
protected:
    void TearDown() override { driftglow::win32::testing::Reset(); }
};

TEST_F(VersionTest, OnlyTheTwoStructureSizesAreAccepted) {
    // 148 is the basic structure: five DWORDs (20 bytes) and 128 characters. The extended one adds
    // three WORDs and two BYTEs, giving 156. The neighbours of both sizes check that the
    // comparison is exact, not a minimum.
    const struct {
        DWORD size;
        bool accepted;
    } cases[] = {{148, true},  {156, true},  {0, false},   {147, false},
                 {149, false}, {155, false}, {157, false}, {256, false}};
    for (const auto& c : cases) {
        OSVERSIONINFOEXA info;
        // The fill pattern shows whether the call wrote anything: after a refusal dwPlatformId
        // must still read 0xCCCCCCCC.
        std::memset(&info, 0xCC, sizeof info);
        info.dwOSVersionInfoSize = c.size;
        SetLastError(0);
        EXPECT_EQ(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&info)), c.accepted ? TRUE : FALSE) << c.size;
        EXPECT_EQ(GetLastError(), c.accepted ? 0u : ERROR_INVALID_PARAMETER) << c.size;
        EXPECT_EQ(info.dwOSVersionInfoSize, c.size);
        EXPECT_EQ(info.dwPlatformId, c.accepted ? VER_PLATFORM_WIN32_NT : 0xCCCCCCCCu) << c.size;
    }
}

TEST_F(VersionTest, BasicSizeLeavesTheExtendedFieldsAlone) {
    OSVERSIONINFOEXA info;
    std::memset(&info, 0xCC, sizeof info);
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&info)));
    // These fields lie past the 148 bytes the caller claimed to have, so writing them would
    // overrun a caller's basic structure.
    EXPECT_EQ(info.wServicePackMajor, 0xCCCC);
    EXPECT_EQ(info.wProductType, 0xCC);
    // The fill holds no zero byte, so a terminator found within the array was put there by the
    // call.
    EXPECT_LT(std::strlen(info.szCSDVersion), sizeof info.szCSDVersion);

    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&info)));
    EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION);
    EXPECT_GE(info.dwMajorVersion, 5u);
}

TEST_F(VersionTest, TestControlsReportThe9xFamily) {
    driftglow::win32::testing::ReportPlatform9x(true);
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(info.dwMajorVersion, 4u);

    // The same structure is used again, its size field still set, so the changed answer comes from
    // Reset alone.
    driftglow::win32::testing::Reset();
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
}

}  // namespace
