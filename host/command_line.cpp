// The screen-saver command-line grammar: the run mode and the window number after /c, /p or /a.
#include <cstring>

#include "host/command_line.h"
#include "host/saver_host.h"

namespace driftglow::host {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The decimal number at the first digit after `text`, or none. A number too large for a window
// handle of the 32-bit build names no window and counts as none.
HWND ReadWindowNumber(const char* text) {
    while (*text != '\0' && !IsDigit(*text)) ++text;
    if (*text == '\0') return nullptr;
    ULONGLONG number = 0;
    for (; IsDigit(*text); ++text) {
        number = number * 10 + static_cast<ULONGLONG>(*text - '0');
        if (number > 0xFFFFFFFFull) return nullptr;
    }
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(number));
}

}  // namespace

const char* SkipProgramName(const char* line) {
    if (*line == '"') {
        const char* closing = std::strchr(line + 1, '"');
        return closing ? closing + 1 : line + std::strlen(line);
    }
    while (*line != '\0' && !IsBlank(*line)) ++line;
    return *line != '\0' ? line + 1 : line;
}

SaverSwitch ReadSaverSwitch(const char* arguments) {
    const char* sw = std::strpbrk(arguments, "/-");
    if (sw == nullptr) return {RunMode::Configure, nullptr};
    RunMode mode;
    switch (LowerAscii(sw[1])) {
    case 'a': mode = RunMode::NewPassword; break;
    case 'c': mode = RunMode::Configure; break;
    case 'p': mode = RunMode::Preview; break;
    case 't': return {RunMode::Windowed, nullptr};
    default: return {RunMode::FullScreen, nullptr};
    }
    return {mode, ReadWindowNumber(sw + 2)};
}

RunMode SaverHost::ReadCommandLine(const char* commandLine) {
    const SaverSwitch found = ReadSaverSwitch(SkipProgramName(commandLine ? commandLine : ""));
    parentWindow = found.window;
    return found.mode;
}

}  // namespace driftglow::host
