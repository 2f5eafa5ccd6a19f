// Dialog boxes built from templates: what the procedure is told when a person acts on each kind
// of control, what controls answer to messages, and what happens with missing templates and
// destroyed dialogs.
#include "platform/display/testing.h"
#include "tests/platform_win32/dialog_fixture.h"

namespace {

using dialog_tests::DialogTest;
using dialog_tests::received;
using dialog_tests::Received;
namespace testing = driftglow::win32::testing;

// Runs modal dialogs and checks three things: the result of the modal call, the answers controls
// give while the dialog is open, and the messages its procedure recorded in received(). The modal
// call blocks, so a test hands over a script beforehand, which gets the dialog's handle, acts on
// controls by their ids and ends the dialog. The recorded messages are usually compared as a whole
// list after the dialog has ended, so an extra, missing or misplaced message fails as well. Win32
// calls stand for the program and the testing helpers for the person; the lists show which of the
// two is reported.
TEST_F(DialogTest, MissingOrBrokenTemplatesFailWithMinusOne) {
    ::testing::internal::CaptureStderr();
    // A dialog that cannot be made gives -1, and its procedure is not called at all, not even with
    // WM_INITDIALOG.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(999), nullptr, dialog_tests::RecordingProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(11), nullptr, dialog_tests::RecordingProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, nullptr, nullptr, dialog_tests::RecordingProc, 0), -1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(received().empty());
}

TEST_F(DialogTest, ClicksReachTheProcedureAfterAutomaticButtonsChangeThemselves) {
    // 99 is no button state, so the check after the run cannot pass unless the script has set it.
    UINT checkSeen = 99;
    const INT_PTR result = RunKinds([&](HWND dialog) {
        testing::Click(dialog, 101);
        checkSeen = IsDlgButtonChecked(dialog, 101);
        testing::Click(dialog, 103);
        testing::Click(dialog, 104);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 103), BST_CHECKED);  // another group
        // 102 shares a group with 103 and clears it, while 104 stays checked in its own group.
        testing::Click(dialog, 102);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 103), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 104), BST_CHECKED);
        // The clicks on 110, 109 and 108 must leave no trace in the list below.
        testing::Click(dialog, 110);  // disabled
        testing::Click(dialog, 109);  // hidden static
        testing::Click(dialog, 108);  // static
        testing::Click(dialog, 100);
        testing::Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(checkSeen, BST_CHECKED);
    // The low word of wParam is the control's id and the high word the notification. BN_CLICKED is
    // 0, so the click on 101 arrives as plain 101.
    const std::vector<Received> expected = {
        {WM_INITDIALOG, 77, 0},
        {WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0},
        {WM_COMMAND, MAKEWPARAM(103, BN_CLICKED), 0},
        {WM_COMMAND, MAKEWPARAM(104, BN_CLICKED), 0},
        {WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), 0},
        {WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), 0},
        {WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0},
    };
    EXPECT_EQ(received(), expected);
}

TEST_F(DialogTest, TrackbarsKeepTheirPositionInsideTheRange) {
    RunKinds([](HWND dialog) {
        // A position outside the range goes to the nearer end: in 1 to 8, 0 shows as 1 and 9 as 8.
        // The limits are packed into two 16-bit words but the position has the whole LPARAM: 50000
        // cut to a signed word would be negative and show as 0, not 10000.
        const struct {
            WORD low, high;
            LPARAM position;
            LRESULT shown;
        } cases[] = {{1, 8, 0, 1}, {1, 8, 5, 5}, {1, 8, 9, 8}, {0, 100, 37, 37}, {0, 10000, 50000, 10000}};
        for (const auto& c : cases) {
            SendDlgItemMessageA(dialog, 105, TBM_SETRANGE, TRUE, MAKELPARAM(c.low, c.high));
            SendDlgItemMessageA(dialog, 105, TBM_SETPOS, TRUE, c.position);
            EXPECT_EQ(SendDlgItemMessageA(dialog, 105, TBM_GETPOS, 0, 0), c.shown) << c.position;
        }
        // The last case left the position at 10000, far above the new upper end.
        SendDlgItemMessageA(dialog, 105, TBM_SETRANGE, TRUE, MAKELPARAM(10, 20));
        EXPECT_EQ(SendDlgItemMessageA(dialog, 105, TBM_GETPOS, 0, 0), 20);  // a narrower range pulls it in
        SendDlgItemMessageA(dialog, 105, TBM_SETTICFREQ, 5, 0);
        EXPECT_EQ(testing::InspectControl(dialog, 105)->ticFrequency, 5);
        // A person's move is held in the range like the program's: 3 becomes 10, and 10 is also
        // what the procedure is told.
        testing::MoveTrackbar(dialog, 105, 3);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 105, TBM_GETPOS, 0, 0), 10);
        testing::PressEscape(dialog);
    });
    // Only the person's move is reported, as tracking with the position in the high word and then
    // the end of tracking; the TBM_SETPOS calls add nothing. Escape arrives as a click on
    // IDCANCEL.
    const std::vector<Received> expected = {
        {WM_INITDIALOG, 77, 0},
        {WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 10), 0},
        {WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), 0},
        {WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0},
    };
    EXPECT_EQ(received(), expected);
}

