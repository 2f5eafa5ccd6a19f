// SIGTERM and SIGINT as WM_QUIT. The signals are blocked in every thread but one watcher, which
// takes them with sigwait and tells the queue through a pipe. The saver draws at idle priority,
// so on a busy machine its start-up or one frame can take seconds before the queue is read
// again, and even its threads' exit waits for their turn; the watcher keeps the priority the
// process started with, hands it back to all threads (where the system allows raising it) and
// ends the process with exit code 0 if the message loop has not ended it half a second later.
// Nothing a running saver holds needs saving then: the settings file is only replaced whole.
#include "kernel/quit_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/win32/layer_extensions.h"

namespace driftglow::win32 {
namespace {

constexpr long kQuitDeadlineNanoseconds = 500'000'000;
constexpr int kQuitDeadlineSteps = 10;

int quitPipe[2] = {-1, -1};
sigset_t quitSignals;
int startPriority = 0;

// Every thread of the process back at the priority it started with, where the system allows it.
void RestoreStartPriority() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return;
    while (const dirent* entry = readdir(tasks)) {
        const long thread = std::strtol(entry->d_name, nullptr, 10);
        if (thread <= 0) continue;
        const auto id = static_cast<id_t>(thread);
        if (getpriority(PRIO_PROCESS, id) > startPriority) setpriority(PRIO_PROCESS, id, startPriority);
    }
    closedir(tasks);
}

void* WatchQuitSignals(void*) {
    int signal = 0;
    while (sigwait(&quitSignals, &signal) != 0) {}
    const char byte = 1;
    if (write(quitPipe[1], &byte, 1) < 0) {
        // The queue cannot be told; the deadline below still ends the process.
    }
    // Start-up may still lower the priority or start threads meanwhile: hand it back again.
    for (int step = 0; step < kQuitDeadlineSteps; ++step) {
        RestoreStartPriority();
        const timespec pause{0, kQuitDeadlineNanoseconds / kQuitDeadlineSteps};
        while (nanosleep(&pause, nullptr) != 0) {}
    }
    _exit(0);
}

}  // namespace

void RouteQuitSignalsToQueue() {
    if (quitPipe[0] >= 0) return;
    if (pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGTERM);
    sigaddset(&quitSignals, SIGINT);
    startPriority = getpriority(PRIO_PROCESS, 0);
    // Blocked here, and so in every thread started later: only the watcher takes them.
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
    pthread_t watcher{};
    if (pthread_create(&watcher, nullptr, WatchQuitSignals, nullptr) != 0) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return;
    }
    pthread_detach(watcher);
}

int QuitSignalDescriptor() { return quitPipe[0]; }

bool TakeQuitSignals() {
    if (quitPipe[0] < 0) return false;
    char bytes[16];
    bool any = false;
    while (read(quitPipe[0], bytes, sizeof bytes) > 0) any = true;
    return any;
}

}  // namespace driftglow::win32
