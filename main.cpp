// The program's entry point: WinMain constructs the application object and drives it through
// the host's start-up and run.
#include <memory>

#include "host/command_line.h"
#include "host/quit_signals.h"
#include "host/saver_host.h"

namespace {

// The application object: the host, until the application derives its own from it.
using Application = SaverHost;

constexpr int kShowDefault = 10;  // SW_SHOWDEFAULT

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    auto application = std::make_unique<Application>();
    saverModuleInstance = instance;
    // The host's own start-up and run, whatever the application overrides.
    if (FAILED(application->SaverHost::Initialize(instance))) return 0;
    return application->SaverHost::Run();
}

// The platform layer has no process start-up of its own yet; this hands over as Windows does.
int main() {
    ListenForQuitSignals();
    char* arguments = const_cast<char*>(SkipProgramName(GetCommandLineA()));
    return WinMain(GetModuleHandleA(nullptr), nullptr, arguments, kShowDefault);
}