TEST_F(DialogTest, DropDownListsKeepEntriesDataAndSelection) {
    RunKinds([](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Automatic")), 0);
        EXPECT_EQ(
            SendDlgItemMessageA(dialog, 106, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("640 by 480, 32 bit color")), 1);
        // -1 is valid data although it equals CB_ERR, so reading it back does not tell a stored -1
        // from a missing entry; the result of setting it does.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_SETITEMDATA, 0, -1), TRUE);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_SETITEMDATA, 1, 4), TRUE);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_SETITEMDATA, 2, 4), CB_ERR);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_GETITEMDATA, 0, 0), -1);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_GETITEMDATA, 1, 0), 4);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_GETITEMDATA, 7, 0), CB_ERR);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_SETCURSEL, 1, 0), 1);
        // An index past the end does more than fail: it clears the selection, so the 1 set just
        // before is gone on the next line.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_SETCURSEL, 5, 0), CB_ERR);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_GETCURSEL, 0, 0), CB_ERR);
        // A pick by the person sends CBN_SELCHANGE, while CB_SETCURSEL does not, so the list below
        // has exactly one.
        testing::PickListItem(dialog, 106, 1);
        testing::PickListItem(dialog, 106, 2);  // no such entry: nothing happens
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_GETCURSEL, 0, 0), 1);
        char text[32];
        // The length leaves out the terminating null, so a buffer for this entry needs 25 bytes.
        // CB_GETLBTEXT is given no buffer size and relies on the caller for the room.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_GETLBTEXTLEN, 1, 0), 24);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 9);
        EXPECT_STREQ(text, "Automatic");
        SendDlgItemMessageA(dialog, 106, CB_RESETCONTENT, 0, 0);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 106, CB_GETCURSEL, 0, 0), CB_ERR);
        testing::Click(dialog, IDCANCEL);
    });
    const std::vector<Received> expected = {
        {WM_INITDIALOG, 77, 0},
        {WM_COMMAND, MAKEWPARAM(106, CBN_SELCHANGE), 0},
        {WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0},
    };
    EXPECT_EQ(received(), expected);
}

