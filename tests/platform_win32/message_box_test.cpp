// MessageBoxA: each box is shown (headless: written to stderr and recorded) and answers with the
// button the person pressed, by default the type's default button.
#include <gtest/gtest.h>

#include "platform/win32/dialog_testing.h"
#include "platform/win32/message_box.h"
#include "platform/win32/testing.h"

namespace {

namespace testing = driftglow::win32::testing;

// The reset comes first because the box count below includes everything recorded since. The owner
// is a made-up handle, which is enough here as it is only compared with the recorded one.
TEST(MessageBoxTest, RecordsAndPrintsEachBox) {
    testing::Reset();
    HWND owner = reinterpret_cast<HWND>(0x50);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(owner, "DirectX9 not installed\nThis program will exit!", "Error", MB_OK | MB_ICONERROR),
              IDOK);
    // A null text is printed and recorded as empty, and a null caption is printed as "Error",
    // which gives the bare "Error: " line in the output below.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error: DirectX9 not installed\nThis program will exit!\nError: \n");

    const auto boxes = testing::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].text, "DirectX9 not installed\nThis program will exit!");
    EXPECT_EQ(boxes[0].caption, "Error");
    // MB_OK is 0, so the icon's 0x10 is all that remains of the combined type.
    EXPECT_EQ(boxes[0].type, 0x10u);
    EXPECT_EQ(boxes[1].text, "");
    EXPECT_EQ(boxes[1].type, MB_ICONINFORMATION);

    testing::ClearMessageBoxes();
    EXPECT_TRUE(testing::RecordedMessageBoxes().empty());
}

// MB_DEFBUTTON2 and MB_DEFBUTTON3 pick by position in the type's button order: the third of Yes,
// No, Cancel is Cancel. MB_YESNO has no third button, and the answer expected there is its last
// one, No.
TEST(MessageBoxTest, AnswersTheDefaultButtonOrTheScriptedOne) {
    testing::Reset();
    const struct {
        UINT type;
        int answer;
    } defaults[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON3, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : defaults) {
        EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
    }
    // MB_YESNO alone answers IDYES, as the table shows, so IDNO can only come from the script. One
    // box uses the script up, which leaves none pending.
    testing::AnswerMessageBox(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), IDNO);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::PendingScripts(), 0u);
    testing::Reset();
}

}  // namespace
