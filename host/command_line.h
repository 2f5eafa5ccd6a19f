// Reading the command line as the system gives it, program name included.
#pragma once

// The text after the program name: a quoted name is skipped up to and including its closing
// quote, an unquoted one up to and including the first blank.
const char* SkipProgramName(const char* commandLine);
