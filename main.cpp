// The program's entry point: WinMain hands the layer the program's resources, constructs the
// application object and drives it through the host's start-up and run.
#include <cstdio>
#include <memory>
#include <string>

#include "app/jellyfish_app.h"
#include "app/run_options.h"
#include "platform/win32/entry/win_main.h"
#include "platform/win32/layer_extensions.h"
#include "resources/program_resources.h"

using driftglow::app::AnswerWithoutRunning;
using driftglow::app::HackTarget;
using driftglow::app::HostCommandLine;
using driftglow::app::JellyfishApp;
using driftglow::app::ReadProcessRunOptions;
using driftglow::app::RunOptions;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    driftglow::win32::RegisterProgramResources(driftglow::win32::executableResources);
    const RunOptions options = ReadProcessRunOptions();
    if (options.action != RunOptions::Action::Run) return AnswerWithoutRunning(options);
    if (!options.note.empty()) std::fprintf(stderr, "driftglow: %s\n", options.note.c_str());
    auto application = std::make_unique<JellyfishApp>();
    // For this run only: the per-screen settings decide which monitors draw.
    if (options.everyScreen) application->deviceRequests.bestMonitorOnly = FALSE;
    const std::string switchLine = HostCommandLine(options);
    application->switchLine = switchLine.c_str();
    application->runOverrides = options.overrides;
    if (options.hackTarget != HackTarget::None) application->previewStartWait = FALSE;
    // The host's own start-up and run, whatever the application overrides.
    if (FAILED(application->SaverHost::Initialize(instance))) return 0;
    return application->SaverHost::Run();
}
