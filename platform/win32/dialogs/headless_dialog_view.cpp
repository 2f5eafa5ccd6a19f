// Dialogs without a display, and the test controls that act on them.
#include "headless_dialog_view.h"

#include <cstdio>
#include <deque>

#include "platform/context/layer_context.h"
#include "platform/win32/dialog_testing.h"
#include "platform/win32/layer_extensions.h"
#include "kernel/layer_state.h"
#include "message_box_buttons.h"

namespace driftglow::win32 {
namespace {

// Stands in for a user when there is no display. Tests queue actions and answers in Scripts, one
// queue per kind, and the view takes the oldest entry each time a modal loop, message box or popup
// menu comes up, falling back to a cancel, the default button or no choice when the queue is
// empty. Inside a modal action the test controls look up live dialogs by handle and pass the input
// on to the dialog model.
struct Scripts {
    std::deque<std::function<void(HWND)>> modal;
    std::deque<int> answers;
    std::deque<UINT> menuChoices;
};

Scripts& TheScripts() { return driftglow::layer::Context::Current().Get<Scripts>(); }

// Looks the dialog up anew on each call. The result is null once the dialog or the item is gone,
// and the controls below then do nothing.
dialogs::Control* LiveItem(HWND dialog, int id) {
    const dialogs::Dialog* found = dialogs::FindDialog(dialog);
    return found ? dialogs::FindItem(*found, id) : nullptr;
}

}  // namespace

namespace dialogs {

void HeadlessDialogView::RunModal(Dialog& dialog) {
    if (TheScripts().modal.empty()) {
        std::fprintf(stderr, "driftglow: no display to show \"%s\"; it is cancelled\n", dialog.layout.caption.c_str());
    } else {
        // The action leaves the queue before it runs, so a dialog opened from inside it takes the
        // next script and not this one again.
        const std::function<void(HWND)> action = std::move(TheScripts().modal.front());
        TheScripts().modal.pop_front();
        action(dialog.handle);
    }
    // An action that leaves the dialog open is followed by a cancel, as there is no further input
    // to wait for.
    if (!dialog.ended) {
        UserCancel(dialog);
    }
    // The cancel may leave the dialog open too; ending it here keeps the rule that a dialog has
    // ended when RunModal returns.
    if (!dialog.ended) {
        dialog.ended = true;
        dialog.result = IDCANCEL;
    }
}

int HeadlessDialogView::ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    TheLayerState().messageBoxes.push_back({owner, text, caption, type});
    if (TheScripts().answers.empty()) {
        // Without a scripted answer, a Yes/No box whose second button is the default gives IDNO.
        return MessageBoxButtons(type)[static_cast<size_t>(DefaultMessageBoxButton(type))].result;
    }
    const int answer = TheScripts().answers.front();
    TheScripts().answers.pop_front();
    return answer;
}

UINT HeadlessDialogView::ShowPopupMenu(HWND, const std::vector<MenuItem>&, POINT) {
    if (TheScripts().menuChoices.empty()) {
        return 0;
    }
    const UINT choice = TheScripts().menuChoices.front();
    TheScripts().menuChoices.pop_front();
    return choice;
}

}  // namespace dialogs

namespace testing {

void ScriptModal(std::function<void(HWND dialog)> action) { TheScripts().modal.push_back(std::move(action)); }
void AnswerMessageBox(int result) { TheScripts().answers.push_back(result); }
void ChooseMenuItem(UINT id) {
    // The choice is for the windowing's popup menus, which the dialogs may not have given it yet.
    SetUpDialogs();
    TheScripts().menuChoices.push_back(id);
}
// Counts scripts not used up yet; a test can check for 0 to see that each one was consumed.
size_t PendingScripts() {
    return TheScripts().modal.size() + TheScripts().answers.size() + TheScripts().menuChoices.size();
}

void Click(HWND dialog, int id) {
    if (dialogs::Control* control = LiveItem(dialog, id)) {
        dialogs::UserClick(*control);
    }
}

void MoveTrackbar(HWND dialog, int id, LONG position) {
    if (dialogs::Control* control = LiveItem(dialog, id)) {
        dialogs::UserMoveTrackbar(*control, position);
    }
}

void PickListItem(HWND dialog, int id, int index) {
    if (dialogs::Control* control = LiveItem(dialog, id)) {
        dialogs::UserPickItem(*control, index);
    }
}

void SelectTab(HWND dialog, int id, int index) {
    if (dialogs::Control* control = LiveItem(dialog, id)) {
        dialogs::UserSelectTab(*control, index);
    }
}

void PressEscape(HWND dialog) {
    if (dialogs::Dialog* found = dialogs::FindDialog(dialog)) {
        dialogs::UserCancel(*found);
    }
}

const dialogs::Control* InspectControl(HWND dialog, int id) { return LiveItem(dialog, id); }
const dialogs::Dialog* InspectDialog(HWND dialog) { return dialogs::FindDialog(dialog); }

// Drops unused scripts only; the recorded message boxes are kept in the layer state.
void ResetDialogs() { TheScripts() = Scripts{}; }

}  // namespace testing
}  // namespace driftglow::win32
