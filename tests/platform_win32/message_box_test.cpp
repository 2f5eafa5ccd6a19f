// MessageBoxA before real dialogs: it answers IDOK, writes the box to stderr and records it.
#include <gtest/gtest.h>

#include "platform/win32/message_box.h"
#include "platform/win32/testing.h"

namespace {

TEST(MessageBoxTest, RecordsAndPrintsEachBox) {
    driftglow::win32::testing::Reset();
    HWND owner = reinterpret_cast<HWND>(0x50);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(owner, "DirectX9 not installed\nThis program will exit!", "Error", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: DirectX9 not installed\nThis program will exit!\nError: \n");

    const auto boxes = driftglow::win32::testing::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].text, "DirectX9 not installed\nThis program will exit!");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, 0x10u);
    EXPECT_EQ(boxes[1].text, "");
    EXPECT_EQ(boxes[1].type, MB_ICONINFORMATION);

    driftglow::win32::testing::ClearMessageBoxes();
    EXPECT_TRUE(driftglow::win32::testing::RecordedMessageBoxes().empty());
}

}  // namespace
