// DRIFTGLOW_TRACE: the words that turn on the layer's and the program's traces on stderr.
#include <cstdlib>
#include <string_view>

#include "platform/win32/layer_extensions.h"

namespace driftglow::win32 {

bool TraceEnabled(std::string_view word) {
    const char* trace = std::getenv("DRIFTGLOW_TRACE");
    if (trace == nullptr || word.empty()) return false;
    constexpr std::string_view kSeparators = ", \t";
    std::string_view rest = trace;
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(kSeparators);
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const std::size_t end = rest.find_first_of(kSeparators);
        if (rest.substr(0, end) == word) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end);
    }
    return false;
}

}  // namespace driftglow::win32
