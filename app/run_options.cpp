// Reading the saver's own options; the Windows switches pass through untouched.
#include "app/run_options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "driftglow_version.h"
#include "host/command_line.h"
#include "platform/win32/layer_extensions.h"
#include "platform/win32/windows.h"

namespace driftglow::app {

namespace {

// The options that are not settings, in the order --help lists them within their section.
enum class HelpSection { HackMode, ThisRun, Program };

struct OptionRow {
    const char* name;        // without its dashes
    const char* valueLabel;  // the value's name in --help; null for an option without a value
    const char* help;        // its lines in --help, '\n' between them
    HelpSection section;
};

constexpr OptionRow kOptionRows[] = {
    {"root", nullptr, "draw into the window XSCREENSAVER_WINDOW names, or else\ninto the root window",
     HelpSection::HackMode},
    {"window-id", "ID", "draw into the window ID (hexadecimal 0x... or decimal)", HelpSection::HackMode},
    {"fps", nullptr, "show the frame statistics", HelpSection::ThisRun},
    {"frame", "PATH",
     "how frames are computed: fast (the default without a GPU)\nor literal (every pass on the GPU, the reference)",
     HelpSection::ThisRun},
    {"every-screen", nullptr,
     "with /s only: the scene on every monitor, not only the best\none (monitors set to \"Display nothing\" stay "
     "black); ignored\nin hack mode, refused with the other switches",
     HelpSection::ThisRun},
    {"help", nullptr, "show this text and exit", HelpSection::Program},
    {"version", nullptr, "show the version and exit", HelpSection::Program},
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigits(const std::string& text, std::size_t start) {
    return start < text.size() && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// A Windows switch as the host reads it: "/" or "-", one letter, and perhaps a window number
// ("/p1234", "-c:99").
bool IsSaverSwitch(const std::string& argument) {
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-') || !IsLetter(argument[1])) return false;
    if (argument.size() == 2) return true;
    return IsDigits(argument, argument[2] == ':' ? 3 : 2);
}

// An option, with one dash or two as X11 screen-saver hacks take them; a switch is none.
bool IsOption(const std::string& argument) { return argument.rfind('-', 0) == 0 && !IsSaverSwitch(argument); }

// Whether the argument names an option rather than giving a value ("-1" is a value).
bool LooksLikeOption(const std::string& argument) {
    return argument.rfind("--", 0) == 0 || (argument.size() > 1 && argument[0] == '-' && IsLetter(argument[1]));
}

// Parses digits in `base` making up the whole text into `value`.
bool ParseDigits(const std::string& text, std::size_t start, int base, std::uint64_t& value, bool& tooLarge) {
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, base);
    tooLarge = error == std::errc::result_out_of_range;
    return first != last && end == last && (error == std::errc() || tooLarge);
}

// The name of the option in `argument` (spelt with two dashes), without its dashes and value:
// "jellyfish" for "--jellyfish=3".
std::string_view OptionName(const std::string& argument) {
    const std::string_view body = std::string_view(argument).substr(2);
    return body.substr(0, body.find('='));
}

// Whether `argument` (spelt with two dashes) is the option called name: "--name", or
// "--name=..." for an option that takes a value.
bool Names(const std::string& argument, std::string_view name, bool takesValue) {
    return OptionName(argument) == name && (takesValue || argument.size() == name.size() + 2);
}

// The value of the option in `argument`, from "--name=value" or from the next argument; none
// when it is missing.
std::optional<std::string> TakeValue(const std::string& argument, const std::vector<std::string>& arguments,
                                     std::size_t& index) {
    const std::size_t nameEnd = OptionName(argument).size() + 2;
    if (argument.size() > nameEnd) return argument.substr(nameEnd + 1);
    if (index + 1 < arguments.size() && !LooksLikeOption(arguments[index + 1])) return arguments[++index];
    return std::nullopt;
}

// "  --name VALUE   help", the help's further lines under its first.
std::string HelpLines(const std::string& option, const char* valueLabel, const std::string& help) {
    std::string named = option + (valueLabel != nullptr ? std::string(" ") + valueLabel : "");
    named.resize(std::max<std::size_t>(named.size(), 15), ' ');
    std::string lines = "  " + named + "  ";
    for (const char c : help) lines += c == '\n' ? std::string("\n") + std::string(19, ' ') : std::string(1, c);
    return lines + "\n";
}

std::string OptionHelp(HelpSection section) {
    std::string text;
    for (const OptionRow& row : kOptionRows) {
        if (row.section == section) text += HelpLines(std::string("--") + row.name, row.valueLabel, row.help);
    }
    return text;
}

// The settings' options in --help: a number's range, a check box's option to set and to clear.
std::string SettingOptionsHelp() {
    std::string text;
    for (const SettingRow& row : kSettingRows) {
        if (row.option == nullptr) continue;
        const std::string option = std::string("--") + row.option;
        if (row.kind == SettingKind::Number) {
            text += HelpLines(option, row.valueLabel, std::string(row.help) + ", 0 to " + std::to_string(row.highest));
        } else {
            text += HelpLines(option, nullptr, std::string(row.help) + " on");
            text += HelpLines(std::string("--no-") + row.option, nullptr, std::string(row.help) + " off");
        }
    }
    return text;
}

// The problem quotes what was given, which may hold line breaks or other control characters:
// they are shown as '?', so the message stays one line.
RunOptions Refused(std::string problem) {
    RunOptions refused;
    refused.action = RunOptions::Action::Refuse;
    for (char& c : problem) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    refused.problem = std::move(problem);
    return refused;
}

}  // namespace

std::optional<std::uint32_t> ParseWindowId(const std::string& text) {
    const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::uint64_t value = 0;
    bool tooLarge = false;
    if (!ParseDigits(text, hexadecimal ? 2 : 0, hexadecimal ? 16 : 10, value, tooLarge) || tooLarge || value == 0 ||
        value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

SettingOptionRead ReadSettingOption(const std::string& argument, const std::vector<std::string>& arguments,
                                    std::size_t& index, SettingFields<std::optional<unsigned>>& overrides,
                                    std::string& problem) {
    for (const SettingRow& row : kSettingRows) {
        if (row.option == nullptr) continue;
        const std::string option = std::string("--") + row.option;
        std::optional<unsigned>& field = SettingField(overrides, row);
        if (row.kind == SettingKind::CheckBox) {
            if (argument != option && argument != "--no-" + std::string(row.option)) continue;
            field = argument == option ? 1u : 0u;
            return SettingOptionRead::Read;
        }
        if (!Names(argument, row.option, true)) continue;
        const std::optional<std::string> value = TakeValue(argument, arguments, index);
        const std::string range = " (0 to " + std::to_string(row.highest) + ")";
        std::uint64_t parsed = 0;
        bool tooLarge = false;
        if (!value) {
            problem = option + " needs a value" + range;
        } else if (!ParseDigits(*value, 0, 10, parsed, tooLarge)) {
            problem = option + ": \"" + *value + "\" is not a whole number" + range;
        } else if (tooLarge || parsed > row.highest) {
            problem = option + ": " + *value + " is out of range" + range;
        } else {
            field = static_cast<unsigned>(parsed);
            return SettingOptionRead::Read;
        }
        return SettingOptionRead::Refused;
    }
    return SettingOptionRead::NotASetting;
}

namespace {

// The options and the hack target, before --every-screen is weighed against the run mode.
RunOptions ParseOptionsAndTarget(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
    RunOptions options;
    bool rootAsked = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!IsOption(arguments[i])) {
            options.switches.push_back(arguments[i]);
            continue;
        }
        // From here on every option is spelt with two dashes; messages show it as given.
        const std::string& given = arguments[i];
        const std::string argument = given.rfind("--", 0) == 0 ? given : "-" + given;
        if (argument == "--help") {
            options.action = RunOptions::Action::PrintHelp;
            return options;
        }
        if (argument == "--version") {
            options.action = RunOptions::Action::PrintVersion;
            return options;
        }
        std::string problem;
        const SettingOptionRead setting = ReadSettingOption(argument, arguments, i, options.overrides, problem);
        if (setting == SettingOptionRead::Refused) return Refused(problem);
        if (setting == SettingOptionRead::Read) continue;
        if (argument == "--fps") {
            options.overrides.showFrameStats = true;
        } else if (Names(argument, "frame", true)) {
            const std::optional<std::string> value = TakeValue(argument, arguments, i);
            if (!value || (*value != "fast" && *value != "literal"))
                return Refused("--frame needs \"fast\" or \"literal\"");
            options.overrides.fastFrame = *value == "fast";
        } else if (argument == "--every-screen") {
            options.everyScreen = true;
        } else if (argument == "--root") {
            rootAsked = true;
        } else if (Names(argument, "window-id", true)) {
            const std::optional<std::string> value = TakeValue(argument, arguments, i);
            if (!value) return Refused("--window-id needs a window id (hexadecimal 0x... or decimal)");
            const std::optional<std::uint32_t> window = ParseWindowId(*value);
            if (!window)
                return Refused("--window-id: \"" + *value + "\" is not a window id (hexadecimal 0x... or decimal)");
            options.hackTarget = HackTarget::GivenWindow;
            options.hackWindow = *window;
            options.hackWindowOrigin = "--window-id";
        } else {
            return Refused("unknown option " + given + " (see --help)");
        }
    }

    if (rootAsked && options.hackTarget == HackTarget::GivenWindow)
        return Refused("--root and --window-id cannot be used together");
    const bool fromVariable = xscreensaverWindow != nullptr && *xscreensaverWindow != '\0';
    if (!rootAsked && options.hackTarget == HackTarget::None && (!fromVariable || !options.switches.empty()))
        return options;
    if (!options.switches.empty())
        return Refused("--root and --window-id cannot be used with the Windows switch " + options.switches.front());
    if (options.hackTarget == HackTarget::GivenWindow) return options;
    options.hackTarget = HackTarget::RootWindow;
    if (fromVariable) {
        const std::optional<std::uint32_t> window = ParseWindowId(xscreensaverWindow);
        if (!window)
            return Refused(std::string("XSCREENSAVER_WINDOW=\"") + xscreensaverWindow +
                           "\" is not a window id (hexadecimal 0x... or decimal)");
        options.hackTarget = HackTarget::GivenWindow;
        options.hackWindow = *window;
        options.hackWindowOrigin = "XSCREENSAVER_WINDOW";
    }
    return options;
}

}  // namespace

RunOptions ParseRunOptions(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
    RunOptions options = ParseOptionsAndTarget(arguments, xscreensaverWindow);
    if (options.action != RunOptions::Action::Run || !options.everyScreen) return options;
    // A daemon or locker asking for every screen still gets the scene in its window: a refusal
    // would leave its screen black.
    if (options.hackTarget != HackTarget::None) {
        options.everyScreen = false;
        options.note = "--every-screen is ignored in hack mode: the saver draws into the one window it is given";
        return options;
    }
    const std::string line = HostCommandLine(options);
    if (host::ReadSaverSwitch(host::SkipProgramName(line.c_str())).mode != host::RunMode::FullScreen) {
        const std::string given = options.switches.empty() ? "the settings (no switch)" : options.switches.front();
        return Refused("--every-screen works only with /s (full screen), not with " + given);
    }
    return options;
}

std::string RunOptionsHelp() {
    return "Usage: driftglow [SWITCH] [OPTION]...\n"
           "Glowing jellyfish drifting through deep water: a screen saver.\n"
           "\n"
           "Windows screen-saver switches:\n"
           "  /s               full screen: the scene on the best monitor, the others black\n"
           "  /t               in a window on the desktop\n"
           "  /p WINDOW        preview inside the window WINDOW (decimal)\n"
           "  /c               the settings (also with no switch at all)\n"
           "  /a               change the password (does nothing on Linux)\n"
           "\n"
           "Hack mode, for xscreensaver, xsecurelock and other screen-saver daemons:\n" +
           OptionHelp(HelpSection::HackMode) +
           "  With XSCREENSAVER_WINDOW set and no switch, the saver runs as with --root.\n"
           "\n"
           "Settings for this run only (the stored settings are not changed):\n" +
           SettingOptionsHelp() + OptionHelp(HelpSection::ThisRun) + "\n" + OptionHelp(HelpSection::Program) +
           "\n"
           "Every option may also be written with one dash (-root, -jellyfish 4), as screen-saver\n"
           "daemons pass them. A value may also be given as --option=VALUE. A command line that\n"
           "cannot be read ends the program with exit code 2.\n";
}

namespace {

// What names a window of another program to draw into: hack mode, or the preview switch as the
// host will read it from its command line; null for none.
const char* ForeignWindowNamer(const RunOptions& options) {
    if (options.hackTarget == HackTarget::RootWindow) return "--root";
    if (options.hackTarget == HackTarget::GivenWindow) return options.hackWindowOrigin;
    const std::string line = HostCommandLine(options);
    return host::ReadSaverSwitch(host::SkipProgramName(line.c_str())).mode == host::RunMode::Preview ? "/p" : nullptr;
}

}  // namespace

void FindHackWindow(RunOptions& options) {
    if (options.action != RunOptions::Action::Run) return;
    // A display without a desktop window (Wayland) has no windows of other programs either.
    if (const char* namer = ForeignWindowNamer(options); namer != nullptr && GetDesktopWindow() == nullptr) {
        options.action = RunOptions::Action::Refuse;
        options.problem =
            std::string(namer) + ": this display (Wayland) has no windows of other programs to draw into; use /s or /t";
        return;
    }
    if (options.hackTarget == HackTarget::RootWindow) {
        options.hackWindow = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(GetDesktopWindow()));
    } else if (options.hackTarget == HackTarget::GivenWindow &&
               !IsWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(options.hackWindow)))) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(options.hackWindow));
        options.action = RunOptions::Action::Refuse;
        options.problem = std::string(options.hackWindowOrigin) + ": there is no window " + hex;
    }
}

