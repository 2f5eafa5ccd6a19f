// Mode lists and naming shared by the backends that read monitors from a display server.
#pragma once

#include <vector>

#include "platform/display/monitors.h"

namespace driftglow::display {

constexpr DWORD kX8R8G8B8 = 22;
constexpr unsigned kDefaultRefreshRate = 60;

// Appends the mode unless the list has it already.
void AddMode(std::vector<Mode>& modes, unsigned width, unsigned height, unsigned rate, DWORD format);

// The usual full-screen sizes that fit in maxWidth x maxHeight: a full-screen device renders at
// the size of its mode and is scaled to the monitor, so any of them works.
void AddUsualSizes(std::vector<Mode>& modes, unsigned maxWidth, unsigned maxHeight, DWORD format);

// Primary first (the first one when none is), named "\\.\DISPLAYn" and given handles in that
// order.
std::vector<Monitor> FinishMonitorList(std::vector<Monitor> monitors);

}  // namespace driftglow::display
