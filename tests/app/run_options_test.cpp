// The saver's own options: accepted command lines and what they set, hack-mode targets from the
// options and from XSCREENSAVER_WINDOW, refused command lines with their messages, and the hack
// window found on the (headless) display: the root window, a window that exists, one that does not.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/run_options.h"
#include "platform/display/testing.h"
#include "platform/win32/windows.h"

using driftglow::app::FindHackWindow;
using driftglow::app::HackTarget;
using driftglow::app::HostCommandLine;
using driftglow::app::ParseRunOptions;
using driftglow::app::RunOptions;
using driftglow::app::RunOptionsHelp;
using driftglow::app::SettingOverrides;

namespace {

using Args = std::vector<std::string>;

TEST(RunOptionsTest, SettingOverrides) {
    struct Case {
        Args arguments;
        // An empty optional means the option was not given, which differs from a given zero:
        // "--jellyfish 0" must yield 0, not nothing.
        std::optional<unsigned> jellyfish, particles, light, glow;
        bool fps;
    };
    // A value may follow as its own argument or after an equals sign. When an option is repeated
    // the last one wins, so 2 then 5 gives 5, and "--no-glow" after "--glow" gives 0. The values
    // 0, 8, 10000 and 100 are the ends of the accepted ranges.
    const Case cases[] = {
        {{}, {}, {}, {}, {}, false},
        {{"--jellyfish", "0"}, 0u, {}, {}, {}, false},
        {{"--jellyfish", "8", "--particles", "10000", "--light", "100"}, 8u, 10000u, 100u, {}, false},
        {{"--jellyfish=3", "--particles=0", "--light=0"}, 3u, 0u, 0u, {}, false},
        {{"--glow"}, {}, {}, {}, 1u, false},
        {{"--glow", "--no-glow"}, {}, {}, {}, 0u, false},
        {{"--fps", "--jellyfish", "2", "--jellyfish", "5"}, 5u, {}, {}, {}, true},
        // One dash, as X11 hacks take their options.
        {{"-jellyfish", "4", "-particles=5000", "-light", "7", "-no-glow", "-fps"}, 4u, 5000u, 7u, 0u, true},
        {{"-glow", "--jellyfish=1"}, 1u, {}, {}, 1u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // The second argument is the value of XSCREENSAVER_WINDOW, and null means that it is
        // unset. Passing it in keeps the tests independent of the real environment.
        const RunOptions options = ParseRunOptions(c.arguments, nullptr);
        // The assertion prints the parser's message, so an unexpected refusal explains itself.
        ASSERT_EQ(options.action, RunOptions::Action::Run) << options.problem;
        EXPECT_EQ(options.overrides.jellyfishCount, c.jellyfish);
        EXPECT_EQ(options.overrides.particleCount, c.particles);
        EXPECT_EQ(options.overrides.backgroundLight, c.light);
        EXPECT_EQ(options.overrides.glow, c.glow);
        EXPECT_EQ(options.overrides.showFrameStats, c.fps);
        // Setting options alone do not select hack mode; that takes a window option or the
        // variable.
        EXPECT_EQ(options.hackTarget, HackTarget::None);
    }
}

TEST(RunOptionsTest, WindowsSwitchesPassThroughWithOverrides) {
    struct Case {
        Args arguments;
        const char* variable;
        // What should be left for the host: the arguments in their order with the saver's own
        // options and their values taken out.
        Args switches;
    };
    // The window number after "/p" is kept as a separate argument, while the 4 after "--jellyfish"
    // goes away with its option. Spelling is preserved, both the dash and the capital letter. A
    // dash word such as "-t" is a switch while "-fps" is an option, so the two kinds can be mixed
    // in one line.
    const Case cases[] = {
        {{"/s"}, nullptr, {"/s"}},
        {{"/p", "1234"}, nullptr, {"/p", "1234"}},
        {{"-c:99"}, nullptr, {"-c:99"}},
        {{"/t", "--jellyfish", "4"}, nullptr, {"/t"}},
        {{"--light", "50", "/s"}, nullptr, {"/s"}},
        // A switch keeps its meaning while the daemon's variable is set.
        {{"/s"}, "0x400001", {"/s"}},
        {{"/c"}, "", {"/c"}},
        // Windows switches begin with a dash as well, and may carry their window number.
        {{"-s"}, nullptr, {"-s"}},
        {{"-S"}, nullptr, {"-S"}},
        {{"-x"}, nullptr, {"-x"}},
        {{"-P1234"}, nullptr, {"-P1234"}},
        {{"-p", "1234", "-jellyfish", "2"}, nullptr, {"-p", "1234"}},
        {{"-t", "-fps"}, nullptr, {"-t"}},
        {{"/s"}, nullptr, {"/s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const RunOptions options = ParseRunOptions(c.arguments, c.variable);
        ASSERT_EQ(options.action, RunOptions::Action::Run) << options.problem;
        EXPECT_EQ(options.switches, c.switches);
        // This matters most for the cases with a variable: a switch on the command line keeps the
        // saver out of hack mode.
        EXPECT_EQ(options.hackTarget, HackTarget::None);
    }
}

TEST(RunOptionsTest, HackTargets) {
    struct Case {
        Args arguments;
        const char* variable;
        HackTarget target;
        // Zero goes with the root window: parsing only notes the wish, and the actual window is
        // looked up later by FindHackWindow.
        std::uint32_t window;
    };
    // Hexadecimal, with either case of the prefix, and decimal name the same windows: 0x1a00005 is
    // 27262981 and 0x400001 is 4194305. An empty variable counts as unset, so "--root" then means
    // the root window, while a filled one turns it into the given window. The variable alone is
    // enough to select hack mode. 0xffffffff is the largest id accepted. With "--window-id" the
    // variable is not even checked, so "junk" does no harm there.
    const Case cases[] = {
        {{"--root"}, nullptr, HackTarget::RootWindow, 0},
        {{"--root"}, "", HackTarget::RootWindow, 0},
        {{"--root"}, "0x1a00005", HackTarget::GivenWindow, 0x1a00005},
        {{"--root"}, "27262981", HackTarget::GivenWindow, 27262981},
        {{"--root", "--jellyfish", "2"}, "0X1A00005", HackTarget::GivenWindow, 0x1a00005},
        {{}, "0x1a00005", HackTarget::GivenWindow, 0x1a00005},
        {{}, "4194305", HackTarget::GivenWindow, 4194305},
        {{"--fps"}, "4194305", HackTarget::GivenWindow, 4194305},
        {{"--window-id", "0x2e00003"}, nullptr, HackTarget::GivenWindow, 0x2e00003},
        {{"--window-id", "48234499"}, nullptr, HackTarget::GivenWindow, 48234499},
        {{"--window-id=0xffffffff"}, nullptr, HackTarget::GivenWindow, 0xffffffff},
        // The given window wins over the daemon's variable.
        {{"--window-id", "77"}, "0x1a00005", HackTarget::GivenWindow, 77},
        {{"--window-id", "77"}, "junk", HackTarget::GivenWindow, 77},
        // As xsecurelock and xscreensaver start their savers.
        {{"-root"}, "27262981", HackTarget::GivenWindow, 27262981},
        {{"-root"}, nullptr, HackTarget::RootWindow, 0},
        {{"-root", "-jellyfish", "3", "-particles", "4000"}, "0x400001", HackTarget::GivenWindow, 0x400001},
        {{"-window-id", "0x2e00003"}, nullptr, HackTarget::GivenWindow, 0x2e00003},
        {{"-window-id=48234499", "-fps"}, nullptr, HackTarget::GivenWindow, 48234499},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) +
                     " XSCREENSAVER_WINDOW=" + (c.variable ? c.variable : "(unset)"));
        const RunOptions options = ParseRunOptions(c.arguments, c.variable);
        ASSERT_EQ(options.action, RunOptions::Action::Run) << options.problem;
        EXPECT_EQ(options.hackTarget, c.target);
        EXPECT_EQ(options.hackWindow, c.window);
        // Hack mode leaves the switch list empty; the "/p" the host needs is added when its
        // command line is built.
        EXPECT_TRUE(options.switches.empty());
    }
}

TEST(RunOptionsTest, TheHostReadsTheSwitchesOrThePreviewOfTheHackWindow) {
    struct Case {
        Args arguments;
        const char* variable;
        const char* line;
    };
    // The line starts with the program name, followed either by the remaining switches joined with
    // spaces or, in hack mode, by "/p" and the window id. The id is written in decimal however it
    // was given, so "0x10" becomes 16. The saver's own options do not appear, since they travel in
    // the overrides.
    const Case cases[] = {
        {{}, nullptr, "driftglow"},
        {{"--jellyfish", "3", "/s"}, nullptr, "driftglow /s"},
        {{"/p", "1234", "--fps"}, nullptr, "driftglow /p 1234"},
        {{"/c:7"}, nullptr, "driftglow /c:7"},
        {{"--window-id", "0x1a00005"}, nullptr, "driftglow /p 27262981"},
        {{"--root", "--light", "40"}, "0x10", "driftglow /p 16"},
        {{}, "4194305", "driftglow /p 4194305"},
        {{"-root"}, "4194305", "driftglow /p 4194305"},
        {{"-c:7", "-light", "3"}, nullptr, "driftglow -c:7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const RunOptions options = ParseRunOptions(c.arguments, c.variable);
        ASSERT_EQ(options.action, RunOptions::Action::Run) << options.problem;
        // The comparison is exact, so a stray space at the end would fail, also for the bare
        // program name.
        EXPECT_EQ(HostCommandLine(options), c.line);
    }
}

TEST(RunOptionsTest, HelpAndVersionWinOverEverythingAfterThem) {
    // Parsing ends at the help option, so the unknown word behind it is not refused. A switch in
    // front, as in the next check, does not prevent the version from being printed either.
    EXPECT_EQ(ParseRunOptions({"--help", "--bogus"}, nullptr).action, RunOptions::Action::PrintHelp);
    EXPECT_EQ(ParseRunOptions({"/s", "--version"}, nullptr).action, RunOptions::Action::PrintVersion);
    EXPECT_EQ(ParseRunOptions({"-help"}, nullptr).action, RunOptions::Action::PrintHelp);
    EXPECT_EQ(ParseRunOptions({"-version"}, nullptr).action, RunOptions::Action::PrintVersion);
    // The help must name each switch, option and the variable. An option added to the parser
    // should be added to this list as well.
    const std::string help = RunOptionsHelp();
    for (const char* item :
         {"/s", "/t", "/p", "/c", "/a", "--root", "--window-id", "XSCREENSAVER_WINDOW", "--jellyfish", "--particles",
          "--light", "--glow", "--no-glow", "--fps", "--every-screen", "--help", "--version"})
        EXPECT_NE(help.find(item), std::string::npos) << item;
}

TEST(RunOptionsTest, RefusedCommandLines) {
    struct Case {
        Args arguments;
        const char* variable;
        // The full message is compared, so rewording one in the parser means changing it here too.
        const char* problem;
    };
    // A number that is too large is told apart from a word that is no number: 9 is out of range,
    // "2.5" is not whole. The 23-digit value is also reported as out of range, with its digits
    // intact, so it must not wrap around. "-1" is taken as the value and refused as such, while
    // "--fps" in that place is recognised as an option and leaves the value missing. An id must be
    // nonzero and fit 32 bits, so 0x100000000 is one too many. Messages use the double-dash name
    // even when one dash was typed.
    const Case cases[] = {
        {{"--jellyfish", "9"}, nullptr, "--jellyfish: 9 is out of range (0 to 8)"},
        {{"--jellyfish", "-1"}, nullptr, "--jellyfish: \"-1\" is not a whole number (0 to 8)"},
        {{"--jellyfish", "2.5"}, nullptr, "--jellyfish: \"2.5\" is not a whole number (0 to 8)"},
        {{"--jellyfish", " 3"}, nullptr, "--jellyfish: \" 3\" is not a whole number (0 to 8)"},
        {{"--jellyfish="}, nullptr, "--jellyfish: \"\" is not a whole number (0 to 8)"},
        {{"--jellyfish"}, nullptr, "--jellyfish needs a value (0 to 8)"},
        {{"--jellyfish", "--fps"}, nullptr, "--jellyfish needs a value (0 to 8)"},
        {{"--particles", "10001"}, nullptr, "--particles: 10001 is out of range (0 to 10000)"},
        {{"--particles", "99999999999999999999999"},
         nullptr,
         "--particles: 99999999999999999999999 is out of range (0 to 10000)"},
        {{"--particles", "lots"}, nullptr, "--particles: \"lots\" is not a whole number (0 to 10000)"},
        {{"--light", "101"}, nullptr, "--light: 101 is out of range (0 to 100)"},
        {{"--light", "50%"}, nullptr, "--light: \"50%\" is not a whole number (0 to 100)"},
        {{"--window-id"}, nullptr, "--window-id needs a window id (hexadecimal 0x... or decimal)"},
        {{"--window-id", "--root"}, nullptr, "--window-id needs a window id (hexadecimal 0x... or decimal)"},
        {{"--window-id", "0x"}, nullptr, "--window-id: \"0x\" is not a window id (hexadecimal 0x... or decimal)"},
        {{"--window-id", "0"}, nullptr, "--window-id: \"0\" is not a window id (hexadecimal 0x... or decimal)"},
        {{"--window-id", "0x100000000"},
         nullptr,
         "--window-id: \"0x100000000\" is not a window id (hexadecimal 0x... or decimal)"},
        {{"--window-id", "12abc"}, nullptr, "--window-id: \"12abc\" is not a window id (hexadecimal 0x... or decimal)"},
        {{"--root", "--window-id", "0x10"}, nullptr, "--root and --window-id cannot be used together"},
        {{"--window-id", "0x10", "--root"}, nullptr, "--root and --window-id cannot be used together"},
        {{"--root", "/s"}, nullptr, "--root and --window-id cannot be used with the Windows switch /s"},
        {{"/p", "5", "--window-id", "9"}, nullptr, "--root and --window-id cannot be used with the Windows switch /p"},
        {{"--root"}, "window", "XSCREENSAVER_WINDOW=\"window\" is not a window id (hexadecimal 0x... or decimal)"},
        {{}, "0x", "XSCREENSAVER_WINDOW=\"0x\" is not a window id (hexadecimal 0x... or decimal)"},
        {{"--jellyfish", "2"}, "-5", "XSCREENSAVER_WINDOW=\"-5\" is not a window id (hexadecimal 0x... or decimal)"},
        {{"--colour", "red"}, nullptr, "unknown option --colour (see --help)"},
        // What was given is quoted with its control characters shown as '?': one line always.
        {{"--window-id", "040x\n\x7f"},
         nullptr,
         "--window-id: \"040x??\" is not a window id (hexadecimal 0x... or decimal)"},
        {{"--bad\r\nline"}, nullptr, "unknown option --bad??line (see --help)"},
        {{"--root"}, "1\t2", "XSCREENSAVER_WINDOW=\"1?2\" is not a window id (hexadecimal 0x... or decimal)"},
        {{"--glow=1"}, nullptr, "unknown option --glow=1 (see --help)"},
        {{"--"}, nullptr, "unknown option -- (see --help)"},
        // A single-dash word that is neither an option nor a Windows switch is never a run mode.
        {{"-colour"}, nullptr, "unknown option -colour (see --help)"},
        {{"-rooty"}, "0x10", "unknown option -rooty (see --help)"},
        {{"-s5x"}, nullptr, "unknown option -s5x (see --help)"},
        {{"-c:"}, nullptr, "unknown option -c: (see --help)"},
        {{"-"}, nullptr, "unknown option - (see --help)"},
        {{"-5"}, nullptr, "unknown option -5 (see --help)"},
        {{"-jellyfish"}, nullptr, "--jellyfish needs a value (0 to 8)"},
        {{"-jellyfish", "-root"}, nullptr, "--jellyfish needs a value (0 to 8)"},
        {{"-light", "-1"}, nullptr, "--light: \"-1\" is not a whole number (0 to 100)"},
        {{"-window-id", "junk"}, nullptr, "--window-id: \"junk\" is not a window id (hexadecimal 0x... or decimal)"},
        {{"-root", "-s"}, nullptr, "--root and --window-id cannot be used with the Windows switch -s"},
        {{"-root", "-window-id", "9"}, nullptr, "--root and --window-id cannot be used together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // Cases with a bad variable are refused at parsing already, before any window is looked
        // up.
        const RunOptions options = ParseRunOptions(c.arguments, c.variable);
        EXPECT_EQ(options.action, RunOptions::Action::Refuse);
        // Contradicting options give the same message in either order, whereas a Windows switch is
        // quoted with the dash or slash it was given.
        EXPECT_EQ(options.problem, c.problem);
    }
}

// --every-screen runs with full screen alone: hack mode draws into one window and ignores it with
// a note; the other switches refuse it.
TEST(RunOptionsTest, EveryScreenGoesWithFullScreenOnly) {
    struct Case {
        Args arguments;
        const char* variable;
        RunOptions::Action action;
        // This is the effective setting, not whether the option was present: in hack mode it is
        // false although the option was given.
        bool everyScreen;
        const char* message;  // the note when run, the problem when refused
    };
    using Action = RunOptions::Action;
    const char* const ignored =
        "--every-screen is ignored in hack mode: the saver draws into the one window it is given";
    // The outcome depends on the switch, wherever the option stands. Full screen accepts it, also
    // as "/s5" with the variable set, because the switch outranks the variable. Without a switch
    // the variable decides: with it the saver is in hack mode and runs with a note, without it the
    // command line would mean the settings and is refused. An attached value makes the option
    // unknown, as with "--glow=1".
    const Case cases[] = {
        {{"/s", "--every-screen"}, nullptr, Action::Run, true, ""},
        {{"-every-screen", "-S", "--jellyfish", "3"}, nullptr, Action::Run, true, ""},
        {{"/s5", "--every-screen"}, "0x10", Action::Run, true, ""},
        // Any switch letter the host does not know runs full screen.
        {{"-x", "--every-screen"}, nullptr, Action::Run, true, ""},
        {{"/s"}, nullptr, Action::Run, false, ""},
        {{"--root", "--every-screen"}, nullptr, Action::Run, false, ignored},
        {{"-every-screen"}, "0x400001", Action::Run, false, ignored},
        {{"-window-id", "77", "-every-screen"}, nullptr, Action::Run, false, ignored},
        {{"/t", "--every-screen"},
         nullptr,
         Action::Refuse,
         false,
         "--every-screen works only with /s (full screen), not with /t"},
        {{"--every-screen", "/p", "1234"},
         nullptr,
         Action::Refuse,
         false,
         "--every-screen works only with /s (full screen), not with /p"},
        {{"-c:99", "-every-screen"},
         nullptr,
         Action::Refuse,
         false,
         "--every-screen works only with /s (full screen), not with -c:99"},
        {{"/c", "--every-screen"},
         "0x10",
         Action::Refuse,
         false,
         "--every-screen works only with /s (full screen), not with /c"},
        {{"/a", "--every-screen"},
         nullptr,
         Action::Refuse,
         false,
         "--every-screen works only with /s (full screen), not with /a"},
        {{"--every-screen"},
         nullptr,
         Action::Refuse,
         false,
         "--every-screen works only with /s (full screen), not with the settings (no switch)"},
        {{"/s", "--every-screen=1"}, nullptr, Action::Refuse, false, "unknown option --every-screen=1 (see --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const RunOptions options = ParseRunOptions(c.arguments, c.variable);
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.everyScreen, c.everyScreen);
        // Only the text that belongs to the expected action is compared. An empty message in a
        // running case means that no note may appear.
        EXPECT_EQ(c.action == Action::Run ? options.note : options.problem, c.message);
    }
}

TEST(RunOptionsTest, TheHackWindowIsFoundOnTheDisplay) {
    // --root without the variable: the desktop window, which covers the screen.
    RunOptions root = ParseRunOptions({"--root", "--fps"}, nullptr);
    // Parsing has left the window at zero with the root window as target. This second step needs
    // the display and fills in the id, so it has to come before the host's command line is built.
    FindHackWindow(root);
    ASSERT_EQ(root.action, RunOptions::Action::Run) << root.problem;
    const HWND desktop = GetDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(root.hackWindow, reinterpret_cast<std::uintptr_t>(desktop));
    // After the lookup the root window is handed over like any other, as a preview with a decimal
    // id.
    EXPECT_EQ(HostCommandLine(root), "driftglow /p " + std::to_string(root.hackWindow));
    RECT screen{};
    ASSERT_TRUE(GetClientRect(desktop, &screen));
    // This is the size of the headless display's default screen.
    EXPECT_EQ(screen.right, 1024);
    EXPECT_EQ(screen.bottom, 768);

    const HWND given = driftglow::display::testing::AddForeignWindow({10, 10, 330, 250});
    // The string must outlive the table below, because some cases keep only a pointer to its
    // characters.
    const std::string id = std::to_string(reinterpret_cast<std::uintptr_t>(given));
    struct Case {
        Args arguments;
        const char* variable;
        // Null stands for a command line that still runs after the lookup.
        const char* problem;  // none: the window is taken
    };
    // The id 33554416 is 0x1fffff0, for which no window exists. The message shows it in lower-case
    // hexadecimal whichever way it was written, and names the option or the variable it came from.
    // With "--root" and a filled variable the source is the variable.
    const Case cases[] = {
        {{"--window-id", id}, nullptr, nullptr},
        {{}, id.c_str(), nullptr},
        {{"--root"}, id.c_str(), nullptr},
        {{"--window-id", "0x1fffff0"}, nullptr, "--window-id: there is no window 0x1fffff0"},
        {{"--root"}, "33554416", "XSCREENSAVER_WINDOW: there is no window 0x1fffff0"},
        {{}, "0x1FFFFF0", "XSCREENSAVER_WINDOW: there is no window 0x1fffff0"},
        // Windows switches and refused command lines are left as they are.
        {{"/p", "33554416"}, nullptr, nullptr},
        {{"--window-id"}, nullptr, "--window-id needs a window id (hexadecimal 0x... or decimal)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) +
                     " XSCREENSAVER_WINDOW=" + (c.variable ? c.variable : "(unset)"));
        RunOptions options = ParseRunOptions(c.arguments, c.variable);
        // The lookup may turn a running command line into a refused one. It does not overwrite the
        // problem of one that parsing had refused already.
        FindHackWindow(options);
        EXPECT_EQ(options.action, c.problem ? RunOptions::Action::Refuse : RunOptions::Action::Run);
        EXPECT_EQ(options.problem, c.problem ? c.problem : "");
    }
    // The window belongs to the shared display, so it is taken away again for the tests that
    // follow.
    driftglow::display::testing::RemoveForeignWindow(given);
}

TEST(RunOptionsTest, WithoutWindowsOfOtherProgramsPreviewAndHackModeAreRefused) {
    // The window is really there when the display is switched over below, so the refusals come
    // from the kind of display and not from a failed lookup.
    const HWND given = driftglow::display::testing::AddForeignWindow({10, 10, 330, 250});
    const std::string id = std::to_string(reinterpret_cast<std::uintptr_t>(given));
    driftglow::display::testing::SetForeignWindowsAbsent(true);
    // Each refusal has this same ending; only the name in front changes with where the window was
    // asked for.
    const std::string tail = ": this display (Wayland) has no windows of other programs to draw into; use /s or /t";
    struct Case {
        Args arguments;
        const char* variable;
        std::string problem;  // empty: the command line runs
    };
    // "-p:123" is reported as "/p", since the name stands for the run mode and not for the
    // spelling. "-root" with a filled variable blames the variable, because that is where the id
    // came from. In "notes-p5.txt" the first dash is followed by a p, so the host would start a
    // preview and it is refused too. "xp" has neither a dash nor a slash and therefore runs, as
    // does an empty argument. Full screen, test and settings modes need no foreign window.
    const Case cases[] = {
        {{"/p", "123"}, nullptr, "/p" + tail},
        {{"-p:123"}, nullptr, "/p" + tail},
        {{"--root"}, nullptr, "--root" + tail},
        {{"-root"}, id.c_str(), "XSCREENSAVER_WINDOW" + tail},
        {{"--window-id", id}, nullptr, "--window-id" + tail},
        {{}, id.c_str(), "XSCREENSAVER_WINDOW" + tail},
        // As the host reads its command line: the first '/' or '-' anywhere is the switch.
        {{"foo", "/p", "123"}, nullptr, "/p" + tail},
        {{"notes-p5.txt"}, nullptr, "/p" + tail},
        {{"xp"}, nullptr, ""},
        {{""}, nullptr, ""},
        {{"", "/p", "1"}, nullptr, "/p" + tail},
        {{"/s"}, nullptr, ""},
        {{"/t", "--jellyfish", "3"}, nullptr, ""},
        {{"/c"}, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) +
                     " XSCREENSAVER_WINDOW=" + (c.variable ? c.variable : "(unset)"));
        RunOptions options = ParseRunOptions(c.arguments, c.variable);
        // The check happens here and not in the parser, so it also has to look at plain "/p"
        // switches, whose window number the lookup otherwise leaves alone.
        FindHackWindow(options);
        EXPECT_EQ(options.action, c.problem.empty() ? RunOptions::Action::Run : RunOptions::Action::Refuse);
        EXPECT_EQ(options.problem, c.problem);
    }
    // The flag is shared by the whole test process; left on, it would make later preview and
    // hack-mode tests fail.
    driftglow::display::testing::SetForeignWindowsAbsent(false);
    driftglow::display::testing::RemoveForeignWindow(given);
}

}  // namespace
