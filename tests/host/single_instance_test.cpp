// One full-screen, windowed or password instance at a time: the built saver is started while
// another one runs. The children run headless with private runtime and settings folders; every
// wait is bounded, and the first instance is ended at the end.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/single_instance.h"
#include "platform/win32/testing.h"
#include "recording_host.h"
#include "scoped_test_state.h"

extern char** environ;

namespace {

namespace wintest = driftglow::win32::testing;

constexpr int kPollMilliseconds = 20;
constexpr int kBoundMilliseconds = 30000;
// How long a second instance that runs normally must stay up: the single-instance path ends
// within milliseconds.
constexpr int kStaysUpMilliseconds = 1500;

// A child process of the built saver.
class Saver {
public:
    explicit Saver(std::vector<std::string> arguments) {
        std::vector<std::string> argv{DRIFTGLOW_EXECUTABLE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> pointers;
        for (std::string& argument : argv) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        started_ = posix_spawn(&pid_, DRIFTGLOW_EXECUTABLE, nullptr, nullptr, pointers.data(), environ) == 0;
    }
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
    ~Saver() {
        if (Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
        }
    }

    bool Started() const { return started_; }

    bool Running() {
        if (!started_ || exited_) return false;
        if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
        return !exited_;
    }

    // Waits at most `milliseconds` for the end; true when the process has ended.
    bool WaitForEnd(int milliseconds) {
        for (int waited = 0; Running() && waited < milliseconds; waited += kPollMilliseconds) {
            usleep(kPollMilliseconds * 1000);
        }
        return !Running();
    }

    // Ends the process: SIGTERM, then SIGKILL if it does not end within the bound.
    void Stop() {
        if (!Running()) return;
        kill(pid_, SIGTERM);
        if (!WaitForEnd(kBoundMilliseconds)) {
            kill(pid_, SIGKILL);
            WaitForEnd(kBoundMilliseconds);
        }
    }

    bool ExitedWithCode(int code) const { return exited_ && WIFEXITED(status_) && WEXITSTATUS(status_) == code; }

private:
    pid_t pid_ = 0;
    int status_ = 0;
    bool started_ = false;
    bool exited_ = false;
};

// True once some process holds the instance event. Taking the name ourselves when it is free
// lets it go again at once, since the name is released when its holder closes it.
bool InstanceEventHeld() {
    SetLastError(ERROR_SUCCESS);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, kSaverInstanceEventName);
    const bool held = GetLastError() == ERROR_ALREADY_EXISTS;
    if (event != nullptr) CloseHandle(event);
    return held;
}

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Made());
        wintest::Reset();
    }
    void TearDown() override { wintest::Reset(); }

    // Starts `driftglow /s` and waits until it holds the instance event.
    static void StartFirstInstance(Saver& first) {
        ASSERT_TRUE(first.Started());
        for (int waited = 0; !InstanceEventHeld(); waited += kPollMilliseconds) {
            ASSERT_TRUE(first.Running()) << "the first instance ended before taking the instance event";
            ASSERT_LT(waited, kBoundMilliseconds) << "the first instance never took the instance event";
            usleep(kPollMilliseconds * 1000);
        }
    }

private:
    // The children inherit these.
    TempFolder folder_;
    ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", folder_.Sub("runtime")};
    ScopedEnvironment config_{"XDG_CONFIG_HOME", folder_.Sub("config")};
    ScopedEnvironment display_{"DRIFTGLOW_DISPLAY", "headless"};
};

TEST_F(SingleInstanceTest, SecondFullScreenWindowedOrPasswordInstanceEndsAtOnceWithZero) {
    Saver first({"/s"});
    StartFirstInstance(first);

    for (const char* mode : {"/s", "-S", "/t", "/a 12"}) {
        SCOPED_TRACE(mode);
        Saver second({mode});
        ASSERT_TRUE(second.Started());
        EXPECT_TRUE(second.WaitForEnd(kBoundMilliseconds));
        EXPECT_TRUE(second.ExitedWithCode(0));
    }
    EXPECT_TRUE(first.Running());

    // A quit request ends the saver cleanly.
    first.Stop();
    EXPECT_TRUE(first.ExitedWithCode(0));
}

TEST_F(SingleInstanceTest, SecondPreviewRunsNormally) {
    Saver first({"/s"});
    StartFirstInstance(first);

    Saver preview({"/p", "1234"});
    ASSERT_TRUE(preview.Started());
    EXPECT_FALSE(preview.WaitForEnd(kStaysUpMilliseconds)) << "the preview ended as a second instance would";
    preview.Stop();
    first.Stop();
}

// In this process, while the child holds the event: Configure and Preview go through the whole
// start-up; FullScreen, Windowed and NewPassword stop before anything else happens.
TEST_F(SingleInstanceTest, OnlyFullScreenWindowedAndPasswordModesCheckForASecondInstance) {
    Saver first({"/s"});
    StartFirstInstance(first);

    struct ModeCase {
        const char* line;
        HRESULT result;
        bool startedUp;
    };
    const ModeCase cases[] = {
        {"driftglow.scr /c", S_OK, true},   {"driftglow.scr", S_OK, true},   {"driftglow.scr /p 1234", S_OK, true},
        {"driftglow.scr /s", E_FAIL, false}, {"driftglow.scr /t", E_FAIL, false}, {"driftglow.scr /a", E_FAIL, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.line);
        wintest::SetCommandLine(c.line);
        RecordingHost host;
        EXPECT_EQ(host.Initialize(nullptr), c.result);
        EXPECT_EQ(host.Count("OnDirect3DCreated"), c.startedUp ? 1 : 0);
        EXPECT_EQ(host.direct3D != nullptr, c.startedUp);
    }
    EXPECT_TRUE(first.Running());
    first.Stop();
    // A refused claim keeps nothing: with the first instance gone the name is free.
    EXPECT_FALSE(InstanceEventHeld());
}

}  // namespace
