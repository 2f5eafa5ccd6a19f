// Process start-up: routes SIGTERM and SIGINT to the message queue as WM_QUIT, then hands over
// to WinMain with the arguments after the program name, joined the way Windows gives them, as
// the module instance of the executable.
#include <string>
#include <vector>

#include "platform/win32/layer_extensions.h"
#include "platform/win32/entry/win_main.h"
#include "platform/win32/kernel.h"

int main(int argc, char** argv) {
    driftglow::win32::RouteQuitSignalsToQueue();
    driftglow::win32::SetUpDialogs();
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string commandLine = driftglow::win32::JoinCommandLine(arguments);
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
