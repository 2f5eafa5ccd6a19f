// The saver's message loop. The platform has no message queue yet: until it does, the loop
// idles like the real one on an empty queue (sleep 5 ms, then an error-display step or a
// frame) and takes SIGTERM or SIGINT as the quit message, so that a running saver can be
// ended cleanly.
#include <csignal>

#include "host/quit_signals.h"
#include "host/saver_host.h"

namespace {

constexpr DWORD kIdleSleepMilliseconds = 5;

volatile std::sig_atomic_t quitRequested = 0;

void RequestQuit(int) { quitRequested = 1; }

}  // namespace

void ListenForQuitSignals() {
    std::signal(SIGTERM, RequestQuit);
    std::signal(SIGINT, RequestQuit);
}

void SaverHost::RunMessageLoop() {
    ListenForQuitSignals();
    while (!quitRequested) {
        Sleep(kIdleSleepMilliseconds);
        if (errorPending) {
            AnimateErrorBox();
        } else if (active) {
            RenderFrame();
        }
    }
    // The quit message is taken: signals are back to ending the process.
    quitRequested = 0;
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}
