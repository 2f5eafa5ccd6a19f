// Writes a presented frame as an 8-bit RGB PNG (alpha is dropped: the screen shows none).
#pragma once

#include <string>

#include "platform/display/frame.h"

namespace driftglow::display {

bool WritePng(const std::string& path, const Frame& frame, std::string& error);

}  // namespace driftglow::display
