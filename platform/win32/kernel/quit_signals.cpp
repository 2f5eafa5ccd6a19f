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

#include "platform/context/layer_context.h"
#include "platform/win32/layer_extensions.h"

namespace driftglow::win32 {
namespace {

constexpr long kQuitDeadlineNanoseconds = 500'000'000;
constexpr int kQuitDeadlineSteps = 10;

// The routing, once per process: signals are the process's, so a test's reset keeps it. The
// watcher thread outlives any context; it has its own copy of what it needs, and the pipe stays
// open until the process ends so that its one write never lands on a reused descriptor.
struct QuitRouting {
    static constexpr bool kKeptByReset = true;
    int pipe[2] = {-1, -1};
};

struct Watcher {
    sigset_t signals;
    int pipe;
    int startPriority;
};

QuitRouting& TheQuitRouting() { return driftglow::layer::Context::Current().Get<QuitRouting>(); }

// Every thread of the process back at the priority it started with, where the system allows it.
void RestoreStartPriority(int startPriority) {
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

void* WatchQuitSignals(void* argument) {
    const Watcher watcher = *static_cast<Watcher*>(argument);
    delete static_cast<Watcher*>(argument);
    int signal = 0;
    while (sigwait(&watcher.signals, &signal) != 0) {}
    const char byte = 1;
    if (write(watcher.pipe, &byte, 1) < 0) {
        // The queue cannot be told; the deadline below still ends the process.
    }
    // Start-up may still lower the priority or start threads meanwhile: hand it back again.
    for (int step = 0; step < kQuitDeadlineSteps; ++step) {
        RestoreStartPriority(watcher.startPriority);
        const timespec pause{0, kQuitDeadlineNanoseconds / kQuitDeadlineSteps};
        while (nanosleep(&pause, nullptr) != 0) {}
    }
    _exit(0);
}

}  // namespace

void RouteQuitSignalsToQueue() {
    QuitRouting& quit = TheQuitRouting();
    if (quit.pipe[0] >= 0) return;
    if (pipe2(quit.pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* watcher = new Watcher{};
    sigemptyset(&watcher->signals);
    sigaddset(&watcher->signals, SIGTERM);
    sigaddset(&watcher->signals, SIGINT);
    watcher->pipe = quit.pipe[1];
    watcher->startPriority = getpriority(PRIO_PROCESS, 0);
    // Blocked here, and so in every thread started later: only the watcher takes them.
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &watcher->signals, &previous);
    pthread_t thread{};
    if (pthread_create(&thread, nullptr, WatchQuitSignals, watcher) != 0) {
        delete watcher;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return;
    }
    pthread_detach(thread);
}

int QuitSignalDescriptor() { return TheQuitRouting().pipe[0]; }

bool TakeQuitSignals() {
    const int descriptor = TheQuitRouting().pipe[0];
    if (descriptor < 0) return false;
    char bytes[16];
    bool any = false;
    while (read(descriptor, bytes, sizeof bytes) > 0) any = true;
    return any;
}

}  // namespace driftglow::win32
