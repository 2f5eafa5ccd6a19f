// Fuzzes the command line: the saver's own options (ParseRunOptions) and the host's switch
// grammar. The input is the arguments separated by zero bytes; when the first byte is odd the
// first argument is the value of XSCREENSAVER_WINDOW instead. Any arguments must be read or
// refused with a one-line reason, never crash; what is read stays within the settings' ranges,
// and the host finds the hack window again in the command line it is handed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/run_options.h"
#include "app/settings_table.h"
#include "host/saver_host.h"

using driftglow::app::HackTarget;
using driftglow::app::HostCommandLine;
using driftglow::app::kSettingRows;
using driftglow::app::ParseRunOptions;
using driftglow::app::RunOptions;
using driftglow::app::SettingField;
using driftglow::app::SettingOverrides;
using driftglow::app::SettingRow;
using driftglow::host::RunMode;
using driftglow::host::SaverHost;

namespace {

std::vector<std::string> SplitAtZeros(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            parts.emplace_back();
        } else {
            parts.back().push_back(static_cast<char>(data[i]));
        }
    }
    return parts;
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckOverrides(const SettingOverrides& overrides) {
    for (const SettingRow& row : kSettingRows) {
        const std::optional<unsigned>& value = SettingField(overrides, row);
        Check(!value || *value <= row.highest);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool variableSet = size > 0 && (data[0] & 1) != 0;
    std::vector<std::string> arguments = SplitAtZeros(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
    std::string variable;
    if (variableSet) {
        variable = arguments.front();
        arguments.erase(arguments.begin());
    }
    const RunOptions options = ParseRunOptions(arguments, variableSet ? variable.c_str() : nullptr);
    if (options.action == RunOptions::Action::Refuse) {
        Check(!options.problem.empty() && options.problem.find('\n') == std::string::npos);
        return 0;
    }
    CheckOverrides(options.overrides);
    if (options.action != RunOptions::Action::Run) return 0;
    if (options.hackTarget == HackTarget::GivenWindow) Check(options.hackWindow != 0);

    SaverHost host;
    const std::string line = HostCommandLine(options);
    const RunMode mode = host.ReadCommandLine(line.c_str());
    if (options.hackTarget == HackTarget::GivenWindow) {
        Check(mode == RunMode::Preview);
        Check(reinterpret_cast<std::uintptr_t>(host.parentWindow) == options.hackWindow);
    }
    // The switch grammar alone, over the raw bytes as one line.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    host.ReadCommandLine(raw.c_str());
    Check(reinterpret_cast<std::uintptr_t>(host.parentWindow) <= 0xFFFFFFFFu);
    return 0;
}
