// Process start-up: sets up the layer's context, routes SIGTERM and SIGINT to the message queue
// as WM_QUIT, gives the windowing the dialogs' popup menus, then hands over to WinMain with the
// arguments after the program name, joined the way Windows gives them, as the module instance of
// the executable; the context shuts down when WinMain returns.
#include <string>
#include <vector>

#include "platform/context/layer_context.h"
#include "platform/win32/layer_extensions.h"
#include "platform/win32/entry/win_main.h"
#include "platform/win32/kernel.h"

int main(int argc, char** argv) {
    // The layer's state, shut down when WinMain has returned.
    driftglow::layer::Context context;
    driftglow::win32::RouteQuitSignalsToQueue();
    driftglow::win32::SetUpDialogs();
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string commandLine = driftglow::win32::JoinCommandLine(arguments);
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
