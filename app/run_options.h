// The saver's own command-line options, read beside the Windows switches (/s, /t, /p <window>,
// /c, /a), which keep their meaning and are handed to the host untouched:
//   hack mode, as X11 screen-saver daemons and lockers start their savers: --root draws into the
//   window that XSCREENSAVER_WINDOW names, or else into the root window; --window-id ID into that
//   window (hexadecimal 0x... or decimal); no switch at all while XSCREENSAVER_WINDOW is set is
//   the same as --root;
//   settings for this run only, never written back: one option for each setting of the
//   settings table (--jellyfish N, --particles N, --light PERCENT, --glow and --no-glow), and
//   --fps, --frame literal|fast;
//   --every-screen, with /s only: every monitor with a usable adapter draws, as the per-screen
//   settings say, instead of the best one alone; ignored with a note in hack mode, which draws
//   into one window, and refused with the other switches;
//   --help and --version.
// Every option may be spelt with one dash or two (-root, --root), as X11 screen-saver hacks take
// them from daemons and lockers; a single-dash word that is neither an option nor a Windows switch
// ("-s", "-c:99") is refused. A value may also follow its option after '='. A refused command
// line, and a hack window that does not exist, exit with code 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_table.h"

namespace driftglow::app {

// Settings that override the stored ones for one run (a check box's value is BST_CHECKED or
// BST_UNCHECKED), and the run's other choices.
struct SettingOverrides : SettingFields<std::optional<unsigned>> {
    bool showFrameStats = false;
    // --frame fast (true) or --frame literal (false); unset, software renderers draw fast.
    std::optional<bool> fastFrame;
};

enum class HackTarget {
    None,         // a Windows run mode
    RootWindow,   // the whole screen
    GivenWindow,  // the window hackWindow
};

struct RunOptions {
    enum class Action { Run, PrintHelp, PrintVersion, Refuse };
    Action action = Action::Run;
    std::string problem;                // why the command line was refused, one line
    std::vector<std::string> switches;  // the Windows switches and their arguments, in order
    HackTarget hackTarget = HackTarget::None;
    std::uint32_t hackWindow = 0;       // for RootWindow, set by FindHackWindow
    const char* hackWindowOrigin = "";  // what named hackWindow: "--window-id" or "XSCREENSAVER_WINDOW"
    SettingOverrides overrides;
    bool everyScreen = false;  // /s draws on every monitor, not on the best one alone
    std::string note;          // said on stderr when the saver runs, e.g. an option it ignores
};

constexpr int kRefusedCommandLineExitCode = 2;

// Reads the arguments after the program name; xscreensaverWindow is the value of the environment
// variable XSCREENSAVER_WINDOW, or NULL when it is not set.
RunOptions ParseRunOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow);

// Reads a setting's option (app/settings_table.h) into `overrides`: `argument` spelt with two
// dashes, a number's value after '=' or in the next argument (`index` then passes it). Refused
// says why in `problem`, one line.
enum class SettingOptionRead { NotASetting, Read, Refused };
SettingOptionRead ReadSettingOption(const std::string& argument, const std::vector<std::string>& arguments,
                                    std::size_t& index, SettingFields<std::optional<unsigned>>& overrides,
                                    std::string& problem);

// The text of --help.
std::string RunOptionsHelp();

// A window id in hexadecimal (0x...) or decimal, from 1 to 0xFFFFFFFF; nothing otherwise.
std::optional<std::uint32_t> ParseWindowId(const std::string& text);

// Hack mode on the display: the root window becomes the desktop window's id, and a given window
// that does not exist refuses the command line. On a display without windows of other programs
// (no desktop window: Wayland) hack mode and the preview switch are refused. Nothing for the
// other modes.
void FindHackWindow(RunOptions& options);

// The options of this process (its arguments after the program name, and XSCREENSAVER_WINDOW),
// with the hack window found on the display.
RunOptions ReadProcessRunOptions();

// For a command line that is not run: prints the help or the version on stdout, or the problem
// on stderr, and returns the exit code.
int AnswerWithoutRunning(const RunOptions& options);

// The command line the host reads its run mode from: the program name and the Windows
// switches; in hack mode, the preview switch with the window to draw into.
std::string HostCommandLine(const RunOptions& options);

}  // namespace driftglow::app
