// The mapping between the layer's Windows-form paths and Linux paths.
#include "platform/win32/layer_extensions.h"

#include <algorithm>

namespace driftglow::win32 {

std::string ToHostPath(std::string_view windowsPath) {
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string ToWindowsPath(std::string_view hostPath) {
    std::string path(hostPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace driftglow::win32
