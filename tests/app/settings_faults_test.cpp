// The settings with the real store under real faults: the process killed at random points while
// the sheet's OK writes over and over, a full file system, and a settings folder that is read-only or is not a
// folder. The file systems are small tmpfs mounts of the test's own, so those cases need root
// (they are skipped without it).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "app/jellyfish_app.h"
#include "app/settings_sheet.h"
#include "platform/win32/dialog_testing.h"
#include "platform/win32/testing.h"
#include "tests/app/settings_registry.h"
#include "resource_ids.h"

using driftglow::app::JellyfishApp;

namespace {

namespace testing = driftglow::win32::testing;
namespace fs = std::filesystem;

struct Values {
    unsigned glow, jellyfish, light, particles;
    bool operator==(const Values&) const = default;
};
constexpr Values kOld{1, 3, 40, 1500};
constexpr Values kNew{0, 6, 70, 8000};

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Values Stored(JellyfishApp& app) { return {app.glow, app.jellyfishCount, app.backgroundLight, app.particleCount}; }

// The sheet as a person changes every value of both pages to `values` and presses OK. The glow
// box is clicked, so it flips: the sheet must open on the other set of values.
void ScriptValuesAndOk(const Values& values) {
    testing::ScriptModal([values](HWND sheet) {
        const HWND first = testing::SheetPage(sheet, 0);
        testing::Click(first, resource_id::GlowBox);
        testing::MoveTrackbar(first, resource_id::JellyfishTrackbar, static_cast<LONG>(values.jellyfish));
        testing::ShowSheetPage(sheet, 1);
        const HWND sea = testing::SheetPage(sheet, 1);
        testing::MoveTrackbar(sea, resource_id::LightTrackbar, static_cast<LONG>(values.light));
        testing::MoveTrackbar(sea, resource_id::ParticleTrackbar, static_cast<LONG>(values.particles));
        testing::Click(sheet, IDOK);
    });
}

// kOld stored through the application's own writers.
void StoreOld() {
    auto app = std::make_unique<JellyfishApp>();
    app->glow = kOld.glow;
    app->jellyfishCount = kOld.jellyfish;
    app->backgroundLight = kOld.light;
    app->particleCount = kOld.particles;
    ASSERT_TRUE(app->SaveGeneralSettings());
    ASSERT_TRUE(app->SaveSeaSettings());
}

class SettingsFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("DRIFTGLOW_DISPLAY", "headless", 1);
        testing::ResetDialogs();
        testing::ClearMessageBoxes();
    }
    void TearDown() override {
        testing::ResetDialogs();
        if (mounted_) umount2(Folder().c_str(), MNT_DETACH);
    }

    fs::path Folder() const { return fs::path(settings_.ConfigFolder()) / "driftglow"; }
    fs::path File() const { return Folder() / "current_user.reg"; }

    // A tmpfs of `kilobytes` as the settings folder; false (and the test is skipped) without root.
    bool MountSmallFileSystem(unsigned kilobytes) {
        fs::create_directories(Folder());
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
        if (geteuid() != 0 || mount("tmpfs", Folder().c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
        mounted_ = true;
        return true;
    }
    bool MakeReadOnly() { return mount(nullptr, Folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

    // The sheet opened on a fresh application after LoadSettings, changed and confirmed; what the
    // application loaded, the boxes it showed and what it said on stderr.
    struct SheetRun {
        Values loaded;
        Values after;
        std::vector<testing::RecordedMessageBox> boxes;
        std::string said;
    };
    SheetRun RunSheet() {
        SheetRun run;
        ::testing::internal::CaptureStderr();
        auto app = std::make_unique<JellyfishApp>();
        app->LoadSettings();
        run.loaded = Stored(*app);
        ScriptValuesAndOk(kNew);
        app->settingsSheet.Open(nullptr, 0);
        run.after = Stored(*app);
        run.said = ::testing::internal::GetCapturedStderr();
        run.boxes = testing::RecordedMessageBoxes();
        return run;
    }

    PrivateSettings settings_;
    bool mounted_ = false;
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

void ExpectOneUnsavedBox(const std::vector<testing::RecordedMessageBox>& boxes) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("could not be saved"), std::string::npos) << boxes[0].text;
}

// A child that loads kOld and then confirms the sheet over and over, with kNew and kOld in turn,
// writing a byte to `done` after each confirmation.
[[noreturn]] void ConfirmTheSheetInALoop(int done) {
    auto app = std::make_unique<JellyfishApp>();
    app->LoadSettings();
    for (bool toNew = true;; toNew = !toNew) {
        ScriptValuesAndOk(toNew ? kNew : kOld);
        app->settingsSheet.Open(nullptr, 0);
        const char confirmed = 1;
        if (write(done, &confirmed, 1) != 1) _exit(1);
    }
}

// A child confirming the sheet in a loop; reads its confirmations.
class LoopingChild {
public:
    LoopingChild() {
        if (pipe(fds_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds_[0]);
            ConfirmTheSheetInALoop(fds_[1]);
        }
        close(fds_[1]);
    }
    ~LoopingChild() {
        Kill();
        close(fds_[0]);
    }
    bool Started() const { return pid_ > 0; }
    // Waits for the next confirmation; false when the child ended instead.
    bool NextConfirmation() {
        char byte = 0;
        return read(fds_[0], &byte, 1) == 1;
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    int fds_[2] = {-1, -1};
    pid_t pid_ = 0;
};

// Kills at random moments of the loop's steady state, so they fall inside the writes as well as
// between them: each leaves a whole file of the old or the new values, and both are seen.
TEST_F(SettingsFaultsTest, AKillAnywhereInTheSheetsWritesLeavesAWholeFileOfOldOrNewValues) {
    ASSERT_NO_FATAL_FAILURE(StoreOld());
    // The length of one confirmation, from a child's first eight.
    std::chrono::microseconds confirmation{};
    {
        LoopingChild child;
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(child.NextConfirmation());
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(child.NextConfirmation());
        confirmation =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started) / 8;
    }

    std::mt19937 random(18);
    std::uniform_int_distribution<long> delay(0, 2 * confirmation.count());
    int oldSeen = 0, newSeen = 0, cutInsideAWrite = 0;
    for (int run = 0; run < 100; ++run) {
        ASSERT_NO_FATAL_FAILURE(StoreOld());
        fs::remove(File().string() + ".tmp");
        {
            LoopingChild child;
            ASSERT_TRUE(child.Started());
            ASSERT_TRUE(child.NextConfirmation()) << "run " << run;
            usleep(static_cast<useconds_t>(delay(random)));
        }
        cutInsideAWrite += fs::exists(File().string() + ".tmp");
        const std::string text = ReadFile(File());
        ASSERT_FALSE(text.empty()) << "run " << run;
        ASSERT_TRUE(testing::IsWholeRegistryFile(text)) << "run " << run << ": a torn file\n" << text;
        auto reader = std::make_unique<JellyfishApp>();
        reader->LoadSettings();
        const Values stored = Stored(*reader);
        EXPECT_TRUE(stored == kOld || stored == kNew)
            << "run " << run << ": glow " << stored.glow << ", jellyfish " << stored.jellyfish << ", light "
            << stored.light << ", particles " << stored.particles;
        oldSeen += stored == kOld;
        newSeen += stored == kNew;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder())) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
    }
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    EXPECT_GT(cutInsideAWrite, 0) << "no kill fell between a new file's creation and its rename";
    std::printf("kills: %d left the old settings, %d the new, %d cut a write short; one confirmation takes %lld us\n",
                oldSeen, newSeen, cutInsideAWrite, static_cast<long long>(confirmation.count()));
}

