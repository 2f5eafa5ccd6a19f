// The window messages and word helpers that dialog procedures see: those of the windowing header.
#pragma once

#include "platform/win32/windowing.h"
