// A saver host run in a forked child of the test, on the test's private server with private
// runtime and settings folders; the test controls of the child (failing devices, a scripted
// registry) are set up before the host starts. SIGTERM ends it when the object goes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/saver_host.h"
#include "platform/win32/layer_extensions.h"
#include "platform/win32/testing.h"
#include "tests/support/temp_folder.h"
#include "x_server.h"

class ForkedSaver {
public:
    // `prepare` runs in the child before the host; `makeHost` gives the host.
    template <typename Prepare, typename MakeHost>
    ForkedSaver(const XServer& server, const TempFolder& folder, const std::string& commandLine, Prepare prepare,
                MakeHost makeHost) {
        pid_ = fork();
        if (pid_ != 0) return;
        setenv("DISPLAY", server.Name().c_str(), 1);
        setenv("DRIFTGLOW_DISPLAY", "x11", 1);
        setenv("XDG_RUNTIME_DIR", folder.Sub("runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.Sub("config").c_str(), 1);
        prepare();
        driftglow::win32::testing::SetCommandLine(commandLine.c_str());
        driftglow::win32::RouteQuitSignalsToQueue();
        int code = 0;
        {
            const std::unique_ptr<driftglow::host::SaverHost> host = makeHost();
            if (SUCCEEDED(host->SaverHost::Initialize(nullptr))) code = host->SaverHost::Run();
        }
        _exit(code);
    }
    ForkedSaver(const ForkedSaver&) = delete;
    ForkedSaver& operator=(const ForkedSaver&) = delete;
    ~ForkedSaver() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }

private:
    pid_t pid_ = -1;
};
