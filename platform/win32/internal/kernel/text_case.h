// Case folding for the names the layer compares without case (registry keys and values,
// module names, resource types). Texts are 8-bit; only ASCII letters fold, as in the C locale.
#pragma once

#include <string>
#include <string_view>

namespace driftglow::win32 {

std::string FoldCase(std::string_view text);
std::string UpperCase(std::string_view text);

}  // namespace driftglow::win32
