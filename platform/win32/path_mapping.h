// The mapping between the layer's Windows-form paths and Linux paths: the same path with '\' as
// separator and no drive letter. Both separators are accepted on the way in.
#pragma once

#include <string>
#include <string_view>

namespace driftglow::win32 {

std::string ToHostPath(std::string_view windowsPath);
std::string ToWindowsPath(std::string_view hostPath);

}  // namespace driftglow::win32
