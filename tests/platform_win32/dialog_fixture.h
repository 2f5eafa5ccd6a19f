// Shared set-up of the dialog tests: the tests' resource table, a clean script queue, and a
// dialog procedure that records what it is told.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/dialog_testing.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/resource_table.h"
#include "platform/win32/testing.h"

namespace driftglow::win32 {
extern const ResourceTable testResources;
}

namespace dialog_tests {

// One message a procedure received, in a form tests can compare.
struct Received {
    UINT message;
    WPARAM wParam;
    UINT notifyCode;  // WM_NOTIFY's NMHDR code
    bool operator==(const Received&) const = default;
};

inline std::vector<Received>& received() {
    static std::vector<Received> log;
    return log;
}

// Records every message but WM_DESTROY; ends the dialog on IDOK and IDCANCEL.
inline INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        return FALSE;
    }
    const UINT code = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
    received().push_back({message, message == WM_INITDIALOG ? static_cast<WPARAM>(lParam) : wParam, code});
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
    }
    return TRUE;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scripted actions drive the headless view, even where a desktop is available.
        setenv("DRIFTGLOW_DISPLAY", "headless", 1);
        driftglow::win32::testing::Reset();
        driftglow::win32::testing::ResetDialogs();
        driftglow::win32::testing::UseResourceTable(&driftglow::win32::testResources);
        received().clear();
    }
    void TearDown() override {
        EXPECT_EQ(driftglow::win32::testing::PendingScripts(), 0u);
        driftglow::win32::testing::ResetDialogs();
        driftglow::win32::testing::Reset();
    }

    // Runs dialog 10 with `action` as the person in front of it.
    INT_PTR RunKinds(std::function<void(HWND)> action) {
        driftglow::win32::testing::ScriptModal(std::move(action));
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(10), nullptr, RecordingProc, 77);
    }
};

}  // namespace dialog_tests
