// Finding media files that meshes name by a bare file name: beside the working folder, beside
// the executable, or in the development kit's media folder.
#pragma once

#include "platform/win32/win_types.h"

namespace driftglow::host {

// Puts the path at which `name` was found into `result` (at most `capacity` characters) and
// returns S_OK. When it is nowhere, `result` gets `name` unchanged and the result is the
// file-not-found code 0x80070002, so that a caller ignoring the code can still try the name.
HRESULT LocateMediaFile(char* result, DWORD capacity, const char* name);

// The development kit's media folder, from its registry value, with "\Media\" appended.
HRESULT ReadKitMediaFolder(char* buffer, DWORD capacity);

}  // namespace driftglow::host
