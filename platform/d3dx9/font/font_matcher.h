// Finds the installed font file that best stands in for a requested face, through fontconfig.
// A face that is not installed ("Tahoma" on most Linux systems) falls back to a sans face such as
// DejaVu Sans rather than to fontconfig's overall default, which may be a serif.
#pragma once

#include "platform/win32/win_types.h"

#include <string>

namespace driftglow::d3dx9 {

struct FontFile {
    std::string path;
    int faceIndex = 0;
};

// weight is a Win32 weight (400 normal, 700 bold); false when no font is installed at all.
bool MatchFontFile(const char* faceName, UINT weight, bool italic, FontFile& file);

}  // namespace driftglow::d3dx9
