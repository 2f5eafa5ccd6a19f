// The program's entry point as Windows calls it. The program defines WinMain; the layer's own
// main() (linked only into the executable, never into the tests) calls it.
#pragma once

#include "platform/win32/windowing.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
