// Reading the saver's own options; the Windows switches pass through untouched.
#include "app/run_options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "driftglow_version.h"
#include "host/command_line.h"
#include "platform/win32/layer_extensions.h"
#include "platform/win32/windows.h"

namespace {

struct NumberOption {
    const char* name;
    unsigned highest;
    std::optional<unsigned> SettingOverrides::*field;
};

constexpr NumberOption kNumberOptions[] = {
    {"--jellyfish", 8, &SettingOverrides::jellyfishCount},
    {"--particles", 10000, &SettingOverrides::particleCount},
    {"--light", 100, &SettingOverrides::backgroundLight},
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

// The option's value, from "--name=value" or from the next argument; none when it is missing.
std::optional<std::string> TakeValue(const std::string& argument, std::size_t nameLength,
                                     const std::vector<std::string>& arguments, std::size_t& index) {
    if (argument.size() > nameLength) return argument.substr(nameLength + 1);
    if (index + 1 < arguments.size() && !LooksLikeOption(arguments[index + 1])) return arguments[++index];
    return std::nullopt;
}

// "--name" or "--name=..." matches the option called name.
bool Names(const std::string& argument, const char* name, bool takesValue) {
    const std::string option = name;
    if (argument == option) return true;
    return takesValue && argument.rfind(option + "=", 0) == 0;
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
        const NumberOption* number = nullptr;
        for (const NumberOption& candidate : kNumberOptions)
            if (Names(argument, candidate.name, true)) number = &candidate;
        if (number != nullptr) {
            const std::optional<std::string> value =
                TakeValue(argument, std::string(number->name).size(), arguments, i);
            const std::string range = " (0 to " + std::to_string(number->highest) + ")";
            if (!value) return Refused(std::string(number->name) + " needs a value" + range);
            std::uint64_t parsed = 0;
            bool tooLarge = false;
            if (!ParseDigits(*value, 0, 10, parsed, tooLarge))
                return Refused(std::string(number->name) + ": \"" + *value + "\" is not a whole number" + range);
            if (tooLarge || parsed > number->highest)
                return Refused(std::string(number->name) + ": " + *value + " is out of range" + range);
            options.overrides.*(number->field) = static_cast<unsigned>(parsed);
        } else if (argument == "--glow" || argument == "--no-glow") {
            options.overrides.glow = argument == "--glow" ? 1u : 0u;
        } else if (argument == "--fps") {
            options.overrides.showFrameStats = true;
        } else if (Names(argument, "--frame", true)) {
            const std::optional<std::string> value = TakeValue(argument, 7, arguments, i);
            if (!value || (*value != "fast" && *value != "literal"))
                return Refused("--frame needs \"fast\" or \"literal\"");
            options.overrides.fastFrame = *value == "fast";
        } else if (argument == "--every-screen") {
            options.everyScreen = true;
        } else if (argument == "--root") {
            rootAsked = true;
        } else if (Names(argument, "--window-id", true)) {
            const std::optional<std::string> value = TakeValue(argument, 11, arguments, i);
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
    if (ReadSaverSwitch(SkipProgramName(line.c_str())).mode != RunMode::FullScreen) {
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
           "Hack mode, for xscreensaver, xsecurelock and other screen-saver daemons:\n"
           "  --root           draw into the window XSCREENSAVER_WINDOW names, or else\n"
           "                   into the root window\n"
           "  --window-id ID   draw into the window ID (hexadecimal 0x... or decimal)\n"
           "  With XSCREENSAVER_WINDOW set and no switch, the saver runs as with --root.\n"
           "\n"
           "Settings for this run only (the stored settings are not changed):\n"
           "  --jellyfish N    number of jellyfish, 0 to 8\n"
           "  --particles N    number of marine-snow particles, 0 to 10000\n"
           "  --light PERCENT  background light, 0 to 100\n"
           "  --glow           jellyfish glow on\n"
           "  --no-glow        jellyfish glow off\n"
           "  --fps            show the frame statistics\n"
           "  --frame PATH     how frames are computed: fast (the default without a GPU)\n"
           "                   or literal (every pass on the GPU, the reference)\n"
           "  --every-screen   with /s only: the scene on every monitor, not only the best\n"
           "                   one (monitors set to \"Display nothing\" stay black); ignored\n"
           "                   in hack mode, refused with the other switches\n"
           "\n"
           "  --help           show this text and exit\n"
           "  --version        show the version and exit\n"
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
    return ReadSaverSwitch(SkipProgramName(line.c_str())).mode == RunMode::Preview ? "/p" : nullptr;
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
