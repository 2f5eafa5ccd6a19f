// A child process of the built saver for the end-to-end tests: started with arguments and extra
// environment variables, its standard error kept in a file, ended with bounded waits.
#pragma once

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

constexpr int kPollMilliseconds = 20;
constexpr int kBoundMilliseconds = 30000;

class SaverProcess {
public:
    // `environment` holds NAME=value entries that are added to (or replace) this process's own.
    explicit SaverProcess(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        char errorPath[] = "/tmp/driftglow-saver-stderr-XXXXXX";
        const int errorFile = mkstemp(errorPath);
        if (errorFile < 0) return;
        close(errorFile);
        errorPath_ = errorPath;

        std::vector<std::string> argv{DRIFTGLOW_EXECUTABLE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> argPointers;
        for (std::string& argument : argv) argPointers.push_back(argument.data());
        argPointers.push_back(nullptr);

        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string existing = *entry;
            const std::string name = existing.substr(0, existing.find('='));
            bool replaced = false;
            for (const std::string& added : environment) replaced |= added.substr(0, added.find('=')) == name;
            if (!replaced) environment.push_back(existing);
        }
        std::vector<char*> envPointers;
        for (std::string& entry : environment) envPointers.push_back(entry.data());
        envPointers.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath_.c_str(), O_WRONLY | O_TRUNC, 0600);
        started_ =
            posix_spawn(&pid_, DRIFTGLOW_EXECUTABLE, &actions, nullptr, argPointers.data(), envPointers.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;
    ~SaverProcess() {
        if (Running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
        }
        if (!errorPath_.empty()) unlink(errorPath_.c_str());
    }

    bool Started() const { return started_; }
    pid_t Pid() const { return pid_; }

    bool Running() {
        if (!started_ || exited_) return false;
        if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
        return !exited_;
    }

    // Waits at most `milliseconds` for the end; true when the process has ended.
    bool WaitForEnd(int milliseconds) {
        for (int waited = 0; Running() && waited < milliseconds; waited += kPollMilliseconds) {
            usleep(kPollMilliseconds * 1000);
        }
        return !Running();
    }

    void Signal(int signal) {
        if (Running()) kill(pid_, signal);
    }

    // Ends the process: SIGTERM, then SIGKILL if it does not end within the bound.
    void Stop() {
        if (!Running()) return;
        kill(pid_, SIGTERM);
        if (!WaitForEnd(kBoundMilliseconds)) {
            kill(pid_, SIGKILL);
            WaitForEnd(kBoundMilliseconds);
        }
    }

    bool ExitedWithCode(int code) const { return exited_ && WIFEXITED(status_) && WEXITSTATUS(status_) == code; }

    // What the process wrote on its standard error so far.
    std::string ErrorOutput() const {
        std::ifstream file(errorPath_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = 0;
    int status_ = 0;
    bool started_ = false;
    bool exited_ = false;
    std::string errorPath_;
};
