// The screen-saver command-line grammar: run mode and window number for every switch form.
#include <gtest/gtest.h>

#include "host/saver_host.h"

using driftglow::host::RunMode;
using driftglow::host::SaverHost;

namespace {

struct CommandLineCase {
    const char* line;
    RunMode mode;
    UINT_PTR parentWindow;  // 0: none
};

const CommandLineCase kCases[] = {
    // The program name is skipped whole: quoted (blanks and dashes inside), or to its first blank.
    {"\"C:\\Program Files\\Deep-Sea -s Savers\\driftglow.scr\"", RunMode::Configure, 0},
    {"\"C:\\Program Files\\Deep-Sea -s Savers\\driftglow.scr\" /p 77", RunMode::Preview, 77},
    {"\"C:\\Deep-Sea /t saver.scr", RunMode::Configure, 0},
    {"C:\\deep-sea\\driftglow.scr", RunMode::Configure, 0},
    {"C:\\deep-sea\\driftglow.scr /s", RunMode::FullScreen, 0},
    // After the name a dash anywhere counts as a switch, also inside a later argument.
    {"driftglow.scr notes-p5.txt", RunMode::Preview, 5},
    {"driftglow.scr my-test", RunMode::Windowed, 0},
    {"", RunMode::Configure, 0},
    {"driftglow.scr", RunMode::Configure, 0},
    {"driftglow.scr /c", RunMode::Configure, 0},
    {"driftglow.scr /C:1234", RunMode::Configure, 1234},
    {"driftglow.scr /p 1234", RunMode::Preview, 1234},
    {"driftglow.scr /P1234", RunMode::Preview, 1234},
    {"driftglow.scr /p:1234", RunMode::Preview, 1234},
    {"driftglow.scr /p", RunMode::Preview, 0},
    {"driftglow.scr /p 12x34", RunMode::Preview, 12},
    {"driftglow.scr /p 99999999999", RunMode::Preview, 0},
    {"driftglow.scr -s", RunMode::FullScreen, 0},
    {"driftglow.scr /s", RunMode::FullScreen, 0},
    {"driftglow.scr /S", RunMode::FullScreen, 0},
    {"driftglow.scr /x", RunMode::FullScreen, 0},
    {"driftglow.scr /", RunMode::FullScreen, 0},
    {"driftglow.scr /s 1234", RunMode::FullScreen, 0},
    {"driftglow.scr /t", RunMode::Windowed, 0},
    {"driftglow.scr /T 1234", RunMode::Windowed, 0},
    {"driftglow.scr /a 55", RunMode::NewPassword, 55},
    {"driftglow.scr /A", RunMode::NewPassword, 0},
    // Only the first switch counts.
    {"driftglow.scr /s /c 12", RunMode::FullScreen, 0},
    {"driftglow.scr /c 12 /s", RunMode::Configure, 12},
};

TEST(CommandLine, ModeAndWindowNumber) {
    for (const CommandLineCase& c : kCases) {
        SCOPED_TRACE(c.line);
        SaverHost host;
        host.parentWindow = reinterpret_cast<HWND>(UINT_PTR{999});  // must be reset by every line
        EXPECT_EQ(host.ReadCommandLine(c.line), c.mode);
        EXPECT_EQ(reinterpret_cast<UINT_PTR>(host.parentWindow), c.parentWindow);
    }
}

}  // namespace