TEST_F(DialogTest, TabControlsReportSelectionChangesThroughNotify) {
    RunKinds([](HWND dialog) {
        char label[] = "Monitor 1";
        TCITEMA item{TCIF_TEXT, 0, 0, label, 0, -1, 0};
        EXPECT_EQ(SendDlgItemMessageA(dialog, 107, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
        // Index 8 is the digit after the eight characters of "Monitor ", so the second tab reads
        // "Monitor 2".
        label[8] = '2';
        EXPECT_EQ(SendDlgItemMessageA(dialog, 107, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item)), 1);
        // Without an item nothing is inserted, and the count stays 2.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 107, TCM_INSERTITEMA, 0, 0), -1);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 107, TCM_GETITEMCOUNT, 0, 0), 2);
        // The first tab inserted becomes the selected one, without a notification.
        EXPECT_EQ(SendDlgItemMessageA(dialog, 107, TCM_GETCURSEL, 0, 0), 0);
        testing::SelectTab(dialog, 107, 1);
        testing::SelectTab(dialog, 107, 1);  // already there: no notification
        // There is no tab 4, so the selection stays at 1 and nothing is sent.
        testing::SelectTab(dialog, 107, 4);
        EXPECT_EQ(SendDlgItemMessageA(dialog, 107, TCM_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(testing::InspectControl(dialog, 107)->items[1].text, "Monitor 2");
        testing::Click(dialog, IDOK);
    });
    // One real change gives a pair: TCN_SELCHANGING before the switch and TCN_SELCHANGE after it.
    // The program's own inserts give none.
    const std::vector<Received> expected = {
        {WM_INITDIALOG, 77, 0},
        {WM_NOTIFY, 107, TCN_SELCHANGING},
        {WM_NOTIFY, 107, TCN_SELCHANGE},
        {WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0},
    };
    EXPECT_EQ(received(), expected);
}

TEST_F(DialogTest, TextsChecksAndVisibilityComeFromTheTemplateAndFollowTheProgram) {
    RunKinds([](HWND dialog) {
        // Room for five characters and the null: "Label" just fits, while the longer text below is
        // cut to "37%  " and reported as 5.
        char text[6];
        EXPECT_EQ(GetDlgItemTextA(dialog, 108, text, sizeof text), 5u);
        EXPECT_STREQ(text, "Label");
        EXPECT_TRUE(SetDlgItemTextA(dialog, 108, "37%  and more"));
        EXPECT_EQ(GetDlgItemTextA(dialog, 108, text, sizeof text), 5u);
        EXPECT_STREQ(text, "37%  ");
        EXPECT_EQ(GetDlgItemTextA(dialog, 555, text, sizeof text), 0u);
        // A missing control empties the buffer, so the text of the call before does not linger.
        EXPECT_STREQ(text, "");
        EXPECT_FALSE(SetDlgItemTextA(dialog, 555, "x"));
        EXPECT_FALSE(testing::InspectControl(dialog, 109)->visible);
        EXPECT_FALSE(testing::InspectControl(dialog, 110)->enabled);
        EXPECT_EQ(testing::InspectControl(dialog, 111)->kind, driftglow::win32::dialogs::ControlKind::GroupBox);
        EXPECT_EQ(testing::InspectControl(dialog, -1)->kind, driftglow::win32::dialogs::ControlKind::Frame);
        EXPECT_TRUE(CheckDlgButton(dialog, 101, BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 101), BST_CHECKED);
        // Checks 103 and clears the others from 102 to 104; the range comes from the caller.
        EXPECT_TRUE(CheckRadioButton(dialog, 102, 104, 103));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 102), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 103), BST_CHECKED);
        EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, 103)), 103);
        EXPECT_EQ(GetDlgItem(dialog, 555), nullptr);
        EXPECT_EQ(testing::InspectDialog(dialog)->layout.caption, "Kinds");
        testing::Click(dialog, IDOK);
    });
}

TEST_F(DialogTest, ADestroyedDialogAnswersNothing) {
    HWND kept = nullptr;
    HWND keptButton = nullptr;
    EXPECT_EQ(RunKinds([&](HWND dialog) {
                  kept = dialog;
                  keptButton = GetDlgItem(dialog, 101);
                  // Ends the dialog without a click, so 42 becomes the result and no WM_COMMAND is
                  // recorded.
                  EndDialog(dialog, 42);
              }),
              42);
    // Both handles outlive their windows here; each call must answer with zero, null or false.
    EXPECT_EQ(SendDlgItemMessageA(kept, 105, TBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(GetDlgItem(kept, 101), nullptr);
    EXPECT_FALSE(EndDialog(kept, 1));
    EXPECT_FALSE(CheckDlgButton(kept, 101, BST_CHECKED));
    EXPECT_EQ(GetDlgCtrlID(keptButton), 0);
    testing::Click(kept, 100);
    // The one entry is WM_INITDIALOG from the run itself; the click on the dead dialog added
    // nothing.
    EXPECT_EQ(received().size(), 1u);
}

// Ends the dialog while it initialises: no modal loop runs.
INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, 5);
    }
    return TRUE;
}