RunOptions ReadProcessRunOptions() {
    std::vector<std::string> arguments = driftglow::win32::ProcessArguments();
    if (!arguments.empty()) arguments.erase(arguments.begin());
    RunOptions options = ParseRunOptions(arguments, std::getenv("XSCREENSAVER_WINDOW"));
    FindHackWindow(options);
    return options;
}

int AnswerWithoutRunning(const RunOptions& options) {
    switch (options.action) {
    case RunOptions::Action::PrintHelp: std::fputs(RunOptionsHelp().c_str(), stdout); return 0;
    case RunOptions::Action::PrintVersion: std::printf("driftglow %s\n", DRIFTGLOW_VERSION); return 0;
    case RunOptions::Action::Refuse:
        std::fprintf(stderr, "driftglow: %s\n", options.problem.c_str());
        return kRefusedCommandLineExitCode;
    case RunOptions::Action::Run: break;
    }
    return 0;
}

std::string HostCommandLine(const RunOptions& options) {
    std::vector<std::string> line{"driftglow"};
    if (options.hackTarget != HackTarget::None) {
        line.insert(line.end(), {"/p", std::to_string(options.hackWindow)});
    } else {
        line.insert(line.end(), options.switches.begin(), options.switches.end());
    }
    return driftglow::win32::JoinCommandLine(line);
}

}  // namespace driftglow::app
