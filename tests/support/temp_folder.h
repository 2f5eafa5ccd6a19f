// A private temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A new folder under the system's temporary folder that only this user can reach.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "driftglow-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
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
