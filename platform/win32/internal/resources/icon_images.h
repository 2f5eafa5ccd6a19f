// The icons compiled into the executable (each a whole .ico file whose entries are PNGs): the
// entries of an icon, their pictures as pixels, and the icon handles LoadIconA gives out.
#pragma once

#include <vector>

#include "platform/display/frame.h"
#include "platform/win32/windowing.h"

namespace driftglow::win32 {

struct IconEntry {
    int width = 0;  // the directory's width, 256 for its 0
    const BYTE* png = nullptr;
    DWORD length = 0;
};

// The entries of icon resource `id` that lie inside it, in directory order; none when missing.
std::vector<IconEntry> IconEntries(WORD id);

// Every entry's picture (0xAARRGGBB, top row first); entries that do not decode are left out.
std::vector<display::Frame> IconImages(WORD id);

// The handle of icon resource `id`, and back (0 for a handle that names no icon resource).
HICON IconHandle(WORD id);
WORD IconResourceId(HICON icon);

}  // namespace driftglow::win32