TEST_F(DialogTest, WithoutAPersonTheDialogIsCancelled) {
    ::testing::internal::CaptureStderr();
    // No script is set for this run, so the dialog ends as cancelled instead of waiting forever,
    // and a line with its caption goes to stderr.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(10), nullptr, dialog_tests::RecordingProc, 0), IDCANCEL);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("\"Kinds\"; it is cancelled"), std::string::npos);
    // A dialog that ends itself in WM_INITDIALOG needs no person, so its own result comes back
    // instead of IDCANCEL.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(10), nullptr, EndAtOnce, 0), 5);
}

}  // namespace

namespace {

// Ids that are no item of the dialog, and a control destroyed while its dialog runs: every call
// fails or answers 0, nothing reaches the procedure, and the rest of the dialog works on.
TEST_F(DialogTest, MissingItemsAndDestroyedControlsAnswerNothing) {
    HWND destroyed = nullptr;
    RunKinds([&](HWND dialog) {
        // Taken while the control still exists, since GetDlgItem gives null for it afterwards.
        destroyed = GetDlgItem(dialog, 105);
        ASSERT_NE(destroyed, nullptr);
        EXPECT_TRUE(DestroyWindow(destroyed));
        EXPECT_FALSE(IsWindow(destroyed));
        // 999 was never in the dialog and 105 is the trackbar just destroyed; both must behave
        // alike.
        for (const int id : {999, 105}) {
            SCOPED_TRACE(id);
            // Starts filled, so the empty string checked below must have been written by the call.
            char text[8] = "x";
            EXPECT_EQ(GetDlgItem(dialog, id), nullptr);
            EXPECT_EQ(SendDlgItemMessageA(dialog, id, TBM_SETPOS, TRUE, 4), 0);
            EXPECT_EQ(SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0), 0);
            EXPECT_FALSE(SetDlgItemTextA(dialog, id, "text"));
            EXPECT_EQ(GetDlgItemTextA(dialog, id, text, sizeof text), 0u);
            EXPECT_STREQ(text, "");
            EXPECT_FALSE(CheckDlgButton(dialog, id, BST_CHECKED));
            EXPECT_EQ(IsDlgButtonChecked(dialog, id), static_cast<UINT>(BST_UNCHECKED));
            testing::Click(dialog, id);
            testing::MoveTrackbar(dialog, id, 3);
        }
        // Sent straight to the old handle, without the lookup by id that stopped the calls above.
        EXPECT_EQ(SendMessageA(destroyed, TBM_GETPOS, 0, 0), 0);
        EXPECT_EQ(GetDlgCtrlID(destroyed), 0);
        EXPECT_TRUE(CheckDlgButton(dialog, 101, BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 101), static_cast<UINT>(BST_CHECKED));
        testing::Click(dialog, IDOK);
    });
    const std::vector<Received> expected = {
        {WM_INITDIALOG, 77, 0},
        {WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0},
    };
    EXPECT_EQ(received(), expected);
}

// The owner a dialog keeps: a window (a foreign one here), or none for an id that is no window.
TEST_F(DialogTest, AnOwnerThatIsNoWindowLeavesTheDialogWithoutOne) {
    const HWND foreign = driftglow::display::testing::AddForeignWindow(RECT{0, 0, 200, 100});
    const struct {
        HWND owner;
        HWND kept;
    } cases[] = {{foreign, foreign}, {reinterpret_cast<HWND>(0x12345678), nullptr}, {nullptr, nullptr}};
    for (const auto& c : cases) {
        // 1 is an owner no case expects, so the cases that expect null cannot pass unless the
        // script has run.
        HWND keptOwner = reinterpret_cast<HWND>(1);
        // Set anew for each case and before the modal call, which returns only after the dialog
        // has ended; the owner is read while the dialog is still open.
        testing::ScriptModal([&](HWND dialog) {
            keptOwner = testing::InspectDialog(dialog)->owner;
            testing::Click(dialog, IDOK);
        });
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(10), c.owner, dialog_tests::RecordingProc, 0), IDOK);
        EXPECT_EQ(keptOwner, c.kept);
    }
}

}  // namespace
