// Fuzzes the registry file parser: any bytes must parse or be refused without a crash, and a
// parsed hive must write out and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "registry/registry_hive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace driftglow::win32;
    const auto hive = ParseRegistryHive(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!hive) {
        return 0;
    }
    const std::string text = FormatRegistryHive(*hive, "HKEY_CURRENT_USER");
    const auto again = ParseRegistryHive(text);
    if (!again || !(*again == *hive) || FormatRegistryHive(*again, "HKEY_CURRENT_USER") != text) {
        __builtin_trap();
    }
    return 0;
}