TEST_F(SettingsFaultsTest, AFullFileSystemKeepsTheOldSettingsAndSaysSo) {
    if (!MountSmallFileSystem(64)) GTEST_SKIP() << "needs root to mount a tmpfs";
    ASSERT_NO_FATAL_FAILURE(StoreOld());
    const std::string before = ReadFile(File());
    {
        // Fill what is left.
        std::ofstream filler(Folder() / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {}
    }
    const SheetRun run = RunSheet();
    EXPECT_EQ(run.loaded, kOld);
    EXPECT_EQ(run.after, kNew) << "the new settings apply to this run";
    ExpectOneUnsavedBox(run.boxes);
    EXPECT_EQ(Count(run.said, "could not be saved in " + Folder().string() + ": No space left on device"), 1u)
        << run.said;
    EXPECT_EQ(ReadFile(File()), before);
    EXPECT_FALSE(fs::exists(Folder() / "current_user.reg.tmp"));

    auto reloaded = std::make_unique<JellyfishApp>();
    reloaded->LoadSettings();
    EXPECT_EQ(Stored(*reloaded), kOld);
}

TEST_F(SettingsFaultsTest, AReadOnlyFolderGivesDefaultsWithoutAFileAndKeepsAFileThatIsThere) {
    if (!MountSmallFileSystem(64)) GTEST_SKIP() << "needs root to mount a tmpfs";
    ASSERT_TRUE(MakeReadOnly());
    const Values defaults = Stored(*std::make_unique<JellyfishApp>());
    SheetRun run = RunSheet();
    EXPECT_EQ(run.loaded, defaults);
    EXPECT_EQ(Count(run.said, "could not be saved in " + Folder().string() + ": Read-only file system"), 1u)
        << run.said;
    ExpectOneUnsavedBox(run.boxes);
    EXPECT_FALSE(fs::exists(File()));

    // Settings stored before the folder became read-only are read, and stay as they were.
    ASSERT_EQ(mount(nullptr, Folder().c_str(), nullptr, MS_REMOUNT, nullptr), 0);
    ASSERT_NO_FATAL_FAILURE(StoreOld());
    const std::string before = ReadFile(File());
    ASSERT_TRUE(MakeReadOnly());
    testing::ClearMessageBoxes();
    run = RunSheet();
    EXPECT_EQ(run.loaded, kOld);
    ExpectOneUnsavedBox(run.boxes);
    EXPECT_EQ(ReadFile(File()), before);
}

TEST_F(SettingsFaultsTest, ASettingsFolderThatIsAFileGivesDefaultsAndSaysWhyOnce) {
    fs::create_directories(Folder().parent_path());
    { std::ofstream(Folder()) << "not a folder\n"; }
    const Values defaults = Stored(*std::make_unique<JellyfishApp>());
    ::testing::internal::CaptureStderr();
    for (int start = 0; start < 3; ++start) {
        auto app = std::make_unique<JellyfishApp>();
        app->LoadSettings();
        EXPECT_EQ(Stored(*app), defaults);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(said, File().string() + " could not be read; Not a directory"), 1u) << said;
    const SheetRun run = RunSheet();
    ExpectOneUnsavedBox(run.boxes);
    EXPECT_EQ(ReadFile(Folder()), "not a folder\n");
}

}  // namespace
