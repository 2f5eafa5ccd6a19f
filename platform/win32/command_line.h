// The process's argument vector, and a Windows command line rebuilt from it.
#pragma once

#include <string>
#include <vector>

namespace driftglow::win32 {

// The program name is quoted when it holds blanks; each argument is quoted when it holds blanks
// or quotes or is empty, with the backslashes and quotes escaped so that the usual Windows
// argument splitting gives the argument back.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// The process's arguments as it was started with them, program name first.
std::vector<std::string> ProcessArguments();

}  // namespace driftglow::win32
