// The program's entry point: WinMain constructs the application object and drives it through
// the host's start-up and run.
#include <memory>

#include "host/quit_signals.h"
#include "host/saver_host.h"
#include "platform/win32/entry/win_main.h"

namespace {

// The application object: the host, until the application derives its own from it.
using Application = SaverHost;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ListenForQuitSignals();
    auto application = std::make_unique<Application>();
    saverModuleInstance = instance;
    // The host's own start-up and run, whatever the application overrides.
    if (FAILED(application->SaverHost::Initialize(instance))) return 0;
    return application->SaverHost::Run();
}
