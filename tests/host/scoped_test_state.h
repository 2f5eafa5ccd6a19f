// Test state that undoes itself: private temporary folders and environment variables.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// A new folder only this user can reach, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/driftglow-host-test-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path_ = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

    bool Made() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }

    // A private subfolder, made on first use.
    std::filesystem::path Sub(const std::string& name) const {
        const std::filesystem::path sub = path_ / name;
        std::filesystem::create_directories(sub);
        std::filesystem::permissions(sub, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        return sub;
    }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the life of the object, then restores its old value.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        setenv(name_.c_str(), value.c_str(), 1);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};
