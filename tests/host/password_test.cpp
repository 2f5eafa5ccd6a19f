// The 9x password paths: the password module RunSaver loads when the user asked for a
// password, and the system's password-change dialog of NewPassword mode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/saver_host.h"
#include "quitting_host.h"
#include "platform/win32/testing.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

using driftglow::host::RunMode;
using driftglow::host::SaverHost;

namespace {

namespace wintest = driftglow::win32::testing;

// Exported functions travel as FARPROC; the detour through void (*)() keeps the cast quiet.
template <typename Function>
FARPROC AsExport(Function* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// Stands in for the module's exported check. The test compares its address with the entry the host
// stored.
BOOL WINAPI VerifyPassword(HWND) { return TRUE; }

struct PasswordChange {
    int calls = 0;
    std::string keyName;
    HWND parent = nullptr;
    // Both reserved values start at 1, so that finding 0 later shows that the host really passed
    // zeros.
    DWORD reserved1 = 1;
    DWORD reserved2 = 1;
};
// A global, because ChangePassword is called through a plain function pointer and has no other way
// to reach the test. SetUp puts it back to its defaults.
PasswordChange passwordChange;

DWORD WINAPI ChangePassword(LPCSTR keyName, HWND parent, DWORD reserved1, DWORD reserved2) {
    ++passwordChange.calls;
    // Copies the text, so the record does not depend on how long the caller's string lives.
    passwordChange.keyName = keyName;
    passwordChange.parent = parent;
    passwordChange.reserved1 = reserved1;
    passwordChange.reserved2 = reserved2;
    return 0;
}

class PasswordTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Made());
        wintest::Reset();
        passwordChange = {};
    }
    void TearDown() override { wintest::Reset(); }

    // Stores `value` in its low `size` bytes: a DWORD when size is 4, raw bytes otherwise.
    static void SetUsePassword(DWORD value, DWORD size) {
        // Zeroed and eight bytes long, which makes 8 the largest size a caller may pass. A value
        // of 1 with size 1 stores the byte 01; with size 8 it stores 01 followed by seven zeros.
        BYTE bytes[8]{};
        std::memcpy(bytes, &value, sizeof value);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  static_cast<LONG>(ERROR_SUCCESS));
        ASSERT_EQ(
            RegSetValueExA(key, "ScreenSaveUsePassword", 0, size == sizeof value ? REG_DWORD : REG_BINARY, bytes, size),
            static_cast<LONG>(ERROR_SUCCESS));
        RegCloseKey(key);
    }

    // Makes sure a case that wants no value does not find one stored by an earlier case. A missing
    // key or value is fine, so neither result is reported.
    static void ClearUsePassword() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "ScreenSaveUsePassword");
            RegCloseKey(key);
        }
    }

private:
    // Must stay declared before config_, whose initializer uses it. Destruction runs in reverse,
    // so the environment variable is given up before the folder object goes.
    TempFolder folder_;
    ScopedEnvironment config_{"XDG_CONFIG_HOME", folder_.Sub("config")};
};

// The inputs of one start and whether the password module should be loaded after it. valueSize
// matters only when usePassword is not negative.
struct PasswordCase {
    const char* name;
    bool platform9x;
    int usePassword;  // -1: no value stored
    DWORD valueSize;  // bytes stored
    bool moduleThere;
    RunMode mode;
    bool expectModule;
};

// Each later row changes a single input of the first, so a row that expects no module shows that
// this one condition is enough to prevent loading.
const PasswordCase kPasswordCases[] = {
    {"9x with password", true, 1, 4, true, RunMode::FullScreen, true},
    {"9x without password", true, 0, 4, true, RunMode::FullScreen, false},
    {"9x without the value", true, -1, 4, true, RunMode::FullScreen, false},
    {"9x without the module", true, 1, 4, false, RunMode::FullScreen, false},
    {"NT with password", false, 1, 4, true, RunMode::FullScreen, false},
    {"9x windowed", true, 1, 4, true, RunMode::Windowed, false},
    // The value is read into four bytes: a shorter one still counts, a longer one is not read.
    {"9x with a one-byte password value", true, 1, 1, true, RunMode::FullScreen, true},
    {"9x with an eight-byte password value", true, 1, 8, true, RunMode::FullScreen, false},
};

TEST_F(PasswordTest, PasswordModuleLoadedOnlyFor9xFullScreenWithPassword) {
    for (const PasswordCase& c : kPasswordCases) {
        SCOPED_TRACE(c.name);
        // Drops the module registered by the previous case; without this the row with no module
        // would still find one.
        wintest::Reset();
        wintest::ReportPlatform9x(c.platform9x);
        if (c.moduleThere) wintest::RegisterModule("PASSWORD.CPL", {{"VerifyScreenSavePwd", AsExport(VerifyPassword)}});
        if (c.usePassword >= 0) {
            SetUsePassword(static_cast<DWORD>(c.usePassword), c.valueSize);
        } else {
            ClearUsePassword();
        }

        QuittingHost host;
        host.runMode = c.mode;
        // In the error state the loop fills the error text, and QuittingHost answers that by
        // posting the quit message. This is what lets RunSaver return without building a scene.
        host.errors.EnterErrorState(E_FAIL);
        EXPECT_EQ(host.RunSaver(), S_OK);
        EXPECT_EQ(host.passwordCheck.platformIs9x, c.platform9x ? TRUE : FALSE);
        EXPECT_EQ(host.passwordCheck.passwordModule != nullptr, c.expectModule);
        // The entry must be exactly the registered function, or null whenever the module is not
        // loaded.
        EXPECT_EQ(host.passwordCheck.passwordCheckEntry, c.expectModule ? &VerifyPassword : nullptr);
    }
}

TEST_F(PasswordTest, NewPasswordCallsTheSystemDialogWithTheParentWindow) {
    wintest::RegisterModule("MPR.DLL", {{"PwdChangePasswordA", AsExport(ChangePassword)}});
    SaverHost host;
    host.runMode = RunMode::NewPassword;
    // An arbitrary handle value, not a real window: it is only passed through to ChangePassword
    // and compared there.
    host.parentWindow = reinterpret_cast<HWND>(UINT_PTR{55});
    // Goes through Run and not AskNewPassword, so the choice made from runMode is tested too.
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(passwordChange.calls, 1);
    EXPECT_EQ(passwordChange.keyName, "SCRSAVE");
    EXPECT_EQ(passwordChange.parent, host.parentWindow);
    EXPECT_EQ(passwordChange.reserved1, 0u);
    EXPECT_EQ(passwordChange.reserved2, 0u);
}

TEST_F(PasswordTest, NewPasswordWithoutModuleOrEntryDoesNothing) {
    SaverHost host;
    // The first call finds no MPR.DLL registered; the second, below, finds the module but not the
    // export it needs. Both must return quietly, with no call and no message box.
    host.AskNewPassword();
    wintest::RegisterModule("MPR.DLL", {{"SomethingElse", AsExport(ChangePassword)}});
    host.AskNewPassword();
    EXPECT_EQ(passwordChange.calls, 0);
    EXPECT_TRUE(wintest::RecordedMessageBoxes().empty());
}

}  // namespace
