// Rebuilding a Windows command line from the process's argument vector.
#pragma once

#include <string>
#include <vector>

namespace driftglow::win32 {

// The program name is quoted when it holds blanks; each argument is quoted when it holds blanks
// or quotes or is empty, with the backslashes and quotes escaped so that the usual Windows
// argument splitting gives the argument back.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

}  // namespace driftglow::win32
