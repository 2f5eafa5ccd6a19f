// GetCommandLineA: the process's arguments (from /proc/self/cmdline) joined as Windows would
// pass them, or the line set through the test controls.
#include "platform/win32/layer_extensions.h"

#include <fstream>
#include <iterator>

#include "platform/context/layer_context.h"
#include "platform/win32/kernel.h"
#include "kernel/layer_state.h"

namespace driftglow::win32 {
namespace {

bool HasBlank(const std::string& text) { return text.find_first_of(" \t") != std::string::npos; }

void AppendQuotedArgument(std::string& line, const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only in front of a quote.
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

}  // namespace

std::vector<std::string> ProcessArguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < all.size()) {
        const size_t end = all.find('\0', start);
        const size_t stop = end == std::string::npos ? all.size() : end;
        arguments.push_back(all.substr(start, stop - start));
        start = stop + 1;
    }
    return arguments;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i == 0) {
            line += HasBlank(arguments[0]) ? '"' + arguments[0] + '"' : arguments[0];
            continue;
        }
        line += ' ';
        AppendQuotedArgument(line, arguments[i]);
    }
    return line;
}

namespace {

struct CommandLineText {
    std::string process = JoinCommandLine(ProcessArguments());
    std::string current;
};

}  // namespace
}  // namespace driftglow::win32

LPSTR WINAPI GetCommandLineA() {
    using namespace driftglow::win32;
    // Callers keep the pointer, as on Windows: the text lives as long as the layer's context and
    // changes only through the test controls.
    CommandLineText& text = driftglow::layer::Context::Current().Get<CommandLineText>();
    const std::string& wanted =
        TheLayerState().commandLineOverride ? *TheLayerState().commandLineOverride : text.process;
    if (text.current != wanted) {
        text.current = wanted;
    }
    return text.current.data();
}
